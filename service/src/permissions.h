#pragma once

#include <string>
#include <vector>

namespace tamiro {

inline const std::vector<std::string> kRoles = {"member", "projectmanager", "administrator"};

bool isRole(const std::string& role);

// Permission keys of a member; the owner holds every key, tenant:delete only they.
std::vector<std::string> permissionsFor(const std::string& role, bool isOwner);
bool isPermitted(const std::string& role, bool isOwner, const std::string& key);

}  // namespace tamiro
