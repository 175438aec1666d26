/*
 * Encodes text as a QR code, draws it as an SVG path with one unit square per dark module, and
 * wraps the SVG in a base64 data URL.
 */
#include "qr_image.h"

#include <qrencode.h>

#include <memory>

#include "crypto.h"

namespace tamiro {

std::optional<std::string> qrDataUrl(const std::string& text) {
  std::unique_ptr<QRcode, decltype(&QRcode_free)> code(QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1),
                                                       &QRcode_free);
  if (!code) return std::nullopt;
  const int width = code->width;
  // Blank modules on each side, which readers need to find the code: the smallest code, 21 wide,
  // gives a viewBox of 29.
  const int quiet = 4;
  const int size = width + 2 * quiet;
  std::string path;
  for (int y = 0; y < width; ++y) {
    for (int x = 0; x < width; ++x) {
      // The lowest bit of a module's byte is its colour, 1 for dark; the other bits are flags.
      if (code->data[y * width + x] & 1) {
        path += "M" + std::to_string(x + quiet) + " " + std::to_string(y + quiet) + "h1v1h-1z";
      }
    }
  }
  const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + std::to_string(size) + " " +
                          std::to_string(size) + "\" shape-rendering=\"crispEdges\"><rect width=\"100%\" " +
                          "height=\"100%\" fill=\"#fff\"/><path fill=\"#000\" d=\"" + path + "\"/></svg>";
  return "data:image/svg+xml;base64," + crypto::base64Encode(svg);
}

}  // namespace tamiro
