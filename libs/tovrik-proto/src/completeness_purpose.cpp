// Finding an e-mail address in a purpose text and taking it out again.

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "tovrik_proto/completeness/scan.hpp"
#include "tovrik_proto/text/white_space.hpp"

namespace tovrik_proto::completeness {

namespace {

// Words that introduce an identity in a purpose, matched lower-cased.
constexpr std::array<std::string_view, 9> kConnectorWords = {
    "login as", "log in as", "usuario", "user", "username", "email", "as", "for", "de"};

constexpr std::string_view kSeparatorsBefore = " (,-:=";
constexpr std::string_view kSeparatorsAfter = " ),.:";

bool is_ascii_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_ascii_alnum(char c) {
  return is_ascii_letter(c) || (c >= '0' && c <= '9');
}
char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
bool in(std::string_view set, char c) {
  return set.find(c) != std::string_view::npos;
}
bool is_local_part_char(char c) {
  return is_ascii_alnum(c) || in("%+._-", c);
}
bool is_domain_char(char c) {
  return is_ascii_alnum(c) || c == '.' || c == '-';
}

// Whether `text` ends with `word`, ASCII letters compared without case.
bool ends_with_lowered(std::string_view text, std::string_view word) {
  if (word.size() > text.size()) return false;
  const std::string_view end = text.substr(text.size() - word.size());
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (ascii_lower(end[i]) != word[i]) return false;
  }
  return true;
}

// The longest connector word `head` ends with; empty for none.
std::string_view longest_connector(std::string_view head) {
  std::string_view best;
  for (std::string_view word : kConnectorWords) {
    if (word.size() > best.size() && ends_with_lowered(head, word)) best = word;
  }
  return best;
}

// The head before the address: connector words and separators come off its
// end until a real word is left.
std::string_view strip_head(std::string_view head) {
  head = text::trim_end_white_space(head);
  while (true) {
    while (!head.empty() && in(kSeparatorsBefore, head.back()))
      head.remove_suffix(1);
    if (head.empty()) return head;
    const std::string_view word = longest_connector(head);
    if (word.empty()) return head;
    if (word.size() == head.size()) return {};
    // The word is the end of a longer word ("Superuser"): keep it.
    if (is_ascii_alnum(head[head.size() - word.size() - 1])) return head;
    head.remove_suffix(word.size());
  }
}

// The first character of a UTF-8 text and its length in bytes; the text is
// valid UTF-8 (it came through the JSON reader).
UChar32 first_char(std::string_view text, std::size_t& length) {
  std::int32_t i = 0;
  UChar32 c = 0;
  U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), i,
          static_cast<std::int32_t>(text.size()), c);
  length = static_cast<std::size_t>(i);
  return c;
}

// The full upper-case mapping of one character in the root locale, which may
// be several characters ("ß" becomes "SS"); the character itself on failure.
std::string upper_case(UChar32 c, std::string_view original) {
  std::array<UChar, 2> in16{};
  std::int32_t n16 = 0;
  UBool error = false;
  U16_APPEND(in16.data(), n16, static_cast<std::int32_t>(in16.size()), c, error);
  std::array<UChar, 8> out16{};
  UErrorCode status = U_ZERO_ERROR;
  const std::int32_t upper_len = u_strToUpper(out16.data(), static_cast<std::int32_t>(out16.size()),
                                              in16.data(), n16, "", &status);
  if (error || U_FAILURE(status) || upper_len > static_cast<std::int32_t>(out16.size()))
    return std::string(original);
  std::array<char, 32> out8{};
  std::int32_t out8_len = 0;
  status = U_ZERO_ERROR;
  u_strToUTF8(out8.data(), static_cast<std::int32_t>(out8.size()), &out8_len, out16.data(),
              upper_len, &status);
  if (U_FAILURE(status)) return std::string(original);
  return std::string(out8.data(), static_cast<std::size_t>(out8_len));
}

}  // namespace

std::optional<ByteRange> find_email(std::string_view text) {
  for (std::size_t p = text.find('@'); p != std::string_view::npos; p = text.find('@', p + 1)) {
    std::size_t start = p;
    while (start > 0 && is_local_part_char(text[start - 1]))
      --start;
    if (start == p) continue;
    std::size_t end = p + 1;
    while (end < text.size() && is_domain_char(text[end]))
      ++end;
    while (end > p + 1 && (text[end - 1] == '.' || text[end - 1] == '-'))
      --end;
    const std::string_view domain = text.substr(p + 1, end - p - 1);
    const std::size_t dot = domain.rfind('.');
    if (dot == std::string_view::npos) continue;
    const std::string_view last_label = domain.substr(dot + 1);
    if (last_label.size() < 2) continue;
    bool letters = true;
    for (char c : last_label)
      letters = letters && is_ascii_letter(c);
    if (!letters) continue;
    return ByteRange{start, end};
  }
  return std::nullopt;
}

std::string strip_span(std::string_view purpose, std::size_t start, std::size_t end) {
  start = std::min(start, purpose.size());
  end = std::clamp(end, start, purpose.size());
  std::string_view head = strip_head(purpose.substr(0, start));
  std::string_view tail = purpose.substr(end);
  while (!tail.empty() && in(kSeparatorsAfter, tail.front()))
    tail.remove_prefix(1);
  head = text::trim_white_space(head);
  tail = text::trim_white_space(tail);

  std::string result(head);
  if (!head.empty() && !tail.empty()) result += ' ';
  result += tail;

  if (result.empty() || purpose.empty()) return result;
  std::size_t first_len = 0;
  const UChar32 first = first_char(result, first_len);
  std::size_t purpose_first_len = 0;
  const UChar32 purpose_first = first_char(purpose, purpose_first_len);
  if (first >= 0 && purpose_first >= 0 && u_isULowercase(first) && u_isUUppercase(purpose_first)) {
    result.replace(0, first_len, upper_case(first, std::string_view(result).substr(0, first_len)));
  }
  return result;
}

}  // namespace tovrik_proto::completeness
