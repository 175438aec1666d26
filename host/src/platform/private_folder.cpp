/*
 * Creates a folder if needed, then inspects what is really at the path and tightens its mode to
 * 0700.
 */
#include "platform/private_folder.h"

#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tamiro::platform {

Result<void> ensurePrivateFolder(const std::string& path) {
  if (g_mkdir_with_parents(path.c_str(), 0700) != 0) {
    return fail("cannot create " + path + ": " + std::strerror(errno));
  }
  struct stat info {};
  // lstat does not follow a link in the last part of the path, so a link to a folder fails the
  // S_ISDIR test.
  if (lstat(path.c_str(), &info) != 0) return fail("cannot inspect " + path + ": " + std::strerror(errno));
  if (!S_ISDIR(info.st_mode)) return fail(path + " is not a folder");
  if (info.st_uid != getuid()) return fail(path + " belongs to another user");
  if ((info.st_mode & 0777) != 0700 && chmod(path.c_str(), 0700) != 0) {
    return fail("cannot restrict " + path + ": " + std::strerror(errno));
  }
  return {};
}

}  // namespace tamiro::platform
