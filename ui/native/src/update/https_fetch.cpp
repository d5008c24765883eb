/*
 * Makes one blocking https GET with libcurl and collects the body in memory. https_get prepares
 * the library once per process, sets every option on a fresh handle and runs the transfer, during
 * which libcurl passes the body piece by piece to on_body. The two share a Sink on the stack of
 * https_get. Any failure gives nullopt, so the caller cannot tell a timeout from a body that is
 * too large.
 */
#include "update/https_fetch.hpp"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace wenvara_ui_lib::update {
namespace {

struct EasyDeleter {
  void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;

// The handle is borrowed, not owned; on_body needs it to ask for the status of the answer being
// read.
struct Sink {
  CURL* handle;
  std::size_t max_body;
  std::string body;
};

bool is_success(long status) {
  return status >= 200 && status <= 299;
}

// Keeps the final answer's body within the cap. Bodies of redirects being
// followed are dropped; any other status stops the transfer unread.
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const std::size_t n = size * count;
  long status = 0;
  curl_easy_getinfo(sink->handle, CURLINFO_RESPONSE_CODE, &status);
  if (status >= 300 && status <= 399) return n;
  // The body never grows past max_body, so the subtraction cannot wrap: with a cap of 100 and 90
  // bytes held, 10 more fit and 11 do not. Returning fewer bytes than were given makes libcurl end
  // the transfer with an error.
  if (!is_success(status) || n > sink->max_body - sink->body.size()) return 0;
  sink->body.append(data, n);
  return n;
}

}  // namespace

std::optional<std::string> https_get(const std::string& url, const FetchOptions& options) {
  static std::once_flag global;
  static bool ready = false;
  // The result is kept, so a failed start is not tried again and every later call gives nullopt.
  std::call_once(global, [] { ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  if (!ready) return std::nullopt;

  Easy easy(curl_easy_init());
  if (!easy) return std::nullopt;
  CURL* h = easy.get();
  Sink sink{h, options.max_body, {}};
  // A string_view need not end in a zero byte, which libcurl expects, hence the copy.
  std::string agent(options.user_agent);
  // libcurl makes its own copy of the certificates; the const_cast is there only because the field
  // is not const.
  curl_blob roots{const_cast<char*>(options.roots_pem.data()), options.roots_pem.size(),
                  CURL_BLOB_COPY};

  // The chain stops at the first option that is refused, so no transfer starts with one of these
  // settings missing.
  const bool set = curl_easy_setopt(h, CURLOPT_URL, url.c_str()) == CURLE_OK &&
                   curl_easy_setopt(h, CURLOPT_HTTPGET, 1L) == CURLE_OK &&
                   curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
                   curl_easy_setopt(h, CURLOPT_TIMEOUT_MS,
                                    static_cast<long>(options.time_limit.count())) == CURLE_OK &&
                   curl_easy_setopt(h, CURLOPT_USERAGENT, agent.c_str()) == CURLE_OK &&
                   curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
                   curl_easy_setopt(h, CURLOPT_MAXREDIRS, options.max_redirects) == CURLE_OK &&
                   // A redirect must never lead to plain HTTP or another protocol.
                   curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK &&
                   curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https") == CURLE_OK &&
                   curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
                   curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
                   // Only the roots handed in: the built-in CA file and folder are cleared.
                   curl_easy_setopt(h, CURLOPT_CAINFO, nullptr) == CURLE_OK &&
                   curl_easy_setopt(h, CURLOPT_CAPATH, nullptr) == CURLE_OK &&
                   curl_easy_setopt(h, CURLOPT_CAINFO_BLOB, &roots) == CURLE_OK &&
                   curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &on_body) == CURLE_OK &&
                   curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink) == CURLE_OK;
  if (!set) return std::nullopt;

  if (curl_easy_perform(h) != CURLE_OK) return std::nullopt;
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  // on_body is not called for an answer without a body, so an empty 404 is caught only here.
  if (!is_success(status)) return std::nullopt;
  return std::move(sink.body);
}

}  // namespace wenvara_ui_lib::update
