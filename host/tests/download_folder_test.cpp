#include "platform/download_folder.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tamiro::platform {
namespace {

namespace fs = std::filesystem;

class DownloadFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("tamiro-downloads-" + std::to_string(g_random_int()));
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  static std::string contentOf(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path root_;
};

TEST_F(DownloadFolderTest, CreatesTheFolderAndNumbersInsteadOfReplacing) {
  const fs::path folder = root_ / "Downloads";
  for (const char* expected : {"image.png", "image (1).png", "image (2).png"}) {
    const auto claimed = claimFreeFile(folder, "image.png");
    ASSERT_TRUE(claimed) << claimed.error();
    EXPECT_EQ(fs::path(*claimed), folder / expected);
    EXPECT_EQ(fs::file_size(*claimed), 0u);
  }
  { std::ofstream(folder / "notes (1).txt") << "kept"; }
  { std::ofstream(folder / "notes.txt") << "kept too"; }
  const auto third = claimFreeFile(folder, "notes.txt");
  ASSERT_TRUE(third) << third.error();
  EXPECT_EQ(fs::path(*third), folder / "notes (2).txt");
  EXPECT_EQ(contentOf(folder / "notes.txt"), "kept too");
  EXPECT_EQ(contentOf(folder / "notes (1).txt"), "kept");
}

TEST_F(DownloadFolderTest, NeverFollowsALinkInTheWayOrLeavesTheFolder) {
  const fs::path folder = root_ / "Downloads";
  fs::create_directories(folder);
  fs::create_symlink(root_ / "elsewhere.png", folder / "image.png");
  const auto claimed = claimFreeFile(folder, "image.png");
  ASSERT_TRUE(claimed) << claimed.error();
  EXPECT_EQ(fs::path(*claimed), folder / "image (1).png");
  EXPECT_FALSE(fs::exists(root_ / "elsewhere.png"));

  for (const char* notAName : {"", ".", "..", "../escape.png", "a/b.png"}) {
    EXPECT_FALSE(claimFreeFile(folder, notAName)) << notAName;
  }
  EXPECT_FALSE(fs::exists(root_ / "escape.png"));
}

TEST_F(DownloadFolderTest, SaysWhyWhenTheFolderCannotBeMade) {
  { std::ofstream(root_ / "Downloads") << "a file where the folder should be"; }
  const auto claimed = claimFreeFile(root_ / "Downloads", "image.png");
  ASSERT_FALSE(claimed);
  EXPECT_TRUE(claimed.error().starts_with("cannot create the folder")) << claimed.error();
}

}  // namespace
}  // namespace tamiro::platform
