/*
 * Checks reading one item from a web view's local storage, an SQLite file, against files built on
 * the spot. Each test gets its own temporary folder, in which storageWith lays out a database and
 * closes it before the reader opens it by path. The cases cover a stored value, an absent key, an
 * absent file, a file that is no database and a database without the expected table.
 */
#include "platform/local_storage_item.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

namespace tamiro::platform {
namespace {

namespace fs = std::filesystem;

class LocalStorageItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("tamiro-storage-" + std::to_string(g_random_int()));
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // A storage file laid out as the web view writes it, in its journal mode.
  std::string storageWith(const char* statements) {
    auto file = (root_ / "origin.localstorage").string();
    sqlite3* database = nullptr;
    // EXPECT is used instead of ASSERT because a fatal assertion can only return from a void
    // function, and this one returns the path.
    EXPECT_EQ(sqlite3_open(file.c_str(), &database), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(database,
                           "PRAGMA journal_mode=WAL;"
                           "CREATE TABLE ItemTable (key TEXT UNIQUE ON CONFLICT REPLACE, value BLOB NOT NULL);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(database, statements, nullptr, nullptr, nullptr), SQLITE_OK);
    // Closing the last connection writes the WAL back into the main file, so the row is there for
    // the reader.
    sqlite3_close(database);
    return file;
  }

  fs::path root_;
};

TEST_F(LocalStorageItemTest, ReadsAnItemsBytesWithoutChangingTheFile) {
  const auto file = storageWith("INSERT INTO ItemTable VALUES ('app-theme', X'6400610072006B00');");
  // Taken after storageWith has closed its connection, as that close may itself write to the file.
  const auto before = fs::last_write_time(file);
  const auto value = readLocalStorageItem(file, "app-theme");
  ASSERT_TRUE(value.has_value());
  // The literal holds eight bytes, the second of them zero. A reader treating the value as a C
  // string would stop after one byte, so the size shows that the whole blob arrives.
  EXPECT_EQ(value->size(), 8u);
  EXPECT_EQ(std::to_integer<char>((*value)[0]), 'd');
  EXPECT_EQ(fs::last_write_time(file), before);
}

TEST_F(LocalStorageItemTest, AnswersNothingForWhatIsNotThere) {
  const auto file = storageWith("INSERT INTO ItemTable VALUES ('token', X'7400');");
  EXPECT_EQ(readLocalStorageItem(file, "app-theme"), std::nullopt);
  // A key with SQL in it is only a key.
  EXPECT_EQ(readLocalStorageItem(file, "x' OR '1'='1"), std::nullopt);
  EXPECT_EQ(readLocalStorageItem((root_ / "missing").string(), "app-theme"), std::nullopt);

  // SQLite notices that a file is no database only when it first reads it, not when it opens it,
  // so the failure comes at a later step than usual.
  const auto notDatabase = (root_ / "garbage.localstorage").string();
  std::ofstream(notDatabase) << "not a database at all";
  EXPECT_EQ(readLocalStorageItem(notDatabase, "app-theme"), std::nullopt);

  // This one is a valid database, but without ItemTable, so a query for the item cannot even be
  // prepared.
  const auto otherShape = (root_ / "other.localstorage").string();
  sqlite3* database = nullptr;
  ASSERT_EQ(sqlite3_open(otherShape.c_str(), &database), SQLITE_OK);
  sqlite3_exec(database, "CREATE TABLE Items (k TEXT);", nullptr, nullptr, nullptr);
  sqlite3_close(database);
  EXPECT_EQ(readLocalStorageItem(otherShape, "app-theme"), std::nullopt);
}

}  // namespace
}  // namespace tamiro::platform
