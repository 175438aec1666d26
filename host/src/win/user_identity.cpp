/*
 * Finds the textual SID of a process's user by opening the process token and reading its user
 * entry, and compares a peer's SID with this process's own. A failing step yields nullopt, and
 * isSameUser takes a missing SID on either side as no match.
 */
#include "win/user_identity.h"

#include <sddl.h>

#include <memory>
#include <vector>

namespace tamiro::win {
namespace {

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

std::optional<std::string> tokenUserSid(HANDLE token) {
  DWORD size = 0;
  // With no buffer this call is expected to fail; it only reports the size needed.
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  if (size == 0) return std::nullopt;
  std::vector<std::byte> buffer(size);
  if (!GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) return std::nullopt;
  char* text = nullptr;
  // The SID lies inside `buffer`, which must live until the text is made.
  if (!ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) return std::nullopt;
  std::string sid(text);
  LocalFree(text);
  return sid;
}

}  // namespace

std::optional<std::string> processUserSid(DWORD processId) {
  const UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process) return std::nullopt;
  HANDLE token = nullptr;
  if (!OpenProcessToken(process.get(), TOKEN_QUERY, &token)) return std::nullopt;
  const UniqueHandle owned(token);
  return tokenUserSid(token);
}

std::optional<std::string> currentUserSid() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return std::nullopt;
  const UniqueHandle owned(token);
  return tokenUserSid(token);
}

bool isSameUser(const std::optional<std::string>& peerSid) {
  const auto own = currentUserSid();
  return own && peerSid && *own == *peerSid;
}

}  // namespace tamiro::win
