/*
 * Turns a CSV export into drafts. The header row is mapped once to roles, and each later row is
 * read through that map into a Builder, whose finished draft or skipped entry joins one shared
 * list. A single budget, sized from the input, is charged across all rows. Reading is all or
 * nothing: a malformed row or a passed limit returns an error, and the drafts made so far are
 * dropped.
 */
#include <algorithm>
#include <array>
#include <string>

#include "chars.hpp"
#include "tovrik_import/builder.hpp"
#include "tovrik_import/limits.hpp"
#include "tovrik_import/names.hpp"
#include "tovrik_import/readers.hpp"
#include "tovrik_proto/text/utf8.hpp"

namespace tovrik_import::csv_import {
namespace {

// The values index a RoleMap, so they must run from 0 without gaps, with the count kRoles last.
enum Role : std::size_t {
  Title,
  Url,
  Username,
  Password,
  Otp,
  Notes,
  Folder,
  Tags,
  Type,
  Fields,
  Archived,
  kRoles
};

// Aliases must be lower case, since only the header cell is lower-cased for the comparison. The
// empty entries have to be passed over, or a blank header cell would match them.
struct RoleAliases {
  Role role;
  std::array<std::string_view, 6> aliases;  // empty entries unused
};

constexpr std::array<RoleAliases, kRoles> kRoleTable = {{
    {Title, {"title", "name"}},
    {Url, {"url", "website", "login_uri", "uri", "web site", "origin_url"}},
    {Username, {"username", "login_username", "user name", "login"}},
    {Password, {"password", "login_password"}},
    {Otp, {"otpauth", "login_totp", "totp", "otp", "one-time password"}},
    {Notes, {"notes", "note", "extra", "comments"}},
    {Folder, {"folder", "grouping", "vault"}},
    {Tags, {"tags"}},
    {Type, {"type"}},
    {Fields, {"fields"}},
    {Archived, {"archived"}},
}};

// The largest size_t, so the bounds check in read_row turns down a missing column and a short row
// alike.
constexpr std::size_t kNoColumn = static_cast<std::size_t>(-1);
using RoleMap = std::array<std::size_t, kRoles>;

// A byte order mark can still be here after read() has dropped the first one, and would keep the
// first column from matching its alias.
std::string_view clean_header(std::string_view cell) {
  std::string_view text = chars::trim(cell);
  while (text.starts_with("\xEF\xBB\xBF"))
    text.remove_prefix(3);
  return text;
}

// The leftmost column matching any alias of a role wins, whatever the order of the aliases: the
// header `login,username` gives Username column 0.
RoleMap role_map(const CsvRecord& header) {
  RoleMap map;
  map.fill(kNoColumn);
  for (const RoleAliases& entry : kRoleTable) {
    for (std::size_t i = 0; i < header.cells.size() && map[entry.role] == kNoColumn; ++i) {
      const std::string_view cell = clean_header(header.cells[i]);
      for (std::string_view alias : entry.aliases) {
        if (!alias.empty() && chars::equals_lower(cell, alias)) {
          map[entry.role] = i;
          break;
        }
      }
    }
  }
  return map;
}

// Looks at every cell, so bad UTF-8 fails the import even in a column that has no role.
bool valid_record(const CsvRecord& record) {
  for (std::string_view cell : record.cells) {
    if (!tovrik_proto::text::is_valid_utf8(cell)) return false;
  }
  return true;
}

// Calls `f` with each piece of `text` split at any of `separators`, empty pieces included.
template <class F>
void split_each(std::string_view text, std::string_view separators, F&& f) {
  while (true) {
    const auto at = text.find_first_of(separators);
    f(text.substr(0, at));
    if (at == std::string_view::npos) return;
    text.remove_prefix(at + 1);
  }
}

// The name of a `name: value` line of a fields cell, trimmed; empty when the
// line holds no field.
std::string_view field_key(std::string_view line) {
  // The first colon divides the line, so a value may hold more of them: `a: b:c` has the key `a`
  // and the value `b:c`.
  const auto colon = line.find(':');
  if (colon == std::string_view::npos) return {};
  return chars::trim(line.substr(0, colon));
}

// False when the row holds more fields than an entry may, or the budget is spent.
bool read_row(const CsvRecord& row, const RoleMap& roles, std::string_view url_separator,
              Drafts& out, Budget& budget) {
  auto cell = [&](Role r) -> std::string_view {
    const std::size_t column = roles[r];
    return column < row.cells.size() ? row.cells[column] : std::string_view{};
  };

  std::string_view title = chars::trim(cell(Title));
  // A title taken from the URL's host is lower-cased once it is cut.
  const bool from_host = title.empty();
  if (from_host) title = url_host_text(cell(Url)).value_or(std::string_view{});

  // Tested before the field count, so an archived row with too many fields is skipped instead of
  // failing the whole import.
  const std::string_view archived = chars::trim(cell(Archived));
  if (archived == "1" || chars::equals_lower(archived, "yes") ||
      chars::equals_lower(archived, "true")) {
    if (!from_host) return skip(out, title, SkipReason::Archived, budget);
    // Cut before lower-casing to keep the copy short; skip() cuts to the same length again, which
    // changes nothing.
    return skip(out, chars::ascii_lower(chars::first(title, kMaxTitleChars)), SkipReason::Archived,
                budget);
  }
  const std::string_view fields = cell(Fields);
  // Lines are one more than line feeds, so a count below the limit means at most kMaxEntryFields
  // lines. Lines without a colon count too.
  if (static_cast<std::size_t>(std::count(fields.begin(), fields.end(), '\n')) >= kMaxEntryFields) {
    return false;
  }

  // A type of `note` wins even over a password. Otherwise a username or password makes a login,
  // and only a row with neither but with notes becomes a secure note.
  SecretKind kind = SecretKind::Login;
  if (chars::equals_lower(chars::trim(cell(Type)), "note")) {
    kind = SecretKind::SecureNote;
  } else if (!cell(Password).empty() || !cell(Username).empty()) {
    kind = SecretKind::Login;
  } else if (!chars::trim(cell(Notes)).empty()) {
    kind = SecretKind::SecureNote;
  }

  Builder b(title, kind, budget);
  // Lower-casing keeps the length, so what the Builder charged for the title still holds.
  if (from_host) chars::lower_in_place(b.draft().title);
  // Goes in before the fields cell, so a line there that slugs to `username` with another value
  // becomes `username_2`.
  b.field("username", FieldKind::Text, std::nullopt, cell(Username));
  b.set_value(cell(Password));
  b.otp(cell(Otp));
  split_each(cell(Url), url_separator, [&](std::string_view piece) { b.url(piece); });
  b.folder(folder_name(cell(Folder)));
  split_each(cell(Tags), ";,", [&](std::string_view piece) {
    if (auto tag = sanitize_tag(piece)) b.add_tag(std::move(*tag));
  });
  split_each(fields, "\n", [&](std::string_view line) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::string_view key = field_key(line);
    if (key.empty()) return;
    // A key is only found where there is a colon, so this find cannot fail.
    b.field(slugify(key), FieldKind::Password, key, chars::trim(line.substr(line.find(':') + 1)));
  });
  b.note(cell(Notes));
  // The Builder's charges are not checked one by one. A spent budget stays spent, so keep()
  // returns false for a failure anywhere in the row.
  return keep(out, std::move(b).finish(), budget);
}

}  // namespace

