/*
 * Turns a launch's working directory and arguments into one flat byte block and back. Encoder and
 * decoder mirror each other field by field: header, count, directory, then arguments. Both apply
 * the same limits, so a block the encoder returns is one the decoder accepts. A failure on either
 * side yields nothing rather than a partial result.
 */
#include "bridge/instance_message.h"

#include <cstring>

namespace tamiro::bridge {
namespace {

constexpr char kMagic[4] = {'T', 'M', 'R', 'O'};

void putU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  // Lowest byte first, whatever the machine's own byte order: 258 is written as 2, 1, 0, 0.
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Reads forward through a borrowed span, which must outlive it. offset_ never passes the end,
// because each read checks remaining() before it moves, so the subtraction there cannot wrap.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::optional<std::uint32_t> u32() {
    if (remaining() < 4) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(bytes_[offset_ + i]) << (8 * i);
    offset_ += 4;
    return value;
  }
  std::optional<std::string> text() {
    const auto length = u32();
    // Comparing with what is left, instead of adding the length to the offset, cannot overflow for
    // a huge length. Length 0 is valid and gives an empty text.
    if (!length || *length > remaining()) return std::nullopt;
    std::string value(reinterpret_cast<const char*>(bytes_.data() + offset_), *length);
    offset_ += *length;
    return value;
  }
  bool skip(std::span<const std::uint8_t> expected) {
    if (remaining() < expected.size() || std::memcmp(bytes_.data() + offset_, expected.data(), expected.size()) != 0) {
      return false;
    }
    offset_ += expected.size();
    return true;
  }
  std::size_t remaining() const { return bytes_.size() - offset_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t offset_ = 0;
};

}  // namespace

std::optional<std::vector<std::uint8_t>> encodeInstanceMessage(const InstanceMessage& message) {
  if (message.arguments.size() > kMaxInstanceArguments) return std::nullopt;
  std::vector<std::uint8_t> out(kMagic, kMagic + 4);
  out.push_back(kInstanceMessageVersion);
  // The working directory counts as a text too, so two arguments are written as a count of 3.
  putU32(out, static_cast<std::uint32_t>(message.arguments.size() + 1));
  auto putText = [&out](const std::string& text) {
    putU32(out, static_cast<std::uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
  };
  putText(message.workingDirectory);
  for (const auto& argument : message.arguments) {
    // Checked before the copy, so an oversized argument is never appended and its length fits the
    // 32-bit field.
    if (argument.size() > kMaxInstanceMessageBytes) return std::nullopt;
    putText(argument);
  }
  if (out.size() > kMaxInstanceMessageBytes) return std::nullopt;
  return out;
}

std::optional<InstanceMessage> decodeInstanceMessage(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > kMaxInstanceMessageBytes) return std::nullopt;
  Reader reader(bytes);
  const std::uint8_t header[5] = {'T', 'M', 'R', 'O', kInstanceMessageVersion};
  if (!reader.skip(header)) return std::nullopt;
  const auto count = reader.u32();
  // The directory is always counted, so 0 is malformed and the upper bound is one above the
  // argument limit.
  if (!count || *count == 0 || *count > kMaxInstanceArguments + 1) return std::nullopt;
  InstanceMessage message;
  auto directory = reader.text();
  if (!directory) return std::nullopt;
  message.workingDirectory = std::move(*directory);
  for (std::uint32_t i = 1; i < *count; ++i) {
    auto argument = reader.text();
    if (!argument) return std::nullopt;
    message.arguments.push_back(std::move(*argument));
  }
  // Bytes left over after the last counted text make the whole message invalid.
  if (reader.remaining() != 0) return std::nullopt;
  return message;
}

std::optional<std::uint8_t> instanceMessageVersion(std::span<const std::uint8_t> bytes) {
  // Needs five bytes, the magic and the version, and looks at nothing after them, so it also
  // answers for versions the decoder refuses.
  if (bytes.size() < sizeof kMagic + 1 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
  return bytes[sizeof kMagic];
}

}  // namespace tamiro::bridge
