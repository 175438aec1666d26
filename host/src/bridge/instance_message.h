#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tamiro::bridge {

// What a second launch hands to the first instance.
struct InstanceMessage {
  std::string workingDirectory;
  std::vector<std::string> arguments;  // the executable path first
};

inline constexpr std::size_t kMaxInstanceMessageBytes = std::size_t{64} * 1024;
inline constexpr std::size_t kMaxInstanceArguments = 256;

// "TMRO", a version byte, a 32-bit count, then each text as a 32-bit length
// and its bytes (little-endian). Encoding fails when the result would exceed
// the limits; decoding accepts nothing else, to the byte.
std::optional<std::vector<std::uint8_t>> encodeInstanceMessage(const InstanceMessage& message);
std::optional<InstanceMessage> decodeInstanceMessage(std::span<const std::uint8_t> bytes);

}  // namespace tamiro::bridge
