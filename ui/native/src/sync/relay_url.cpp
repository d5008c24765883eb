/*
 * Decides whether a relay address may be used by reading it with libcurl's URL parser and
 * comparing that reading with the text as written. Characters that parsers disagree on are refused
 * before parsing; then come a user name or password, the spelling of the host and, last, the
 * scheme. The error names the first rule broken, so the order of the tests decides which message
 * is seen.
 */
#include "sync/relay_url.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "tovrik_proto/text/utf8.hpp"
#include "tovrik_proto/text/white_space.hpp"

namespace wenvara_ui_lib::sync {

namespace {

using ipc::UiIpcError;

struct UrlCleanup {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using ParsedUrl = std::unique_ptr<CURLU, UrlCleanup>;

// Strings that libcurl hands out are freed with curl_free, not with delete, so they need a deleter
// of their own.
struct CurlFree {
  void operator()(char* text) const { curl_free(text); }
};

std::unexpected<UiIpcError> refused(std::string message) {
  return std::unexpected(UiIpcError::local("bad_argument", std::move(message)));
}

std::string lower(std::string_view s) {
  std::string out(s);
  std::ranges::transform(out, out.begin(), [](unsigned char c) {
    // Only ASCII letters change, whatever the locale, and the bytes of longer UTF-8 characters
    // stay as they are.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
  });
  return out;
}

// Characters URL parsers treat differently: some drop tabs and line breaks
// or read a backslash as a slash, others keep them in the host or the user
// part. Refused anywhere in the text.
bool has_ambiguous_character(std::string_view url) {
  while (!url.empty()) {
    const auto c = static_cast<unsigned char>(url.front());
    if (c < 0x20 || c == 0x7f || c == '\\') return true;
    // White space outside ASCII takes several bytes, so the text is walked by code point; the byte
    // tests above suffice for characters of one byte.
    const auto cp = tovrik_proto::text::first_code_point(url);
    if (tovrik_proto::text::is_white_space(cp.value)) return true;
    url.remove_prefix(cp.length);
  }
  return false;
}

std::optional<std::string> part_of(CURLU* url, CURLUPart which) {
  char* raw = nullptr;
  // libcurl reports a missing part as an error, so nullopt also stands for "not there".
  if (curl_url_get(url, which, &raw, 0) != CURLUE_OK) return std::nullopt;
  const std::unique_ptr<char, CurlFree> owned(raw);
  return std::string(raw);
}

// Four decimal parts, each 0–255, the first 127.
bool is_loopback_v4(std::string_view host) {
  int parts = 0;
  int first = -1;
  while (true) {
    const std::size_t dot = host.find('.');
    const std::string_view part = host.substr(0, dot);
    if (part.empty() || part.size() > 3 ||
        !std::ranges::all_of(part, [](char c) { return c >= '0' && c <= '9'; })) {
      return false;
    }
    const int value = std::stoi(std::string(part));
    if (value > 255) return false;
    if (parts == 0) first = value;
    ++parts;
    if (dot == std::string_view::npos) break;
    host.remove_prefix(dot + 1);
  }
  return parts == 4 && first == 127;
}

bool is_loopback_host(const std::string& host) {
  // libcurl gives an IPv6 host together with its brackets.
  if (host == "[::1]") return true;
  const std::string name = lower(host);
  return name == "localhost" || is_loopback_v4(name);
}

}  // namespace

std::expected<void, UiIpcError> check_relay_url(std::string_view url) {
  if (has_ambiguous_character(url)) {
    return refused("relay URL must not contain white space, control characters or backslashes");
  }
  const ParsedUrl parsed(curl_url());
  if (!parsed) return refused("relay URL must use https");
  // With flags 0 libcurl neither guesses nor adds a scheme, so an address without one fails here.
  // A zero byte cannot cut the C string short, because the character check has already refused it.
  if (curl_url_set(parsed.get(), CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK) {
    return refused("relay URL must use https");
  }
  if (part_of(parsed.get(), CURLUPART_USER) || part_of(parsed.get(), CURLUPART_PASSWORD)) {
    return refused("relay URL must not contain a user name or password");
  }
  const auto scheme = part_of(parsed.get(), CURLUPART_SCHEME);
  const auto host = part_of(parsed.get(), CURLUPART_HOST);
  if (!scheme || !host || host->empty()) return refused("relay URL must use https");

  // The host must be written as it is read: a percent-encoded, shortened or
  // otherwise rewritten host, or a missing "//", is read differently by
  // other parsers.
  const std::string prefix = *scheme + "://" + *host;
  // For https and the host "relay" the prefix is 13 characters long. The text must begin with it,
  // in any letter case, and then end or go on with one of the four listed characters. The length
  // is tested first, so the index stays inside the text.
  if (url.size() < prefix.size() || lower(url.substr(0, prefix.size())) != lower(prefix) ||
      (url.size() > prefix.size() &&
       std::string_view(":/?#").find(url[prefix.size()]) == std::string_view::npos)) {
    return refused("relay URL must name its host plainly");
  }
  if (*scheme == "https" || (*scheme == "http" && is_loopback_host(*host))) return {};
  return refused("relay URL must use https");
}

}  // namespace wenvara_ui_lib::sync
