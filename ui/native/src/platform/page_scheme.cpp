/*
 * Answers web view requests for the page scheme with brotli-compressed assets looked up in the
 * AppContext. Registration gives WebKit a callback and a small record pointing at that context,
 * which is not copied and so must outlive the web context. Each request then passes a host check,
 * an asset lookup and decompression, and ends in exactly one of an error or a 200 response with
 * its headers.
 */
#include "platform/page_scheme.hpp"

#include <libsoup/soup.h>

#include <brotli/decode.h>

#include "shell/assets.hpp"

namespace wenvara_ui_lib::platform {
namespace {

struct SchemeData {
  const AppContext* context;
};

// Finishes the request, so a caller must return at once and not answer it again. The error stays
// ours to free after the call.
void fail(WebKitURISchemeRequest* request, const char* message) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message);
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

// A URI that does not parse, or has no host part, counts as foreign. The host string belongs to
// the parsed URI, so the comparison comes before the unref.
bool from_our_host(WebKitURISchemeRequest* request) {
  GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_NONE, nullptr);
  if (uri == nullptr) return false;
  const char* host = g_uri_get_host(uri);
  const bool ours = host != nullptr && std::string_view(host) == "localhost";
  g_uri_unref(uri);
  return ours;
}

void serve(WebKitURISchemeRequest* request, gpointer user_data) {
  const AppContext& context = *static_cast<SchemeData*>(user_data)->context;
  if (!from_our_host(request)) return fail(request, "unknown host");
  const char* path = webkit_uri_scheme_request_get_path(request);
  const EmbeddedAsset* asset =
      shell::find_asset(context.assets, path != nullptr ? path : shell::PAGE_SHELL_PATH);
  if (asset == nullptr) return fail(request, "the page is missing");
  auto plain = brotli_decompress(asset->brotli);
  if (!plain) return fail(request, plain.error().c_str());
  // The headers follow the path of the asset found, not the path requested, which may be null.
  const shell::AssetHeaders about =
      shell::asset_headers(asset->path, context.content_security_policy);

  // Read before the move below, which leaves the source vector empty.
  const gsize size = plain->size();
  // The vector moves to the heap because WebKit may read the stream after this function returns;
  // the GBytes deletes it with its last reference.
  auto* bytes = new std::vector<std::uint8_t>(std::move(*plain));
  GBytes* body = g_bytes_new_with_free_func(
      bytes->data(), bytes->size(),
      [](gpointer data) { delete static_cast<std::vector<std::uint8_t>*>(data); }, bytes);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  g_bytes_unref(body);

  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
  g_object_unref(stream);
  const std::string content_type(about.content_type);
  webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
  webkit_uri_scheme_response_set_status(response, 200, nullptr);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", content_type.c_str());
  if (about.content_security_policy) {
    soup_message_headers_append(headers, "Content-Security-Policy",
                                std::string(*about.content_security_policy).c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

}  // namespace

std::expected<std::vector<std::uint8_t>, std::string> brotli_decompress(
    std::span<const std::uint8_t> compressed) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (state == nullptr) return std::unexpected(std::string("out of memory"));
  std::vector<std::uint8_t> out;
  const std::uint8_t* next_in = compressed.data();
  std::size_t avail_in = compressed.size();
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  // All input is offered at once, so a request for more input means the stream is cut short (or
  // empty) and ends the loop as an error. An output of 150000 bytes takes three rounds: 65536,
  // 65536 and 18928.
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    std::uint8_t chunk[65536];
    std::uint8_t* next_out = chunk;
    std::size_t avail_out = sizeof chunk;
    result =
        BrotliDecoderDecompressStream(state, &avail_in, &next_in, &avail_out, &next_out, nullptr);
    out.insert(out.end(), chunk, next_out);
  }
  BrotliDecoderDestroyInstance(state);
  if (result != BROTLI_DECODER_RESULT_SUCCESS) {
    return std::unexpected(std::string("corrupt or truncated brotli stream"));
  }
  return out;
}

void register_page_scheme(WebKitWebContext* web_context, const AppContext& context) {
  auto* data = new SchemeData{&context};  // lives as long as the web context
  webkit_web_context_register_uri_scheme(web_context, std::string(PAGE_SCHEME).c_str(), &serve,
                                         data,
                                         [](gpointer d) { delete static_cast<SchemeData*>(d); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
  // Marked secure, the scheme is not treated as mixed content; marked CORS-enabled, it can be the
  // target of cross-origin requests.
  webkit_security_manager_register_uri_scheme_as_secure(security, std::string(PAGE_SCHEME).c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security,
                                                              std::string(PAGE_SCHEME).c_str());
}

}  // namespace wenvara_ui_lib::platform
