#include "outbox.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "log_text.h"

namespace tamiro {

namespace fs = std::filesystem;

// A mail composed later starts once the answer of the request that asked for
// it has left, so that what it does (which differs with the address) does not
// run beside that answer and slow it.
constexpr std::chrono::milliseconds kComposeDelay{20};

Outbox::Outbox(std::string folder) : folder_(std::move(folder)), later_("outbox", kComposeDelay) {
  fs::create_directories(folder_);
  ::chmod(folder_.c_str(), 0700);
  for (const auto& entry : fs::directory_iterator(folder_)) {
    if (entry.path().extension() == ".json") ++sequence_;
  }
}

namespace {

// A header field of a mail stays on its one line: line breaks and other
// control characters become spaces.
std::string headerField(const std::string& value) {
  std::string out = value;
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  }
  return out;
}

}  // namespace

void Outbox::send(const std::string& rawTo, const std::string& rawSubject, const std::string& text,
                  const std::string& link) {
  const std::string to = headerField(rawTo);
  const std::string subject = headerField(rawSubject);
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
  std::cout << "outbox: to " << escapeControls(to) << ", subject \"" << escapeControls(subject) << "\"" << std::endl;
}

void Outbox::sendLater(std::function<std::optional<Mail>()> compose) {
  later_.post([this, compose = std::move(compose)] {
    if (const auto mail = compose()) send(mail->to, mail->subject, mail->text, mail->link);
  });
}

json Outbox::list() const {
  later_.waitForPosted();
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
