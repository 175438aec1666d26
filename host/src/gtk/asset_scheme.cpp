/*
 * Answers the web view's requests for the asset scheme from a table in memory. Registration ties
 * the table to a callback; for each request the callback resolves the path, wraps the resulting
 * bytes in a stream and finishes the request with status, type and headers.
 */
#include "gtk/asset_scheme.h"

#include <string>

#include "app/in_process_origin.h"
#include "assets/asset_resolver.h"

namespace tamiro::gtk {
namespace {

// Holds a view, not a copy, so the table's entries must stay alive as long as the context can make
// requests.
struct SchemeData {
  std::span<const assets::AssetEntry> table;
};

void answerRequest(WebKitURISchemeRequest* request, gpointer userData) {
  const auto* data = static_cast<const SchemeData*>(userData);
  const gchar* path = webkit_uri_scheme_request_get_path(request);
  // A request without a path is resolved as "/".
  auto answer = assets::resolveAsset(data->table, path ? path : "/");

  // The body moves to the heap because the stream may be read after this function returns. GBytes
  // points into the vector without copying and deletes it when its last reference goes.
  auto* body = new std::vector<std::uint8_t>(std::move(answer.body));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer owned) { delete static_cast<std::vector<std::uint8_t>*>(owned); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);

  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(answer.status), nullptr);
  webkit_uri_scheme_response_set_content_type(response, answer.contentType.c_str());
  // fetch() sees only the header, not the response's own type, so set both.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", answer.contentType.c_str());
  // Names the in-process origin alone, so a cross-origin fetch() from a page of another origin
  // cannot read the answer.
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", app::kInProcessOrigin);
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);

  // Drops only this function's references; the request and the stream hold their own for as long
  // as they need them. The headers are not released here, since the response owns them.
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

}  // namespace

void registerAssetScheme(WebKitWebContext* context, std::span<const assets::AssetEntry> table) {
  const std::string scheme(app::kAssetScheme);
  // The context owns the SchemeData from here on and frees it through the lambda, so each
  // registration needs its own allocation.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), &answerRequest, new SchemeData{table},
                                         [](gpointer data) { delete static_cast<SchemeData*>(data); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace tamiro::gtk
