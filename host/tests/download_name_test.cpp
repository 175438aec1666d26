#include "downloads/download_name.h"

#include <gtest/gtest.h>

#include <string>

#include "app/in_process_origin.h"
#include "downloads/download_outcome.h"

namespace tamiro::downloads {
namespace {

TEST(DownloadName, KeepsOneSafeFileNameFromWhatThePageSuggests) {
  const struct {
    std::string suggested;
    std::string saved;
  } cases[] = {
      {"image.png", "image.png"},
      {"chart of 2024 – Q1.webp", "chart of 2024 – Q1.webp"},
      {"../../.bashrc", "_.._.bashrc"},
      {"/etc/passwd", "_etc_passwd"},
      {"..\\..\\boot.ini", "_.._boot.ini"},
      {".hidden.png", "hidden.png"},
      {" . .png", "png"},
      {"...", "download"},
      {"", "download"},
      {"  ", "download"},
      {"name  ", "name"},
      {"a\nb\tc\x7f.png", "a_b_c_.png"},
      {std::string("nul\0byte.png", 12), "nul_byte.png"},
      {"\xff\xfe.png", "__.png"},
      {"\xc0\xaf.png", "__.png"},               // an overlong "/"
      {"\xed\xa0\x80.png", "___.png"},          // a surrogate
      {"image\u202Egnp.exe", "image_gnp.exe"},  // right-to-left override
      {"\u2066x\u2069.png", "_x_.png"},
      {"日本語.png", "日本語.png"},
  };
  for (const auto& [suggested, saved] : cases) EXPECT_EQ(safeDownloadName(suggested), saved) << suggested;
}

TEST(DownloadName, ShortensLongNamesKeepingTheExtensionAndWholeCharacters) {
  const std::string longStem(300, 'a');
  const std::string shortened = safeDownloadName(longStem + ".png");
  EXPECT_EQ(shortened, std::string(196, 'a') + ".png");

  std::string wide;
  for (int i = 0; i < 150; ++i) wide += "é";  // two bytes each
  const std::string cut = safeDownloadName(wide + ".jpeg");
  EXPECT_LE(cut.size(), 200u);
  EXPECT_TRUE(cut.ends_with("é.jpeg")) << cut;

  // An "extension" too long to be one is cut like the rest.
  EXPECT_EQ(safeDownloadName("x." + longStem).size(), 200u);
  EXPECT_LE(safeDownloadName(longStem).size(), 200u);
}

TEST(DownloadName, NumbersTheAlternativesBeforeTheExtension) {
  const struct {
    std::string name;
    unsigned number;
    std::string numbered;
  } cases[] = {
      {"image.png", 0, "image.png"}, {"image.png", 1, "image (1).png"}, {"image.png", 2, "image (2).png"},
      {"README", 3, "README (3)"},   {"a.tar.gz", 1, "a.tar (1).gz"},   {"download", 9999, "download (9999)"},
      {"x.", 1, "x (1)."},
  };
  for (const auto& [name, number, numbered] : cases) EXPECT_EQ(numberedName(name, number), numbered);
}

TEST(DownloadName, TakesOnlyThePagesOwnObjectsAndAddresses) {
  const struct {
    const char* uri;
    bool own;
  } cases[] = {
      {"blob:tamiro-app://localhost/5b1c9a7e-1111-4a4a-9c9c-000000000000", true},
      {"tamiro-app://localhost/Icon.png", true},
      {"blob:tamiro-app://localhost.evil.example/5b1c", false},
      {"blob:http://127.0.0.1:5080/5b1c", false},
      {"blob:tamiro-app://localhost", false},
      {"data:image/png;base64,iVBORw0KGgo=", false},
      {"http://127.0.0.1:5080/attachment", false},
      {"https://example.com/setup.exe", false},
      {"file:///etc/passwd", false},
      {"", false},
  };
  for (const auto& [uri, own] : cases) EXPECT_EQ(isOwnDownload(uri, app::kInProcessOrigin), own) << uri;
}

TEST(DownloadOutcome, TellsThePageTheNameAndEitherTheSavedFileOrTheReason) {
  EXPECT_EQ(toPayload({"image.png", "image (1).png", std::nullopt}),
            nlohmann::json({{"name", "image.png"}, {"savedAs", "image (1).png"}, {"error", nullptr}}));
  EXPECT_EQ(toPayload({"image.png", std::nullopt, "disk full"}),
            nlohmann::json({{"name", "image.png"}, {"savedAs", nullptr}, {"error", "disk full"}}));
}

}  // namespace
}  // namespace tamiro::downloads
