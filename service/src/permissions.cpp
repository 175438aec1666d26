/*
 * Turns a role and the owner flag into permission keys by stacking lists: the member key comes
 * first, and each higher level appends its own list to those below. isPermitted rebuilds the same
 * list and searches it, so the two functions cannot disagree.
 */
#include "permissions.h"

#include <algorithm>

namespace tamiro {
namespace {

const std::vector<std::string> kMemberKeys = {"budget-request:create"};
const std::vector<std::string> kProjectManagerKeys = {"project:create", "project:update", "project:delete",
                                                      "budget-request:approve", "budget-request:reject"};
const std::vector<std::string> kAdministratorKeys = {"tenant:manage", "member:update", "member:delete",
                                                     "invite:read",   "invite:create", "invite:delete"};
const std::vector<std::string> kOwnerKeys = {"tenant:delete"};

void append(std::vector<std::string>& to, const std::vector<std::string>& keys) {
  to.insert(to.end(), keys.begin(), keys.end());
}

}  // namespace

bool isRole(const std::string& role) { return std::find(kRoles.begin(), kRoles.end(), role) != kRoles.end(); }

// A project manager gets 1 + 5 = 6 keys, an administrator 12 and the owner 13, whatever the
// owner's role. A role outside kRoles gets the member key.
std::vector<std::string> permissionsFor(const std::string& role, bool isOwner) {
  std::vector<std::string> keys;
  append(keys, kMemberKeys);
  if (isOwner || role == "projectmanager" || role == "administrator") append(keys, kProjectManagerKeys);
  if (isOwner || role == "administrator") append(keys, kAdministratorKeys);
  if (isOwner) append(keys, kOwnerKeys);
  return keys;
}

bool isPermitted(const std::string& role, bool isOwner, const std::string& key) {
  const auto keys = permissionsFor(role, isOwner);
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace tamiro
