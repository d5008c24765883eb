/*
 * Picks the format of an export, trying the zip signature, an opening brace, the file extension
 * and last the column names of the header line. The first test that fits decides, so their order
 * matters. The cells compared are views into a wiping copy of the header, which has to outlive
 * them. The rows are not checked, so a reader may still reject the data.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "chars.hpp"
#include "tovrik_import/read.hpp"

namespace tovrik_import {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The last dot counts, and a leading one does not: `a.b.csv` gives `csv`, `.1pux` gives nothing.
std::optional<std::string> extension_of(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  if (name == "..") return std::nullopt;
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return std::nullopt;
  const std::string ext = name.substr(dot + 1);
  if (!tovrik_proto::text::is_valid_utf8(ext)) return std::nullopt;
  return ext;
}

// The header never needs more: a CSV whose first line ends only in CR (as
// some spreadsheet programs write) must not bring its rows along.
constexpr std::size_t kMaxHeaderBytes = 4096;

// The first line (up to LF or CR, at most kMaxHeaderBytes), invalid sequences
// replaced, ASCII lower-cased. It may hold a row of secrets, so it lives in
// wiping storage.
SecretString header_line(std::string_view data) {
  // Without a line end the find gives npos, which the minimum turns into the size limit.
  data = data.substr(0, std::min(data.find_first_of("\n\r"), kMaxHeaderBytes));
  SecretString out;
  // An invalid byte grows to three, so the copy can outgrow its source. For 100 bytes this
  // reserves 150, enough for 25 invalid ones.
  out.reserve(data.size() + data.size() / 2);
  while (!data.empty()) {
    const auto cp = tovrik_proto::text::first_code_point(data);
    // A genuine U+FFFD has the same value but is three bytes long, so the length tells it from a
    // bad byte.
    if (cp.value == 0xFFFD && cp.length == 1 && static_cast<unsigned char>(data[0]) >= 0x80) {
      out.append("\xEF\xBF\xBD");
    } else {
      for (const char c : data.substr(0, cp.length))
        out.push_back(chars::lower(c));
    }
    data.remove_prefix(cp.length);
  }
  return out;
}

// The header is cut at every comma without regard to quotes, so the quotes around a name are still
// there to be taken off.
std::string_view clean_cell(std::string_view cell) {
  cell = chars::trim(cell);
  while (cell.starts_with('"'))
    cell.remove_prefix(1);
  while (cell.ends_with('"'))
    cell.remove_suffix(1);
  return chars::trim(cell);
}

}  // namespace

std::expected<Format, ImportError> detect(const std::filesystem::path& path,
                                          std::string_view bytes) {
  if (bytes.size() >= 4 && bytes.starts_with("PK\x03\x04")) return Format::OnePux;

  std::string_view data = bytes;
  if (data.size() >= 3 && data.starts_with(kBom)) data.remove_prefix(3);
  const auto first = data.find_first_not_of(std::string_view("\t\n\f\r ", 5));
  // Looked at before the extension, so a file named `x.1pux` that opens with a brace is taken for
  // JSON.
  if (first != std::string_view::npos && data[first] == '{') return Format::BitwardenJson;

  if (const auto ext = extension_of(path); ext && chars::equals_lower(*ext, "1pux")) {
    return Format::OnePux;
  }

  std::vector<std::string_view> cells;
  const SecretString header = header_line(data);
  std::string_view rest = header.view();
  while (true) {
    const auto comma = rest.find(',');
    cells.push_back(clean_cell(rest.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  auto has = [&](std::string_view word) {
    for (const std::string_view c : cells) {
      if (c == word) return true;
    }
    return false;
  };
  // Comes before the plain names, as one such column settles it even when `password` is there too.
  if (has("login_uri") || has("login_password") || has("login_username")) {
    return Format::BitwardenCsv;
  }
  if (has("password") || has("username")) {
    if (has("website")) return Format::OnePasswordCsv;
    // `otpauth` alone is not enough: `title,url,username,password,otpauth` is a browser's, and
    // adding `tags` makes it 1Password's.
    if (has("otpauth") && (has("archived") || has("favorite") || has("tags"))) {
      return Format::OnePasswordCsv;
    }
    return Format::ChromeCsv;
  }
  return std::unexpected(ImportError{ImportError::Kind::UnknownFormat, {}});
}

}  // namespace tovrik_import
