/*
 * Generates a secret value, either as characters from an alphabet or as words joined by hyphens.
 * generate_from_spec picks the branch by style; both branches clamp the requested size, draw bytes
 * from the caller's random source and redraw those that would skew the choice. The result grows in
 * a buffer reserved beforehand, and a failed draw returns an error with no partial value.
 */
#include "secrets/generator.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "tovrik_proto/json/describe.hpp"
#include "tovrik_proto/text/white_space.hpp"

namespace wenvara_ui_lib::secrets {
namespace {

using tovrik_proto::SecretString;
using Generated = std::expected<SecretString, ipc::UiIpcError>;

// Sizes out of range are clamped, not refused: a length of 4 becomes 8 and 100 becomes 64. The
// word count works the same way, so 2 becomes 4.
constexpr std::uint32_t kDefaultLength = 24;
constexpr std::uint32_t kMinLength = 8;
constexpr std::uint32_t kMaxLength = 64;
constexpr std::uint32_t kDefaultWords = 6;
constexpr std::uint32_t kMinWords = 4;
constexpr std::uint32_t kMaxWords = 8;

constexpr std::string_view kLower = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kSymbols = "-_.~+=@#%^*";

// Code and text are the same for both styles, but the error form differs: local for a passphrase,
// Daemon for characters.
ipc::UiIpcError rng_failed(bool passphrase, std::string_view os_error) {
  std::string message = fmt::format("OS RNG failed: {}", os_error);
  if (passphrase) return ipc::UiIpcError::local("rng_unavailable", std::move(message));
  return ipc::UiIpcError::Daemon{"rng_unavailable", std::move(message)};
}

// With no flags set this gives 26 + 26 + 10 = 62 characters, as symbols have to be asked for.
std::string alphabet_for(const GenerateSpec& settings) {
  std::string alphabet;
  if (settings.lowercase.value_or(true)) alphabet += kLower;
  if (settings.uppercase.value_or(true)) alphabet += kUpper;
  if (settings.digits.value_or(true)) alphabet += kDigits;
  if (settings.symbols.value_or(false)) alphabet += kSymbols;
  // With every class off, 36 characters are used, which also keeps the modulo in characters from
  // dividing by zero.
  if (alphabet.empty()) {
    alphabet += kLower;
    alphabet += kDigits;
  }
  return alphabet;
}

Generated characters(const GenerateSpec& settings, const RandomSource& random) {
  const std::uint32_t length =
      std::clamp(settings.length.value_or(kDefaultLength), kMinLength, kMaxLength);
  const std::string alphabet = alphabet_for(settings);
  // For 62 characters the limit is 256 - 8 = 248: bytes 248 to 255 are redrawn, and each character
  // matches exactly 4 of the rest.
  const unsigned n = static_cast<unsigned>(alphabet.size());
  // Bytes at or above the limit would favour the alphabet's first characters.
  const unsigned limit = 256 - (256 % n);
  SecretString out;
  out.reserve(length);
  // Counts accepted characters, not draws, so a rejected byte does not shorten the result.
  while (out.size() < length) {
    std::array<unsigned char, 1> byte{};
    if (auto drawn = random.fill(byte); !drawn)
      return std::unexpected(rng_failed(false, drawn.error()));
    if (byte[0] >= limit) continue;
    out.push_back(alphabet[byte[0] % n]);
  }
  return out;
}

// The words are views into the list, whose text must outlive them. Blank lines are skipped, and a
// last line without a newline still counts.
std::vector<std::string_view> split_words(std::string_view list) {
  std::vector<std::string_view> words;
  while (!list.empty()) {
    const auto end = list.find('\n');
    std::string_view line = list.substr(0, end);
    list = end == std::string_view::npos ? std::string_view{} : list.substr(end + 1);
    line = tovrik_proto::text::trim_white_space(line);
    if (!line.empty()) words.push_back(line);
  }
  return words;
}

Generated passphrase(const GenerateSpec& settings, const RandomSource& random,
                     std::string_view list) {
  const std::uint32_t count =
      std::clamp(settings.words.value_or(kDefaultWords), kMinWords, kMaxWords);
  const std::vector<std::string_view> words = split_words(list);
  if (words.empty()) {
    return std::unexpected(
        ipc::UiIpcError::local("wordlist_empty", "the passphrase word list is empty"));
  }
  // Two bytes reach 65536 values, so words beyond that many are not used. With 7776 words the
  // limit is 62208, which leaves exactly 8 values for each word.
  const std::uint32_t m = static_cast<std::uint32_t>(std::min<std::size_t>(words.size(), 65536));
  const std::uint32_t limit = 65536 - (65536 % m);
  // The longest word plus one hyphen bounds each step: 6 words of up to 9 bytes reserve 60 and
  // fill at most 59.
  std::size_t longest = 0;
  for (std::string_view w : words)
    longest = std::max(longest, w.size());
  SecretString out;
  // Reserved up front so the buffer never moves, leaving no unwiped copy.
  out.reserve(count * (longest + 1));
  for (std::uint32_t i = 0; i < count; ++i) {
    // Starting at the limit forces a first draw.
    std::uint32_t value = limit;
    while (value >= limit) {
      std::array<unsigned char, 2> bytes{};
      if (auto drawn = random.fill(bytes); !drawn) {
        return std::unexpected(rng_failed(true, drawn.error()));
      }
      value = static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8);
    }
    if (i > 0) out.push_back('-');
    // Each draw is independent, so a word may occur twice.
    out.append(words[value % m]);
  }
  return out;
}

}  // namespace

// An absent style means chars, and names must match exactly. The word list is read only for a
// passphrase.
std::expected<SecretString, ipc::UiIpcError> generate_from_spec(const GenerateSpec& settings,
                                                                const RandomSource& random,
                                                                std::string_view words) {
  if (!settings.style || *settings.style == "chars") return characters(settings, random);
  if (*settings.style == "passphrase") return passphrase(settings, random, words);
  return std::unexpected(ipc::UiIpcError::local(
      "bad_argument", fmt::format("unknown generator style {} (expected chars or passphrase)",
                                  tovrik_proto::json::quote_for_message(*settings.style))));
}

}  // namespace wenvara_ui_lib::secrets
