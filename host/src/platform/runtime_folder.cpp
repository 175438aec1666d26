/*
 * Picks a folder private to the current user and returns it only after checkPrivate has accepted
 * it, whether it came from the environment or was made under /tmp.
 */
#include "platform/runtime_folder.h"

#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tamiro::platform {
namespace {

Result<void> checkPrivate(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return fail("cannot inspect " + path + ": " + std::strerror(errno));
  if (!S_ISDIR(info.st_mode)) return fail(path + " is not a folder");
  if (info.st_uid != getuid()) return fail(path + " belongs to another user");
  // 077 covers the group and other bits: 0700 passes, while 0750 leaves 050 and is refused.
  if ((info.st_mode & 077) != 0) return fail(path + " is open to other users");
  return {};
}

}  // namespace

Result<std::string> userRuntimeFolder(const std::string& identifier) {
  if (const char* runtime = g_getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    if (auto checked = checkPrivate(runtime); !checked) return fail(checked.error());
    return std::string(runtime);
  }
  const std::string folder = "/tmp/" + identifier + "-" + std::to_string(getuid());
  // EEXIST is accepted because an earlier run may have made the folder; whose it is and who may
  // enter it is settled by the check below.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return fail("cannot create " + folder + ": " + std::strerror(errno));
  }
  if (auto checked = checkPrivate(folder); !checked) return fail(checked.error());
  return folder;
}

}  // namespace tamiro::platform
