/*
 * Turns the URI list of a drop into local paths, and those into the payload for the page.
 * paths_from_uri_list splits the text into lines, and local_path checks and decodes each one. An
 * entry that fails is left out without an error, so the result may be shorter than the list, or
 * empty. file_drop_payload then writes the paths as JSON.
 */
#include "shell/file_drop.hpp"

#include <optional>

#include "tovrik_proto/codec/codec.hpp"
#include "tovrik_proto/text/utf8.hpp"

namespace wenvara_ui_lib::shell {
namespace {

struct FileDrop {
  std::vector<std::string> paths;
};

}  // namespace
}  // namespace wenvara_ui_lib::shell

template <>
struct tovrik_proto::codec::RecordTraits<wenvara_ui_lib::shell::FileDrop> {
  using A = wenvara_ui_lib::shell::FileDrop;
  static constexpr FieldDesc fields[] = {field<&A::paths>("paths", Presence::Required)};
  static constexpr RecordDesc desc{"struct FileDrop", fields};
};

namespace wenvara_ui_lib::shell {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One bad escape fails the whole text: a%20b becomes "a b", while a%2 and a%zz give nothing.
std::optional<std::string> percent_decoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    // Both digits must lie inside the text: %41 has size 3, so index 2 exists; %4 has size 2 and
    // fails.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = hex_value(text[i + 1]);
    const int low = hex_value(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return out;
}

std::optional<std::string> local_path(std::string_view uri) {
  constexpr std::string_view kScheme = "file://";
  if (uri.size() < kScheme.size()) return std::nullopt;
  for (std::size_t i = 0; i < kScheme.size(); ++i) {
    char c = uri[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kScheme[i]) return std::nullopt;
  }
  std::string_view rest = uri.substr(kScheme.size());
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view host = rest.substr(0, slash);
  if (!host.empty() && host != "localhost") return std::nullopt;
  std::string_view encoded = rest.substr(slash);
  // A query or fragment is no part of a file's name.
  if (encoded.find_first_of("?#") != std::string_view::npos) return std::nullopt;
  // Decoding follows the test for ? and #, so a name with an escaped one, such as a%3Fb, is kept.
  auto path = percent_decoded(encoded);
  // An escaped %00 would end the path early wherever it is used as a C string.
  if (!path || path->find('\0') != std::string::npos) return std::nullopt;
  if (!tovrik_proto::text::is_valid_utf8(*path)) return std::nullopt;
  return path;
}

}  // namespace

std::vector<std::string> paths_from_uri_list(std::string_view uri_list) {
  std::vector<std::string> paths;
  while (!uri_list.empty()) {
    const std::size_t end = uri_list.find('\n');
    std::string_view line = uri_list.substr(0, end);
    // Without a final newline the rest is the last line, and emptying the list ends the loop.
    uri_list = end == std::string_view::npos ? std::string_view{} : uri_list.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    if (auto path = local_path(line)) paths.push_back(std::move(*path));
  }
  return paths;
}

std::string file_drop_payload(const std::vector<std::string>& paths) {
  return tovrik_proto::codec::to_json(FileDrop{paths});
}

}  // namespace wenvara_ui_lib::shell
