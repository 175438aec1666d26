#pragma once

#include <string>
#include <vector>

namespace tamiro {

inline const std::vector<std::string> kRoles = {"member", "projectmanager", "administrator"};

bool is_role(const std::string& role);

// Permission keys of a member; the owner holds every key, tenant:delete only they.
std::vector<std::string> permissions_for(const std::string& role, bool is_owner);
bool is_permitted(const std::string& role, bool is_owner, const std::string& key);

}  // namespace tamiro
