/*
 * Turns a socket path into a named-pipe name. Slashes become backslashes first, so that a pipe
 * path written with either is recognised and returned as it stands. Other text loses one verbatim
 * prefix and its trailing backslashes, is lower-cased and then hashed, so spellings of a path that
 * differ only in these points share one pipe.
 */
#include "tovrik_ipc/pipe_name.hpp"

#include <algorithm>
#include <cstdint>

#include <fmt/format.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace tovrik_ipc {
namespace {

constexpr std::string_view pipe_prefix = R"(\\.\pipe\)";
constexpr std::string_view verbatim_prefix = R"(\\?\)";

// ICU substitutes U+FFFD for each maximal ill-formed subsequence.
icu::UnicodeString from_utf8(std::string_view bytes) {
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(bytes.data(), static_cast<std::int32_t>(bytes.size())));
}

// Full Unicode lower-casing, locale-neutral, so the name never depends on the
// user's language settings.
std::string lower_case(std::string_view text) {
  std::string out;
  from_utf8(text).toLower(icu::Locale::getRoot()).toUTF8String(out);
  return out;
}

std::uint64_t fnv1a_64(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325;
  for (unsigned char byte : bytes) {
    hash ^= byte;
    hash *= 0x100000001b3;
  }
  return hash;
}

}  // namespace

std::string path_to_text(const std::filesystem::path& path) {
  std::string out;
  from_utf8(path.native()).toUTF8String(out);
  return out;
}

std::string pipe_name_for_str(std::string_view text) {
  std::string name(text);
  std::replace(name.begin(), name.end(), '/', '\\');
  if (name.starts_with(pipe_prefix)) return name;

  std::string_view rest = name;
  if (rest.starts_with(verbatim_prefix)) rest.remove_prefix(verbatim_prefix.size());
  // `C:\a\\` and `C:\a` therefore give the same name. Text of backslashes alone ends up empty and
  // hashes to the offset basis, `cbf29ce484222325`.
  while (rest.ends_with('\\'))
    rest.remove_suffix(1);

  return fmt::format(R"(\\.\pipe\tovrik-{:016x})", fnv1a_64(lower_case(rest)));
}

std::string pipe_name_for(const std::filesystem::path& path) {
  return pipe_name_for_str(path_to_text(path));
}

}  // namespace tovrik_ipc
