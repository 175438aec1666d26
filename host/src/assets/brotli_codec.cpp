/*
 * Unpacks one Brotli stream in a single call into a buffer sized from the recorded length, and
 * accepts the result only if the stream ends and the length matches exactly.
 */
#include "assets/brotli_codec.h"

#include <brotli/decode.h>

#include <memory>

namespace tamiro::assets {

Result<std::vector<std::uint8_t>> brotliDecompress(std::span<const std::uint8_t> compressed, std::size_t expectedSize) {
  // The smart pointer destroys the decoder on every return path, errors included.
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!decoder) return fail(std::string("cannot create a Brotli decoder"));

  // One spare byte lets a stream that is longer than announced show itself.
  std::vector<std::uint8_t> output(expectedSize + 1);
  std::size_t availableIn = compressed.size();
  const std::uint8_t* nextIn = compressed.data();
  std::size_t availableOut = output.size();
  std::uint8_t* nextOut = output.data();

  const BrotliDecoderResult result =
      BrotliDecoderDecompressStream(decoder.get(), &availableIn, &nextIn, &availableOut, &nextOut, nullptr);
  // The decoder lowers availableOut as it writes, so the difference is the number of bytes
  // written.
  const std::size_t produced = output.size() - availableOut;
  if (result != BROTLI_DECODER_RESULT_SUCCESS) {
    if (result == BROTLI_DECODER_RESULT_ERROR) {
      return fail(std::string("corrupt Brotli stream: ") +
                  BrotliDecoderErrorString(BrotliDecoderGetErrorCode(decoder.get())));
    }
    // The decoder wants more input or more room: the stream is cut short, or it overflows even the
    // spare byte.
    return fail(std::string("Brotli stream does not match its recorded size"));
  }
  // A stream can end properly and still have the wrong length: with 10 bytes expected, 9 or 11 are
  // refused here.
  if (produced != expectedSize) {
    return fail(std::string("Brotli stream does not match its recorded size"));
  }
  // Drops the spare byte.
  output.resize(produced);
  return output;
}

}  // namespace tamiro::assets
