/*
 * Checks how the program registers itself as the opener of its URL scheme, in the Windows registry
 * and on a Linux desktop. The registry tests run against writers held in memory, the desktop tests
 * against a temporary tree standing for the user's data and configuration folders and the system's
 * data folders. registerSchemeWithDesktop either writes a desktop entry and default handler for
 * the user, or finds that an installed entry already does the job and leaves it to that one. The
 * later tests go through that choice and what it does to files already there.
 */
#include "platform/scheme_registration.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace tamiro::platform {
namespace {

namespace fs = std::filesystem;

// A file that can't be opened reads as an empty string, so a missing file shows up as a failed
// search in the tests.
std::string readText(const fs::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SchemeRegistry, WritesThePerUserUrlProtocolKeys) {
  InMemoryRegistry registry;
  ASSERT_TRUE(registerSchemeInRegistry(registry, "tamiro", "app.tamiro.io", R"(C:\Program Files\Tamiro\tamiro.exe)"));
  // Keys are pairs of registry key and value name, where an empty name is the key's default value.
  // Windows takes a class for a URL scheme when it has a value named "URL Protocol", even an empty
  // one. In the command both parts are quoted, so the space in "Program Files" doesn't split the
  // path. Comparing the whole map also rules out extra values.
  const std::map<std::pair<std::string, std::string>, std::string> expected{
      {{R"(Software\Classes\tamiro)", ""}, "URL:app.tamiro.io protocol"},
      {{R"(Software\Classes\tamiro)", "URL Protocol"}, ""},
      {{R"(Software\Classes\tamiro\DefaultIcon)", ""}, R"(C:\Program Files\Tamiro\tamiro.exe,0)"},
      {{R"(Software\Classes\tamiro\shell\open\command)", ""}, R"("C:\Program Files\Tamiro\tamiro.exe" "%1")"},
  };
  EXPECT_EQ(registry.values, expected);
}

TEST(SchemeRegistry, ReportsTheFirstFailure) {
  // Refuses each write and counts the attempts. A successful registration needs four, so a count
  // of one shows that nothing is tried after the first failure.
  struct ReadOnly final : RegistryWriter {
    int calls = 0;
    Result<void> setString(const std::string&, const std::string&, const std::string&) override {
      ++calls;
      return fail("access denied");
    }
  } registry;
  const auto result = registerSchemeInRegistry(registry, "tamiro", "app.tamiro.io", "C:\\t.exe");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "access denied");
  EXPECT_EQ(registry.calls, 1);
}

