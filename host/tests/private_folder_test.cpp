/*
 * Checks that ensurePrivateFolder leaves a folder only its owner can enter, and that it fails on a
 * path holding something else. Each test works in a random temporary folder that is removed
 * afterwards.
 */
#include "platform/private_folder.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tamiro::platform {
namespace {

namespace fs = std::filesystem;

class PrivateFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("tamiro-folder-" + std::to_string(g_random_int()));
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Looks at the path itself without following a link. The mask also keeps the set-id and sticky
  // bits, so a comparison with owner_all demands exactly 0700.
  static fs::perms permissionsOf(const fs::path& path) {
    return fs::symlink_status(path).permissions() & fs::perms::all;
  }

  fs::path root_;
};

TEST_F(PrivateFolderTest, CreatesOrTightensTheUsersOwnFolder) {
  // Two levels are missing here, data and the folder inside it, so the parent has to be created as
  // well.
  const fs::path fresh = root_ / "data" / "app.tamiro.io";
  ASSERT_TRUE(ensurePrivateFolder(fresh.string()));
  EXPECT_EQ(permissionsOf(fresh), fs::perms::owner_all);

  const fs::path open = root_ / "open";
  fs::create_directory(open);
  // Starts at 0744, which has to come down to 0700.
  fs::permissions(open, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  ASSERT_TRUE(ensurePrivateFolder(open.string()));
  EXPECT_EQ(permissionsOf(open), fs::perms::owner_all);
}

TEST_F(PrivateFolderTest, RefusesWhatIsNotARealFolder) {
  std::ofstream(root_ / "file") << "not a folder";
  fs::create_directory(root_ / "elsewhere");
  // 0740 differs from the 0700 a private folder gets, so a change made through the link would show
  // in the last check.
  fs::permissions(root_ / "elsewhere", fs::perms::owner_all | fs::perms::group_read);
  fs::create_directory_symlink(root_ / "elsewhere", root_ / "link");
  for (const auto* name : {"file", "link"}) {
    const auto made = ensurePrivateFolder((root_ / name).string());
    EXPECT_FALSE(made) << name;
  }
  // The link's target is left as it was.
  EXPECT_EQ(permissionsOf(root_ / "elsewhere"), fs::perms::owner_all | fs::perms::group_read);
}

}  // namespace
}  // namespace tamiro::platform