ImportError csv_err(const CsvError& error) {
  // Comes first because the splitter sets a line for this error too, and it would otherwise read
  // as malformed.
  if (error.too_large) return ImportError{ImportError::Kind::TooLarge, {}};
  if (error.line)
    return ImportError::malformed("invalid CSV at line " + std::to_string(*error.line));
  return ImportError::malformed("invalid CSV");
}

std::expected<Drafts, ImportError> read(std::string_view bytes, Format format) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  const std::string_view url_separator = format == Format::BitwardenCsv ? "," : "\n";

  CsvSplitter splitter(bytes);
  auto header = splitter.next();
  if (!header) return std::unexpected(csv_err(header.error()));
  RoleMap roles;
  roles.fill(kNoColumn);
  if (*header) {
    if (!valid_record(**header)) return std::unexpected(csv_err(CsvError{(*header)->line}));
    roles = role_map(**header);
  }
  bool any = false;
  for (std::size_t column : roles)
    any = any || column != kNoColumn;
  // An entry's value comes from its password or else its note, so without both columns each row
  // would end up skipped. An empty file has no header and fails here as well.
  if (!any || (roles[Password] == kNoColumn && roles[Notes] == kNoColumn)) {
    return std::unexpected(ImportError::malformed("CSV has no password or notes column"));
  }

  Drafts out;
  Budget budget(bytes.size());
  while (true) {
    auto row = splitter.next();
    if (!row) return std::unexpected(csv_err(row.error()));
    if (!*row) break;
    if (!valid_record(**row)) return std::unexpected(csv_err(CsvError{(*row)->line}));
    // Skipped rows count too. Exactly kMaxEntries rows pass; one more fails before it is read.
    if (out.items.size() + out.skipped.size() == kMaxEntries ||
        !read_row(**row, roles, url_separator, out, budget)) {
      return std::unexpected(ImportError{ImportError::Kind::TooLarge, {}});
    }
  }
  return out;
}

}  // namespace tovrik_import::csv_import
