/*
 * Turns the text of an unencrypted Bitwarden JSON export into drafts and skipped entries. The
 * parse is charged to a budget first, then the root, the counts and the folder list are checked,
 * and only then is an entry read. For an entry, a Builder takes what the section reader for its
 * kind finds, then the custom fields, then the note, and its finished result goes to the Drafts.
 * The readers pass views of the document's text, so the input bytes and the document must stay
 * alive until the last entry is done. One Budget is shared by all these steps, and spending it
 * refuses the whole file as too large.
 */
#include <string>

#include "chars.hpp"
#include "json_members.hpp"
#include "tovrik_import/builder.hpp"
#include "tovrik_import/limits.hpp"
#include "tovrik_import/names.hpp"
#include "tovrik_import/readers.hpp"
#include "tovrik_proto/json/reader.hpp"
#include "tovrik_proto/seeded_hash.hpp"

namespace tovrik_import {
namespace {

using json_members::member;
using json_members::string_member;
using tovrik_proto::json::Type;
using tovrik_proto::json::Value;

// A key's string value, or the empty text.
std::string_view text(const std::optional<Value>& section, std::string_view key) {
  // An absent section reads like one whose members are all missing, so the section readers need no
  // test of their own before most calls.
  if (!section) return {};
  return string_member(*section, key).value_or(std::string_view{});
}

std::optional<std::uint64_t> uint_member(const Value& object, std::string_view key) {
  auto v = member(object, key);
  // A number written as text, such as "2", gives none: uint() is read only once the type is known
  // to be UInt.
  if (!v || v->type() != Type::UInt) return std::nullopt;
  return v->uint();
}

// Only a test: callers that find a text not blank go on to use it untrimmed.
bool blank(std::string_view s) {
  return chars::trim(s).empty();
}

SecretKind kind_of(std::optional<std::uint64_t> type) {
  // A missing type counts as 0 and becomes Generic together with unknown codes, so such an entry
  // is still read for its custom fields and note.
  switch (type.value_or(0)) {
    case 1:
      return SecretKind::Login;
    case 2:
      return SecretKind::SecureNote;
    case 3:
      return SecretKind::CreditCard;
    case 4:
      return SecretKind::Identity;
    case 5:
      return SecretKind::SshKey;
    default:
      return SecretKind::Generic;
  }
}

// Parts that are strings and not blank, joined by `separator`: sized first,
// so that each part is written once into a block of the joined size.
SecretString join_present(const std::optional<Value>& section,
                          std::initializer_list<std::string_view> keys,
                          std::string_view separator) {
  // With " " as separator, "Ann", a blank part and "Lee" give 3 + 1 + 3 = 7 bytes. Both loops must
  // drop the same parts and place separators alike, or the reserved size no longer fits the text.
  std::size_t bytes = 0;
  for (std::string_view key : keys) {
    const std::string_view part = text(section, key);
    if (!blank(part)) bytes += (bytes > 0 ? separator.size() : 0) + part.size();
  }
  SecretString out;
  out.reserve(bytes);
  for (std::string_view key : keys) {
    const std::string_view part = text(section, key);
    if (blank(part)) continue;
    if (!out.empty()) out.append(separator);
    out.append(part);
  }
  return out;
}

void read_login(const std::optional<Value>& s, Builder& b) {
  b.field("username", FieldKind::Text, std::nullopt, text(s, "username"));
  b.set_value(text(s, "password"));
  b.otp(text(s, "totp"));
  // The calls above accept an absent section; from here on it is dereferenced.
  if (!s) return;
  const auto uris = member(*s, "uris");
  if (!uris || !uris->is_array()) return;
  for (std::uint32_t i = 0; i < uris->size(); ++i) {
    // An element without a string "uri" is passed over, and the rest keep their order.
    if (auto uri = string_member(uris->element(i), "uri")) b.url(*uri);
  }
}

// The last two characters, not bytes: years are digits in practice.
std::string_view last_two_chars(std::string_view text) {
  // The first pass counts code points, the second drops them from the front until two are left:
  // "2027" counts 4 and becomes "27", while "7" stays whole.
  std::size_t count = 0;
  for (std::string_view t = text; !t.empty(); ++count)
    t.remove_prefix(tovrik_proto::text::first_code_point(t).length);
  for (; count > 2; --count)
    text.remove_prefix(tovrik_proto::text::first_code_point(text).length);
  return text;
}

void read_card(const std::optional<Value>& s, Builder& b) {
  b.set_value(text(s, "number"));
  b.field("cardholder", FieldKind::Text, std::nullopt, text(s, "cardholderName"));
  b.field("cvv", FieldKind::Password, std::nullopt, text(s, "code"));
  if (s) {
    const auto month = string_member(*s, "expMonth");
    const auto year = string_member(*s, "expYear");
    if (month && year) {
      // Built in wiping storage (the expiry is card data), in a block of its size.
      SecretString expiry;
      const std::string_view mm = chars::trim(*month);
      const std::string_view yy = last_two_chars(chars::trim(*year));
      // Month "3" and year "2027" give a pad of 1 and a block of 1 + 1 + 1 + 2 = 5 bytes, filled
      // as "03/27".
      const std::size_t pad = mm.size() < 2 ? 2 - mm.size() : 0;
      expiry.reserve(pad + mm.size() + 1 + yy.size());
      for (std::size_t i = 0; i < pad; ++i)
        expiry.push_back('0');
      expiry.append(mm);
      expiry.push_back('/');
      expiry.append(yy);
      b.field("expiration", FieldKind::Text, std::nullopt, expiry.view());
    }
  }
  b.field("card_type", FieldKind::Text, "Brand", text(s, "brand"));
}

void read_identity(const std::optional<Value>& s, std::string_view title, Builder& b) {
  const SecretString name = join_present(s, {"firstName", "middleName", "lastName"}, " ");
  b.set_value(name.view());
  b.field("email", FieldKind::Text, std::nullopt, text(s, "email"));
  b.field("phone", FieldKind::Text, std::nullopt, text(s, "phone"));
  const SecretString address = join_present(
      s, {"address1", "address2", "address3", "city", "state", "postalCode", "country"}, ", ");
  b.field("address", FieldKind::Note, std::nullopt, address.view());
  b.field("username", FieldKind::Text, std::nullopt, text(s, "username"));
  b.field("company", FieldKind::Text, "Company", text(s, "company"));
  b.field("ssn", FieldKind::Password, "Social security number", text(s, "ssn"));
  b.field("passport_number", FieldKind::Password, "Passport number", text(s, "passportNumber"));
  b.field("license_number", FieldKind::Password, "License number", text(s, "licenseNumber"));
  // The title is offered after the joined name, which is empty when all three name parts are blank
  // or absent.
  b.set_value(title);
}

void read_ssh_key(const std::optional<Value>& s, Builder& b) {
  b.set_value(text(s, "privateKey"));
  b.field("public_key", FieldKind::Text, std::nullopt, text(s, "publicKey"));
  b.field("fingerprint", FieldKind::Text, "Fingerprint", text(s, "keyFingerprint"));
}

// Must run after the section reader, because it looks at whether the draft already has a value.
void read_custom_fields(const Value& entry, bool is_login, Builder& b) {
  const auto fields = member(entry, "fields");
  if (!fields || !fields->is_array()) return;
  for (std::uint32_t i = 0; i < fields->size(); ++i) {
    const Value f = fields->element(i);
    if (!f.is_object() || f.size() == 0) continue;
    // A field without a numeric type is treated as type 0 and kept as text.
    const std::uint64_t type = uint_member(f, "type").value_or(0);
    if (type == 3) continue;  // a linked field holds no value of its own
    const auto name = string_member(f, "name");
    // The fallback serves as both the label and the source of the slug, so an unnamed field still
    // gets a name.
    const std::string_view label = (name && !blank(*name)) ? *name : std::string_view("field");
    const std::string_view value = string_member(f, "value").value_or(std::string_view{});
    if (type == 1) {
      // Outside logins, a type 1 field fills a missing main value and is then not added as a field
      // too. A login without a password keeps such fields as password fields instead.
      if (!is_login && !b.draft().value) {
        b.set_value(value);
        continue;
      }
      b.field(slugify(label), FieldKind::Password, label, value);
    } else {
      b.field(slugify(label), FieldKind::Text, label, value);
    }
  }
}

// Each folder's name as drafts keep it, by the folder's id: made once, however
// many entries are in the folder.
using Folders = tovrik_proto::SeededMap<std::string_view, std::optional<std::string>>;

// False when the budget is spent.
bool read_entry(const Value& entry, const Folders& folders, Drafts& out, Budget& budget) {
  const std::string_view title = string_member(entry, "name").value_or(std::string_view{});
  // A null date means the entry is live; any other value, whatever its type, marks it as deleted.
  if (const auto deleted = member(entry, "deletedDate"); deleted && !deleted->is_null()) {
    return skip(out, title, SkipReason::Archived, budget);
  }
  const auto type = uint_member(entry, "type");
  const SecretKind kind = kind_of(type);
  Builder b(title, kind, budget);
  if (const auto folder_id = string_member(entry, "folderId")) {
    // An id that is not in the folder list leaves the draft without a folder.
    if (const auto it = folders.find(*folder_id); it != folders.end()) b.folder(it->second);
  }
  // A section that is null or not an object counts as absent, so the readers look up members in
  // objects only.
  auto section = [&](std::string_view key) -> std::optional<Value> {
    auto v = member(entry, key);
    if (v && v->is_object()) return v;
    return std::nullopt;
  };
  switch (kind) {
    case SecretKind::Login:
      read_login(section("login"), b);
      break;
    case SecretKind::CreditCard:
      read_card(section("card"), b);
      break;
    case SecretKind::Identity:
      read_identity(section("identity"), title, b);
      break;
    case SecretKind::SshKey:
      read_ssh_key(section("sshKey"), b);
      break;
    // Secure notes and generic entries have no section of their own here; the custom fields and
    // the note below supply their content.
    default:
      break;
  }
  read_custom_fields(entry, kind == SecretKind::Login, b);
  b.note(string_member(entry, "notes").value_or(std::string_view{}));
  // Finishing consumes the builder, so this has to be its last use.
  return keep(out, std::move(b).finish(), budget);
}

// The entries and each entry's custom fields, checked before any draft is made.
bool within_counts(const Value& items) {
  // The limits are inclusive: 4,096 custom fields in an entry pass, and one more refuses the whole
  // file. Deleted entries count as well.
  if (items.size() > kMaxEntries) return false;
  for (std::uint32_t i = 0; i < items.size(); ++i) {
    const auto fields = member(items.element(i), "fields");
    if (fields && fields->is_array() && fields->size() > kMaxEntryFields) return false;
  }
  return true;
}

ImportError too_large() {
  return ImportError{ImportError::Kind::TooLarge, {}};
}

ImportError no_items() {
  return ImportError::malformed("Bitwarden export has no items");
}

}  // namespace

std::expected<Drafts, ImportError> read_bitwarden_json(std::string_view bytes) {
  // JSON text may not start with a byte order mark for this parse, so it is dropped first; error
  // positions are counted from after it.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  Budget budget(bytes.size());
  if (auto sized = charge_json(bytes, budget); !sized) return std::unexpected(sized.error());
  // The bytes outlive the document: no second copy of the file.
  tovrik_proto::json::StreamReader reader(bytes, tovrik_proto::json::StreamReader::Source::Borrow);
  auto doc = std::move(reader).parse_document();
  if (!doc) {
    return std::unexpected(
        ImportError::malformed("invalid JSON at line " + std::to_string(doc.error().position.line) +
                               " column " + std::to_string(doc.error().position.column)));
  }
  const Value root = doc->root();
  if (!root.is_object() || root.size() == 0) return std::unexpected(no_items());
  // Tested before "items", so that an encrypted export is reported as encrypted whatever else it
  // holds. Only the boolean true counts.
  if (const auto encrypted = member(root, "encrypted");
      encrypted && encrypted->type() == Type::Bool && encrypted->boolean()) {
    return std::unexpected(ImportError{ImportError::Kind::Encrypted, {}});
  }
  const auto items = member(root, "items");
  if (!items || !items->is_array()) return std::unexpected(no_items());
  if (!within_counts(*items)) return std::unexpected(too_large());

  // The keys are views of the ids in the document, so the map must not outlive it.
  Folders folders;
  if (const auto list = member(root, "folders"); list && list->is_array()) {
    for (std::uint32_t i = 0; i < list->size(); ++i) {
      const Value folder = list->element(i);
      const auto id = string_member(folder, "id");
      const auto name = string_member(folder, "name");
      if (!id || !name) continue;
      // A node of the map with its place in the bucket list, and the name.
      constexpr std::size_t kFolderBytes =
          sizeof(Folders::value_type) + 2 * sizeof(void*) + sizeof(std::size_t);
      std::optional<std::string> kept = folder_name(*name);
      // Charged for each usable list element before it is stored, so a repeated id is charged
      // again although it takes no new node.
      if (!budget.charge(block_bytes(kFolderBytes) + sizeof(void*) + heap_bytes(kept))) {
        return std::unexpected(too_large());
      }
      // When an id occurs twice, the later name replaces the earlier one.
      folders[*id] = std::move(kept);
    }
  }

  Drafts out;
  // Room for every entry at once, bounded by the count check above; entries that are skipped leave
  // their places unused.
  out.items.reserve(items->size());
  if (!budget.charge(growth_bytes(out.items, 0))) return std::unexpected(too_large());
  for (std::uint32_t i = 0; i < items->size(); ++i) {
    // A spent budget drops the drafts made so far: the caller gets the error and no partial
    // result.
    if (!read_entry(items->element(i), folders, out, budget)) return std::unexpected(too_large());
  }
  // Drafts own their texts, so they stay valid once the document and the folder map are gone.
  return out;
}

}  // namespace tovrik_import
