#include "outbox.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

namespace tamiro {

namespace fs = std::filesystem;

Outbox::Outbox(std::string folder) : folder_(std::move(folder)) {
  fs::create_directories(folder_);
  ::chmod(folder_.c_str(), 0700);
  for (const auto& entry : fs::directory_iterator(folder_)) {
    if (entry.path().extension() == ".json") ++sequence_;
  }
}

void Outbox::send(const std::string& to, const std::string& subject, const std::string& text, const std::string& link) {
  std::lock_guard lock(mutex_);
  const long number = ++sequence_;
  char name[32];
  std::snprintf(name, sizeof name, "%08ld.json", number);
  const json message = {{"id", number}, {"to", to},     {"subject", subject},
                        {"text", text}, {"link", link}, {"sentAt", nowIso8601()}};
  const fs::path path = fs::path(folder_) / name;
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << message.dump(2) << "\n";
  }
  ::chmod(path.c_str(), 0600);
  std::cout << "outbox: to " << to << ", subject \"" << subject << "\"" << std::endl;
}

json Outbox::list() const {
  std::lock_guard lock(mutex_);
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder_)) {
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  json messages = json::array();
  for (const auto& path : files) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    json message = json::parse(text.str(), nullptr, false);
    if (!message.is_discarded()) messages.push_back(message);
  }
  return messages;
}

}  // namespace tamiro
