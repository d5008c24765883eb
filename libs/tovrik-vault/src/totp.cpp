/*
 * Turns a typed or exported one-time-code secret into one canonical otpauth URI. normalize_otpauth
 * trims and bounds the input, then either splits a URI with read_query or takes the text as a bare
 * secret. Both paths go through clean_secret, which tidies the base32 text and proves that it
 * decodes. Parameters are clamped or defaulted before the URI is assembled, and any failure on the
 * way ends in an empty optional.
 */
#include "tovrik_vault/totp.hpp"

#include <charconv>
#include <cstdint>
#include <string>

#include "tovrik_proto/text/utf8.hpp"
#include "tovrik_proto/text/white_space.hpp"

namespace tovrik_vault::totp {
namespace {

using tovrik_proto::SecretString;

// Counted in bytes of the trimmed input; clean_secret itself sets no limit.
constexpr std::size_t kMaxInput = 4096;

// Maps 'A'-'Z' to 0-25 and '2'-'7' to 26-31, and gives -1 for anything else. Lower case is
// refused, so callers must convert it first.
int base32_digit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= '2' && c <= '7') return c - '2' + 26;
  return -1;
}

char ascii_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Folds just the text, so the prefix must be passed in lower case.
bool starts_with_ascii_nocase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (ascii_lower(text[i]) != prefix[i]) return false;
  }
  return true;
}

// An unsigned 32-bit decimal: an optional leading '+', then digits only.
std::optional<std::uint32_t> parse_u32(std::string_view value) {
  // One sign is dropped by hand because from_chars doesn't accept a '+'. A second one fails the
  // digit check below.
  if (!value.empty() && value.front() == '+') value.remove_prefix(1);
  if (value.empty()) return std::nullopt;
  for (char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::uint32_t out = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), out);
  // With digits assured, this catches overflow: 4294967295 passes and 4294967296 doesn't.
  if (ec != std::errc{} || end != value.data() + value.size()) return std::nullopt;
  return out;
}

// These defaults apply to bare secrets and to URIs that leave a parameter out.
struct Parameters {
  std::string algorithm = "SHA1";
  std::uint32_t digits = 6;
  std::uint32_t period = 30;
};

// The query of an otpauth URI: the secret's raw value and the parameters.
std::optional<std::pair<SecretString, Parameters>> read_query(std::string_view uri) {
  const auto question = uri.find('?');
  if (question == std::string_view::npos) return std::nullopt;
  std::string_view rest = uri.substr(question + 1);
  std::optional<SecretString> secret;
  Parameters params;
  while (true) {
    const auto amp = rest.find('&');
    const std::string_view piece = rest.substr(0, amp);
    const auto eq = piece.find('=');
    // A piece without '=' rejects the whole URI. That includes the empty piece after a trailing
    // '&' or between two of them.
    if (eq == std::string_view::npos) return std::nullopt;
    std::string key(piece.substr(0, eq));
    for (char& c : key)
      c = ascii_lower(c);
    const std::string_view value = piece.substr(eq + 1);
    if (key == "secret") {
      // Taken as written, without percent-decoding. A repeated key overwrites the earlier value,
      // so the last one counts; unknown keys are ignored.
      secret.emplace(value);
    } else if (key == "algorithm") {
      if (value.empty()) return std::nullopt;
      std::string upper(value);
      for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      }
      if (upper != "SHA1" && upper != "SHA256" && upper != "SHA512") return std::nullopt;
      params.algorithm = std::move(upper);
    } else if (key == "digits" || key == "period") {
      const auto number = parse_u32(value);
      if (!number) return std::nullopt;
      (key == "digits" ? params.digits : params.period) = *number;
    }
    // Must come before the removal: npos + 1 wraps to 0, which would remove nothing and repeat the
    // last piece forever.
    if (amp == std::string_view::npos) break;
    rest.remove_prefix(amp + 1);
  }
  if (!secret) return std::nullopt;
  return std::pair{std::move(*secret), std::move(params)};
}

}  // namespace

std::optional<CleanSecret> clean_secret(std::string_view text) {
  CleanSecret out;
  out.text.reserve(text.size());
  while (!text.empty()) {
    const auto cp = tovrik_proto::text::first_code_point(text);
    const char c = text.front();
    if (cp.length == 1 && (c == '-' || c == '_')) {
      // separators go
    } else if (tovrik_proto::text::is_white_space(cp.value)) {
      // white space goes
    } else if (cp.length == 1 && c >= 'a' && c <= 'z') {
      out.text.push_back(static_cast<char>(c - 'a' + 'A'));
    } else {
      // Other characters are kept whole, not dropped, so that the decoding loop refuses the secret
      // instead of quietly altering it.
      out.text.append(text.substr(0, cp.length));
    }
    text.remove_prefix(cp.length);
  }
  std::size_t kept = out.text.size();
  while (kept > 0 && out.text.data()[kept - 1] == '=')
    --kept;
  if (kept == 0) return std::nullopt;
  if (kept != out.text.size()) {
    // The view points into out.text, so the shortened copy is built separately before it replaces
    // the original.
    SecretString trimmed(out.text.view().substr(0, kept));
    out.text = std::move(trimmed);
  }

  // Symbols add five bits at the low end, and a byte is taken once eight are pending. For "AB" the
  // buffer holds 0000000001 with 10 bits pending, so the top eight give byte 0 and two bits are
  // left over. Older bits shift out at the top harmlessly, as at most 12 are ever pending.
  std::uint32_t buffer = 0;
  int pending = 0;
  out.bytes.reserve(kept * 5 / 8 + 1);
  for (char c : out.text.view()) {
    if (c == '=') continue;
    const int digit = base32_digit(c);
    if (digit < 0) return std::nullopt;
    buffer = (buffer << 5) | static_cast<std::uint32_t>(digit);
    pending += 5;
    if (pending >= 8) {
      pending -= 8;
      out.bytes.push_back(static_cast<char>((buffer >> pending) & 0xFF));
    }
  }
  if (out.bytes.empty()) return std::nullopt;
  return out;
}

std::optional<SecretString> normalize_otpauth(std::string_view text) {
  const std::string_view trimmed = tovrik_proto::text::trim_white_space(text);
  if (trimmed.empty() || trimmed.size() > kMaxInput) return std::nullopt;

  Parameters params;
  std::optional<CleanSecret> secret;
  if (starts_with_ascii_nocase(trimmed, "otpauth://")) {
    auto query = read_query(trimmed);
    if (!query) return std::nullopt;
    secret = clean_secret(query->first.view());
    params = std::move(query->second);
    // Digits end up between 6 and 8 and the period between 1 and 300, so numbers out of range are
    // adjusted while malformed ones were already refused by read_query.
    if (params.digits < 7) params.digits = 6;
    if (params.digits > 8) params.digits = 8;
    if (params.period == 0) params.period = 1;
    if (params.period > 300) params.period = 300;
  } else {
    secret = clean_secret(trimmed);
  }
  if (!secret) return std::nullopt;

  SecretString uri;
  uri.reserve(64 + secret->text.size());
  uri.append("otpauth://totp/Wenvara?secret=");
  uri.append(secret->text.view());
  uri.append("&algorithm=");
  uri.append(params.algorithm);
  uri.append("&digits=");
  uri.append(std::to_string(params.digits));
  uri.append("&period=");
  uri.append(std::to_string(params.period));
  return uri;
}

}  // namespace tovrik_vault::totp
