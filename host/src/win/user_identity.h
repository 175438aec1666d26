#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace tamiro::win {

// The textual SID ("S-1-5-21-…") of the user this process runs as.
std::optional<std::string> currentUserSid();

// The SID of the user the process `processId` runs as.
std::optional<std::string> processUserSid(DWORD processId);

// Whether a peer whose user is `peerSid` may hand a launch over.
bool isSameUser(const std::optional<std::string>& peerSid);

}  // namespace tamiro::win
