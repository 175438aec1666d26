#include "platform/scheme_registration.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tamiro::platform {
namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SchemeRegistry, WritesThePerUserUrlProtocolKeys) {
  InMemoryRegistry registry;
  ASSERT_TRUE(registerSchemeInRegistry(registry, "tamiro", "app.tamiro.io", R"(C:\Program Files\Tamiro\tamiro.exe)"));
  const std::map<std::pair<std::string, std::string>, std::string> expected{
      {{R"(Software\Classes\tamiro)", ""}, "URL:app.tamiro.io protocol"},
      {{R"(Software\Classes\tamiro)", "URL Protocol"}, ""},
      {{R"(Software\Classes\tamiro\DefaultIcon)", ""}, R"(C:\Program Files\Tamiro\tamiro.exe,0)"},
      {{R"(Software\Classes\tamiro\shell\open\command)", ""}, R"("C:\Program Files\Tamiro\tamiro.exe" "%1")"},
  };
  EXPECT_EQ(registry.values, expected);
}

TEST(SchemeRegistry, ReportsTheFirstFailure) {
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
  EXPECT_EQ(desktopExecLine("/home/a b/$x`y\"z\\w%"), R"("/home/a b/\$x\`y\"z\\w%%" %u)");
}

class DesktopRegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("tamiro-scheme-" + std::to_string(g_random_int()));
    locations_ = {(root_ / "data").string(), (root_ / "config").string()};
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
  DesktopLocations locations_;
};

TEST_F(DesktopRegistrationTest, WritesTheEntryAndTheDefaultHandlerKeepingOtherEntries) {
  fs::create_directories(locations_.configHome);
  std::ofstream(fs::path(locations_.configHome) / "mimeapps.list")
      << "# mine\n[Default Applications]\ntext/html=firefox.desktop\nx-scheme-handler/tamiro=old.desktop\n"
         "[Added Associations]\nimage/png=viewer.desktop;\n";

  ASSERT_TRUE(registerSchemeWithDesktop(locations_, "tamiro", "app.tamiro.io", "/opt/a b/tamiro"));
  const std::string entry = readText(fs::path(locations_.dataHome) / "applications/app.tamiro.io.desktop");
  EXPECT_NE(entry.find("\nExec=\"/opt/a b/tamiro\" %u\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nMimeType=x-scheme-handler/tamiro;\n"), std::string::npos) << entry;

  const std::string mime = readText(fs::path(locations_.configHome) / "mimeapps.list");
  EXPECT_NE(mime.find("x-scheme-handler/tamiro=app.tamiro.io.desktop"), std::string::npos) << mime;
  EXPECT_EQ(mime.find("old.desktop"), std::string::npos) << mime;
  EXPECT_NE(mime.find("text/html=firefox.desktop"), std::string::npos) << mime;
  EXPECT_NE(mime.find("image/png=viewer.desktop;"), std::string::npos) << mime;
  EXPECT_NE(mime.find("# mine"), std::string::npos) << mime;

  // A moved executable registers its new path.
  ASSERT_TRUE(registerSchemeWithDesktop(locations_, "tamiro", "app.tamiro.io", "/usr/local/bin/tamiro"));
  const std::string moved = readText(fs::path(locations_.dataHome) / "applications/app.tamiro.io.desktop");
  EXPECT_NE(moved.find("\nExec=\"/usr/local/bin/tamiro\" %u\n"), std::string::npos) << moved;
  EXPECT_EQ(moved.find("/opt/a b"), std::string::npos);
}

TEST_F(DesktopRegistrationTest, FailsWithTheReasonWhenTheFoldersCannotBeWritten) {
  fs::create_directories(root_);
  std::ofstream(root_ / "data") << "a file where a folder should be";
  const auto result = registerSchemeWithDesktop(locations_, "tamiro", "app.tamiro.io", "/opt/tamiro");
  ASSERT_FALSE(result);
  EXPECT_FALSE(result.error().empty());
}

}  // namespace
}  // namespace tamiro::platform
