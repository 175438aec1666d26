#include "permissions.h"

#include <algorithm>

namespace tamiro {
namespace {

const std::vector<std::string> kMemberKeys = {"budget-request:create"};
const std::vector<std::string> kProjectManagerKeys = {"project:create", "project:update", "project:delete",
                                                      "budget-request:approve", "budget-request:reject"};
const std::vector<std::string> kAdministratorKeys = {"tenant:manage", "member:update", "member:delete",
                                                     "invite:read", "invite:create", "invite:delete"};
const std::vector<std::string> kOwnerKeys = {"tenant:delete"};

void append(std::vector<std::string>& to, const std::vector<std::string>& keys) {
  to.insert(to.end(), keys.begin(), keys.end());
}

}  // namespace

bool is_role(const std::string& role) { return std::find(kRoles.begin(), kRoles.end(), role) != kRoles.end(); }

std::vector<std::string> permissions_for(const std::string& role, bool is_owner) {
  std::vector<std::string> keys;
  append(keys, kMemberKeys);
  if (is_owner || role == "projectmanager" || role == "administrator") append(keys, kProjectManagerKeys);
  if (is_owner || role == "administrator") append(keys, kAdministratorKeys);
  if (is_owner) append(keys, kOwnerKeys);
  return keys;
}

bool is_permitted(const std::string& role, bool is_owner, const std::string& key) {
  const auto keys = permissions_for(role, is_owner);
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace tamiro
