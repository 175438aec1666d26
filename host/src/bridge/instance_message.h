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
//
// The format never changes within version 1: an upgrade replaces the program
// under a running window, so the launch that hands a link over may be newer
// than the window that reads it. Every release since 0.1.0 writes and reads
// exactly these bytes (host/tests hold them); a change needs a new version
// byte and a launch that still speaks 1 to a window that reads only 1.
inline constexpr std::uint8_t kInstanceMessageVersion = 1;
std::optional<std::vector<std::uint8_t>> encodeInstanceMessage(const InstanceMessage& message);
std::optional<InstanceMessage> decodeInstanceMessage(std::span<const std::uint8_t> bytes);

// The version byte of bytes that start like a hand-over, so a window can say
// which format it was given when it cannot read it.
std::optional<std::uint8_t> instanceMessageVersion(std::span<const std::uint8_t> bytes);

}  // namespace tamiro::bridge
