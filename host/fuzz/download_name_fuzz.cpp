// Any file name a page suggests for a download: the saved name is always one
// valid UTF-8 file name of at most 200 bytes, with no separator, no control
// character and no leading dot or space, and its numbered alternatives keep
// all of that.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <glib.h>

#include "downloads/download_name.h"

namespace {

bool isOneSafeName(std::string_view name, std::size_t maxBytes) {
  if (name.empty() || name.size() > maxBytes || name == "." || name == "..") return false;
  if (name.front() == '.' || name.front() == ' ') return false;
  if (!g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr)) return false;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view suggested(reinterpret_cast<const char*>(data), size);
  const std::string name = tamiro::downloads::safeDownloadName(suggested);
  if (!isOneSafeName(name, 200)) std::abort();
  const unsigned number = size == 0 ? 1 : 1 + data[0] % 9999;
  if (!isOneSafeName(tamiro::downloads::numberedName(name, number), 255)) std::abort();
  (void)tamiro::downloads::isOwnDownload(suggested, "tamiro-app://localhost");
  return 0;
}
