/*
 * Finds the download folder and reserves a name in it by creating an empty file, trying numbered
 * variants until one is free. The file on disk is the reservation: the caller gets its path and no
 * open descriptor.
 */
#include "platform/download_folder.h"

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "downloads/download_name.h"

namespace tamiro::platform {
namespace {

constexpr unsigned kMaxNumber = 9999;

}  // namespace

std::string userDownloadFolder() {
  if (const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD); folder && *folder) return folder;
  return std::string(g_get_home_dir()) + "/Downloads";
}

Result<std::string> claimFreeFile(const std::string& folder, const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
    return fail("\"" + name + "\" is not a file name");
  }
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
    return fail("cannot create the folder " + folder + ": " + std::strerror(errno));
  }
  // Numbers 0 to 9999 give at most 10000 attempts before the function gives up.
  for (unsigned number = 0; number <= kMaxNumber; ++number) {
    const std::string path = folder + "/" + downloads::numberedName(name, number);
    // O_EXCL makes taking the name and checking that it was free one step.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      close(fd);
      return path;
    }
    // Only a taken name moves on to the next number; a missing permission or a full disk would
    // stop the others too.
    if (errno != EEXIST) return fail("cannot create " + path + ": " + std::strerror(errno));
  }
  return fail("every name from \"" + name + "\" to \"" + downloads::numberedName(name, kMaxNumber) + "\" is taken in " +
              folder);
}

}  // namespace tamiro::platform
