/*
 * Makes a freedesktop-style desktop start this program for a URL scheme. registerSchemeWithDesktop
 * first asks whether a system-wide entry already does so; if it does, only the entry an earlier
 * start left for the user is removed. Otherwise it writes the user's desktop entry, names it as
 * the default in mimeapps.list and refreshes the desktop database, in that order. Failing to write
 * either file ends the registration with an error, while trouble with the removal or the refresh
 * is only printed.
 */
#include "platform/scheme_registration.h"

#include <gio/gdesktopappinfo.h>
#include <glib.h>
#include <glib/gstdio.h>

#include <filesystem>
#include <memory>
#include <system_error>

namespace tamiro::platform {
namespace {

using GCharPtr = std::unique_ptr<gchar, decltype(&g_free)>;

// Compares with the text on disk first, so repeating the registration at each start leaves an
// up-to-date file untouched. A file that cannot be read counts as changed.
Result<void> writeFileIfChanged(const std::string& path, const std::string& text) {
  gchar* old = nullptr;
  gsize length = 0;
  if (g_file_get_contents(path.c_str(), &old, &length, nullptr)) {
    const bool same = std::string(old, length) == text;
    g_free(old);
    if (same) return {};
  }
  GError* error = nullptr;
  if (!g_file_set_contents(path.c_str(), text.c_str(), static_cast<gssize>(text.size()), &error)) {
    std::string message = error->message;
    g_error_free(error);
    return fail(message);
  }
  return {};
}

// Within Exec quoting, these four characters take a backslash.
std::string quoteExecArgument(const std::string& argument) {
  std::string quoted = "\"";
  for (const char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    // A lone % would start a field code such as %u, so it is doubled: /opt/50%/app becomes
    // /opt/50%%/app.
    if (c == '%') quoted += '%';
    quoted += c;
  }
  return quoted + "\"";
}

// Desktop entry values escape their own backslashes once more.
std::string escapeEntryValue(const std::string& value) {
  std::string escaped;
  for (const char c : value) {
    // A $ in a path arrives here as \$ from quoteExecArgument and leaves as \\$; a reader undoes
    // the two layers in the reverse order.
    if (c == '\\') {
      escaped += "\\\\";
    } else if (c == '\n') {
      escaped += "\\n";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

// Marks the entries a start wrote, so that only those are ever removed.
constexpr char kPerUserMarker[] = "X-Tamiro-Per-User";

std::string realPath(const std::string& path) {
  std::error_code error;
  auto resolved = std::filesystem::canonical(path, error);
  return error ? path : resolved.string();
}

// Compares whole items, since a substring search would also find x-scheme-handler/ab inside
// x-scheme-handler/abc.
bool listContains(const char* list, const std::string& wanted) {
  if (list == nullptr) return false;
  std::unique_ptr<gchar*, decltype(&g_strfreev)> items(g_strsplit(list, ";", -1), &g_strfreev);
  for (gchar** item = items.get(); *item != nullptr; ++item) {
    if (wanted == *item) return true;
  }
  return false;
}

// Waits for the tool to end. A failed launch and a non-zero exit status both give a warning and no
// error; without the tool nothing happens.
void refreshDesktopDatabase(const std::string& applications) {
  GCharPtr tool(g_find_program_in_path("update-desktop-database"), &g_free);
  if (!tool) return;
  const gchar* argv[] = {tool.get(), applications.c_str(), nullptr};
  gint status = 0;
  if (!g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_STDOUT_TO_DEV_NULL, nullptr, nullptr, nullptr,
                    nullptr, &status, nullptr) ||
      !g_spawn_check_wait_status(status, nullptr)) {
    g_printerr("tamiro: update-desktop-database failed; the scheme still works through mimeapps.list\n");
  }
}

// Removes the user's entry if a start wrote it; an entry the user wrote stays.
void removePerUserEntry(const std::string& applications, const std::string& entryName) {
  const std::string path = applications + "/" + entryName;
  std::unique_ptr<GKeyFile, decltype(&g_key_file_free)> file(g_key_file_new(), &g_key_file_free);
  if (!g_key_file_load_from_file(file.get(), path.c_str(), G_KEY_FILE_NONE, nullptr)) return;
  // A missing or unreadable marker reads as FALSE, the outcome that keeps the file.
  if (!g_key_file_get_boolean(file.get(), G_KEY_FILE_DESKTOP_GROUP, kPerUserMarker, nullptr)) return;
  if (g_unlink(path.c_str()) != 0) {
    g_printerr("tamiro: cannot remove %s, which hides the installed entry\n", path.c_str());
    return;
  }
  refreshDesktopDatabase(applications);
}

Result<void> setDefaultHandler(const std::string& configHome, const std::string& scheme, const std::string& entryName) {
  const std::string path = configHome + "/mimeapps.list";
  std::unique_ptr<GKeyFile, decltype(&g_key_file_free)> file(g_key_file_new(), &g_key_file_free);
  GError* error = nullptr;
  if (!g_key_file_load_from_file(file.get(), path.c_str(),
                                 static_cast<GKeyFileFlags>(G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS),
                                 &error)) {
    // A missing file is normal: the key file stays empty and the write below creates it. Any other
    // error stops here, because saving would then replace the user's other associations with this
    // single one.
    const bool missing = g_error_matches(error, G_FILE_ERROR, G_FILE_ERROR_NOENT);
    std::string message = error->message;
    g_error_free(error);
    if (!missing) return fail("cannot read " + path + ": " + message);
  }
  const std::string key = "x-scheme-handler/" + scheme;
  g_key_file_set_string(file.get(), "Default Applications", key.c_str(), entryName.c_str());
  gsize length = 0;
  GCharPtr text(g_key_file_to_data(file.get(), &length, nullptr), &g_free);
  if (auto written = writeFileIfChanged(path, std::string(text.get(), length)); !written) {
    return fail("cannot write " + path + ": " + written.error());
  }
  return {};
}

}  // namespace

std::string desktopExecLine(const std::string& executable) { return quoteExecArgument(executable) + " %u"; }

bool installedEntryOpensScheme(const DesktopLocations& locations, const std::string& scheme,
                               const std::string& identifier, const std::string& executable) {
  const std::string entryName = identifier + ".desktop";
  for (const auto& folder : locations.systemDataDirs) {
    std::string path = folder;
    path.append("/applications/").append(entryName);
    if (!g_file_test(path.c_str(), G_FILE_TEST_IS_REGULAR)) continue;
    // The first folder that has the entry is the one desktops use.
    std::unique_ptr<GDesktopAppInfo, decltype(&g_object_unref)> entry(
        g_desktop_app_info_new_from_filename(path.c_str()), &g_object_unref);
    // This and the tests below return false instead of trying the next folder, since a later entry
    // of the same name would be hidden by this one.
    if (!entry || g_desktop_app_info_get_is_hidden(entry.get())) return false;
    GCharPtr mimeTypes(g_desktop_app_info_get_string(entry.get(), "MimeType"), &g_free);
    if (!listContains(mimeTypes.get(), "x-scheme-handler/" + scheme)) return false;
    const char* program = g_app_info_get_executable(G_APP_INFO(entry.get()));
    if (program == nullptr || *program == '\0') return false;
    GCharPtr found(g_find_program_in_path(program), &g_free);
    // Links are resolved on both sides, so an entry that names a link in /usr/bin still matches
    // the real executable behind it.
    return found && realPath(found.get()) == realPath(executable);
  }
  return false;
}

Result<DesktopRegistration> registerSchemeWithDesktop(const DesktopLocations& locations, const std::string& scheme,
                                                      const std::string& identifier, const std::string& executable) {
  const std::string applications = locations.dataHome + "/applications";
  const std::string entryName = identifier + ".desktop";
  if (installedEntryOpensScheme(locations, scheme, identifier, executable)) {
    removePerUserEntry(applications, entryName);
    return DesktopRegistration::Installed;
  }

  for (const auto& folder : {applications, locations.configHome}) {
    if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) return fail("cannot create " + folder);
  }
  // The marker in the last line is what lets removePerUserEntry recognise this file later. The
  // text holds nothing that varies between starts except the arguments, so the same executable and
  // scheme give the same bytes and writeFileIfChanged skips the write.
  const std::string entry =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=Tamiro\n"
      "Comment=Projects and budget requests of your organizations\n"
      "Exec=" +
      escapeEntryValue(desktopExecLine(executable)) +
      "\n"
      "Terminal=false\n"
      "Categories=Office;\n"
      "StartupWMClass=tamiro\n"
      "MimeType=x-scheme-handler/" +
      scheme + ";\n" + kPerUserMarker + "=true\n";
  if (auto written = writeFileIfChanged(applications + "/" + entryName, entry); !written) {
    return fail("cannot write the desktop entry: " + written.error());
  }
  // Done after the entry is written, so a failed entry write never leaves mimeapps.list newly
  // pointing at it.
  if (auto set = setDefaultHandler(locations.configHome, scheme, entryName); !set) return fail(set.error());
  refreshDesktopDatabase(applications);
  return DesktopRegistration::PerUser;
}

Result<std::string> currentExecutablePath() {
  GError* error = nullptr;
  // On Linux this link names the running program's file, whatever argv[0] or the working directory
  // says.
  gchar* path = g_file_read_link("/proc/self/exe", &error);
  if (!path) {
    std::string message = error->message;
    g_error_free(error);
    return fail("cannot find the executable: " + message);
  }
  std::string result(path);
  g_free(path);
  return result;
}

}  // namespace tamiro::platform