TEST(DesktopExec, QuotesThePathAndPassesTheAddress) {
  EXPECT_EQ(desktopExecLine("/opt/tamiro/tamiro"), R"("/opt/tamiro/tamiro" %u)");
  // The path is /home/a b/$x`y"z\w% once the C++ escapes are read. Inside the quotes the dollar,
  // backtick, quote and backslash each get a backslash, and the percent sign is doubled because a
  // single one starts a field code. The closing %u stays outside the quotes, where the desktop
  // replaces it with the address.
  EXPECT_EQ(desktopExecLine("/home/a b/$x`y\"z\\w%"), R"("/home/a b/\$x\`y\"z\\w%%" %u)");
}

class DesktopRegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("tamiro-scheme-" + std::to_string(g_random_int()));
    // These are only paths, none of which exists yet. The empty last part is the list of system
    // data folders, so nothing counts as installed unless a test adds some.
    locations_ = {(root_ / "data").string(), (root_ / "config").string(), {}};
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
  DesktopLocations locations_;
};

TEST_F(DesktopRegistrationTest, WritesTheEntryAndTheDefaultHandlerKeepingOtherEntries) {
  // Only the configuration folder is made in advance, to hold the user's existing list. The data
  // folder is left for the registration to create.
  fs::create_directories(locations_.configHome);
  std::ofstream(fs::path(locations_.configHome) / "mimeapps.list")
      << "# mine\n[Default Applications]\ntext/html=firefox.desktop\nx-scheme-handler/tamiro=old.desktop\n"
         "[Added Associations]\nimage/png=viewer.desktop;\n";

  const auto registered = registerSchemeWithDesktop(locations_, "tamiro", "app.tamiro.io", "/opt/a b/tamiro");
  ASSERT_TRUE(registered);
  EXPECT_EQ(*registered, DesktopRegistration::PerUser);
  const std::string entry = readText(fs::path(locations_.dataHome) / "applications/app.tamiro.io.desktop");
  // The line breaks on both sides make the search match a whole line, not just a part of one.
  EXPECT_NE(entry.find("\nExec=\"/opt/a b/tamiro\" %u\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nMimeType=x-scheme-handler/tamiro;\n"), std::string::npos) << entry;

  const std::string mime = readText(fs::path(locations_.configHome) / "mimeapps.list");
  // The handler line is replaced, while the other default, the other section and the comment line
  // have to survive.
  EXPECT_NE(mime.find("x-scheme-handler/tamiro=app.tamiro.io.desktop"), std::string::npos) << mime;
  EXPECT_EQ(mime.find("old.desktop"), std::string::npos) << mime;
  EXPECT_NE(mime.find("text/html=firefox.desktop"), std::string::npos) << mime;
  EXPECT_NE(mime.find("image/png=viewer.desktop;"), std::string::npos) << mime;
  EXPECT_NE(mime.find("# mine"), std::string::npos) << mime;

  // A moved executable registers its new path.
  ASSERT_TRUE(registerSchemeWithDesktop(locations_, "tamiro", "app.tamiro.io", "/usr/local/bin/tamiro"));
  const std::string moved = readText(fs::path(locations_.dataHome) / "applications/app.tamiro.io.desktop");
  EXPECT_NE(moved.find("\nExec=\"/usr/local/bin/tamiro\" %u\n"), std::string::npos) << moved;
  // The entry is rewritten as a whole, so nothing of the earlier path may remain.
  EXPECT_EQ(moved.find("/opt/a b"), std::string::npos);
}

TEST_F(DesktopRegistrationTest, FailsWithTheReasonWhenTheFoldersCannotBeWritten) {
  fs::create_directories(root_);
  // With a plain file in the place of the data folder, no applications folder can be created below
  // it.
  std::ofstream(root_ / "data") << "a file where a folder should be";
  const auto result = registerSchemeWithDesktop(locations_, "tamiro", "app.tamiro.io", "/opt/tamiro");
  ASSERT_FALSE(result);
  EXPECT_FALSE(result.error().empty());
}

// An installed entry (from the Debian package) and the registration every start
// writes must not both claim the scheme or both show in the menu.
class InstalledEntryTest : public DesktopRegistrationTest {
 protected:
  void SetUp() override {
    // The base sets root_ and locations_, which the rest of this method builds on.
    DesktopRegistrationTest::SetUp();
    programs_ = root_ / "bin";
    fs::create_directories(programs_);
    executable_ = makeProgram("tamiro");
    // The order matters, as an entry in an earlier folder hides one of the same name in a later
    // folder: local-share wins over share.
    for (const char* folder : {"local-share", "share"}) locations_.systemDataDirs.push_back((root_ / folder).string());
  }

  std::string makeProgram(const std::string& name) {
    const auto path = programs_ / name;
    std::ofstream(path) << "#!/bin/sh\n";
    // A search along PATH passes over files that aren't executable, so the script needs the
    // permission to be found by its bare name.
    fs::permissions(path, fs::perms::owner_all);
    return path.string();
  }

  // The body brings the Exec and MimeType lines that the cases vary; the header lines are the same
  // for all. The file name equals that of the user's entry, which is what makes the two compete.
  void install(const std::string& folder, const std::string& body) {
    const auto applications = root_ / folder / "applications";
    fs::create_directories(applications);
    std::ofstream(applications / "app.tamiro.io.desktop") << "[Desktop Entry]\nType=Application\nName=Tamiro\n" << body;
  }

  fs::path userEntry() const { return fs::path(locations_.dataHome) / "applications/app.tamiro.io.desktop"; }

  fs::path programs_;
  std::string executable_;
};

TEST_F(InstalledEntryTest, DecidesWhoOpensTheScheme) {
  const std::string ours = "MimeType=x-scheme-handler/tamiro;\n";
  // The two entries are bodies for install, and an empty one means that the folder gets no entry
  // at all.
  struct Case {
    const char* what;
    std::string shareEntry;
    std::string localShareEntry;
    DesktopRegistration expected;
  };
  // The scheme has to match as a whole: tamiro2 begins with tamiro but is another scheme. In the
  // last two cases both folders hold an entry and only the one in local-share counts, whatever
  // share says. The calls to makeProgram create their scripts while the list is being built.
  const std::vector<Case> cases = {
      {"no installed entry", "", "", DesktopRegistration::PerUser},
      {"the installed entry runs this executable", "Exec=" + executable_ + " %u\n" + ours, "",
       DesktopRegistration::Installed},
      {"it names the program as found on the path", "Exec=tamiro %u\n" + ours, "", DesktopRegistration::Installed},
      {"it runs a link to this executable", "Exec=" + (programs_ / "link").string() + " %u\n" + ours, "",
       DesktopRegistration::Installed},
      {"it runs another executable", "Exec=" + makeProgram("other") + " %u\n" + ours, "", DesktopRegistration::PerUser},
      {"it does not claim the scheme", "Exec=" + executable_ + " %u\nMimeType=text/plain;\n", "",
       DesktopRegistration::PerUser},
      {"it claims another scheme only", "Exec=" + executable_ + " %u\nMimeType=x-scheme-handler/tamiro2;\n", "",
       DesktopRegistration::PerUser},
      {"it is hidden", "Exec=" + executable_ + " %u\nHidden=true\n" + ours, "", DesktopRegistration::PerUser},
      {"an earlier system folder's entry runs another executable", "Exec=" + executable_ + " %u\n" + ours,
       "Exec=" + makeProgram("elsewhere") + " %u\n" + ours, DesktopRegistration::PerUser},
      {"an earlier system folder's entry runs this one", "Exec=" + makeProgram("elsewhere") + " %u\n" + ours,
       "Exec=" + executable_ + " %u\n" + ours, DesktopRegistration::Installed},
  };
  fs::create_symlink(executable_, programs_ / "link");
  // Copied into a string because the pointer from g_getenv may not outlive the change of the
  // variable below.
  const std::string path = g_getenv("PATH");
  // Lets the case with the bare name "Exec=tamiro" find the script made in SetUp.
  g_setenv("PATH", (programs_.string() + ":" + path).c_str(), TRUE);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The system folders are cleared for each case, but the user's entry is not. The first case
    // writes one, so the second, which expects Installed, also shows that the registration removes
    // it.
    fs::remove_all(root_ / "share");
    fs::remove_all(root_ / "local-share");
    if (!c.shareEntry.empty()) install("share", c.shareEntry);
    if (!c.localShareEntry.empty()) install("local-share", c.localShareEntry);
    const auto registered = registerSchemeWithDesktop(locations_, "tamiro", "app.tamiro.io", executable_);
    ASSERT_TRUE(registered);
    EXPECT_EQ(*registered, c.expected);
    EXPECT_EQ(fs::exists(userEntry()), c.expected == DesktopRegistration::PerUser);
  }
  g_setenv("PATH", path.c_str(), TRUE);
}

TEST_F(InstalledEntryTest, RemovesOnlyTheEntryAStartWroteAndLeavesTheUsersChoices) {
  // A start before the package was installed wrote the user's entry.
  ASSERT_TRUE(registerSchemeWithDesktop(locations_, "tamiro", "app.tamiro.io", executable_));
  ASSERT_TRUE(fs::exists(userEntry()));
  // The first registration has already written its default handler, so this is the state the
  // second one has to leave alone.
  const std::string mimeBefore = readText(fs::path(locations_.configHome) / "mimeapps.list");

  install("share", "Exec=" + executable_ + " %u\nMimeType=x-scheme-handler/tamiro;\n");
  const auto installed = registerSchemeWithDesktop(locations_, "tamiro", "app.tamiro.io", executable_);
  ASSERT_TRUE(installed);
  EXPECT_EQ(*installed, DesktopRegistration::Installed);
  EXPECT_FALSE(fs::exists(userEntry())) << "the user's entry would hide the installed one";
  EXPECT_EQ(readText(fs::path(locations_.configHome) / "mimeapps.list"), mimeBefore);

  // An entry of the same name that the user wrote is theirs to keep.
  std::ofstream(userEntry()) << "[Desktop Entry]\nType=Application\nName=My Tamiro\nExec=" << executable_ << "\n";
  // Only the survival of the user's text is checked, not which kind of registration came out.
  ASSERT_TRUE(registerSchemeWithDesktop(locations_, "tamiro", "app.tamiro.io", executable_));
  EXPECT_NE(readText(userEntry()).find("Name=My Tamiro"), std::string::npos);
}

}  // namespace
}  // namespace tamiro::platform
