/*
 * Maps a request path to an embedded file and returns it decompressed. resolveAsset cleans the
 * path, tries a series of keys through findAsset and unpacks the entry found. A missing start page
 * or an unreadable entry becomes a plain-text answer with status 500.
 */
#include "assets/asset_resolver.h"

#include <algorithm>

#include "assets/brotli_codec.h"
#include "assets/percent_decoding.h"

namespace tamiro::assets {
namespace {

constexpr std::string_view kStartPage = "/index.html";

std::string_view withoutQueryAndFragment(std::string_view path) {
  const auto end = path.find_first_of("?#");
  return end == std::string_view::npos ? path : path.substr(0, end);
}

AssetAnswer failure(std::string message) {
  AssetAnswer answer;
  answer.status = 500;
  answer.contentType = "text/plain";
  answer.body.assign(message.begin(), message.end());
  return answer;
}

}  // namespace

const AssetEntry* findAsset(std::span<const AssetEntry> table, std::string_view key) {
  // The binary search needs the table sorted by key; in an unsorted one, entries that exist could
  // be missed. It yields the first key not below the wanted one, hence the equality test.
  const auto it = std::ranges::lower_bound(table, key, {}, &AssetEntry::key);
  return it != table.end() && it->key == key ? &*it : nullptr;
}

AssetAnswer resolveAsset(std::span<const AssetEntry> table, std::string_view requestPath) {
  // The query is cut before decoding, so an escaped "%3F" stays part of the path.
  std::string_view raw = withoutQueryAndFragment(requestPath);
  // "/" becomes empty here, then "index.html", then "/index.html"; "/settings/" is looked up as
  // "/settings".
  if (raw.ends_with('/')) raw.remove_suffix(1);
  std::string path = percentDecodeLossy(raw);
  if (path.empty()) path = "index.html";
  if (!path.starts_with('/')) path.insert(0, "/");

  // The order matters: an exact key wins over the guesses, and the start page comes last.
  const AssetEntry* entry = findAsset(table, path);
  if (!entry) entry = findAsset(table, path + ".html");
  if (!entry) entry = findAsset(table, path + "/index.html");
  if (!entry) entry = findAsset(table, kStartPage);
  if (!entry) return failure("the asset table has no start page");

  auto bytes = brotliDecompress(entry->compressed, entry->size);
  if (!bytes) return failure("cannot read " + std::string(entry->key) + ": " + bytes.error());

  AssetAnswer answer;
  answer.key = std::string(entry->key);
  // The type follows the entry that answered: an in-app address served the
  // start page is HTML whatever its last segment looks like.
  answer.contentType = std::string(entry->contentType);
  answer.body = std::move(*bytes);
  return answer;
}

}  // namespace tamiro::assets
