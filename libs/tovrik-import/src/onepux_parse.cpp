/*
 * Turns export.data JSON, taken out of an archive or passed in as text, into Drafts. Both entry
 * points go through map_text, which charges the budget before it parses, and then map_document,
 * which checks the counts before walking accounts, vaults and items. read_item fills one Builder
 * for each item it keeps, and its calls run in a set order because the first non-empty value given
 * to the Builder stays. A spent budget or a count over its limit ends the import with TooLarge and
 * no partial result.
 */
#include <string>
#include <vector>

#include "chars.hpp"
#include "json_members.hpp"
#include "tovrik_import/builder.hpp"
#include "tovrik_import/limits.hpp"
#include "tovrik_import/names.hpp"
#include "tovrik_import/onepux.hpp"
#include "tovrik_import/zipread.hpp"
#include "tovrik_proto/json/reader.hpp"

namespace tovrik_import::onepux {
namespace {

using json_members::string_member;
using json_members::typed_member;
using tovrik_proto::json::Document;
using tovrik_proto::json::Type;
using tovrik_proto::json::Value;

// An absent object, an absent member and a member of the wrong type all read as empty text, so
// callers can chain lookups without checks of their own. The view points into the document's text
// and is good only while that lasts.
std::string_view text_of(const std::optional<Value>& object, std::string_view key) {
  if (!object) return {};
  return string_member(*object, key).value_or(std::string_view{});
}

// Takes and returns an optional so that lookups chain: a missing "details" makes every lookup
// below it come back empty too.
std::optional<Value> object_member(const std::optional<Value>& object, std::string_view key) {
  if (!object) return std::nullopt;
  return typed_member(*object, key, Type::Object);
}

std::optional<Value> array_member(const std::optional<Value>& object, std::string_view key) {
  if (!object) return std::nullopt;
  return typed_member(*object, key, Type::Array);
}

// Totp and SshKey values never get here, since read_section_fields deals with both before it asks
// for a kind. An address becomes a Note, and whatever has no case of its own becomes Text.
FieldKind field_kind(SectionValue::Kind kind) {
  switch (kind) {
    case SectionValue::Kind::Concealed:
      return FieldKind::Password;
    case SectionValue::Kind::Url:
      return FieldKind::Url;
    case SectionValue::Kind::Address:
      return FieldKind::Note;
    default:
      return FieldKind::Text;
  }
}

// The match is exact and case-sensitive. An item without a readable state gives empty text here
// and is imported.
bool is_set_aside(std::string_view state) {
  return state == "archived" || state == "deleted" || state == "trashed";
}

// Runs before the other sources of a value in read_item, so a non-empty password found here wins
// over details.password and over the section fields.
void read_login_fields(const std::optional<Value>& details, Builder& b) {
  const auto fields = array_member(details, "loginFields");
  if (!fields) return;
  for (std::uint32_t i = 0; i < fields->size(); ++i) {
    const std::optional<Value> f = fields->element(i);
    const std::string_view text = text_of(f, "value");
    // An absent designation compares unequal to both names below, so such a field takes the last
    // branch and is kept under its own name.
    const auto designation = string_member(*f, "designation");
    if (designation == "username") {
      b.field("username", FieldKind::Text, std::nullopt, text);
    } else if (designation == "password") {
      b.set_value(text);  // a later password field, or an empty one, is dropped
    } else {
      // A missing or empty name falls back to "field", so the slug and the label are never made
      // from nothing.
      const auto name = string_member(*f, "name");
      const std::string_view label = (name && !name->empty()) ? *name : std::string_view("field");
      const auto type = string_member(*f, "fieldType");
      const FieldKind kind = type == "P"   ? FieldKind::Password
                             : type == "U" ? FieldKind::Url
                                           : FieldKind::Text;
      b.field(slugify(label), kind, label, text);
    }
  }
}

// Calls `visit(id, title, value)` for each section field, in order, whose
// value can be read; `wanted(id)` decides first whether to read it at all.
template <typename Wanted, typename Visit>
void each_section_field(const std::optional<Value>& details, Wanted wanted, Visit visit) {
  // A section without a "fields" array is passed over, and so is a field whose value is not an
  // object or can't be decoded. When visit returns false the whole walk ends, not just the current
  // section. The decoded value is handed over as a mutable object, so a visitor may move it out.
  const auto sections = array_member(details, "sections");
  if (!sections) return;
  for (std::uint32_t s = 0; s < sections->size(); ++s) {
    const auto fields = array_member(sections->element(s), "fields");
    if (!fields) continue;
    for (std::uint32_t i = 0; i < fields->size(); ++i) {
      const std::optional<Value> f = fields->element(i);
      const std::string_view id = text_of(f, "id");
      if (!wanted(id)) continue;
      const auto value = object_member(f, "value");
      if (!value) continue;
      std::optional<SectionValue> decoded = section_value(*value);
      if (!decoded) continue;
      if (!visit(id, text_of(f, "title"), *decoded)) return;
    }
  }
}

// Two passes over the fields rather than a list of them: an item may hold
// far more fields than a draft keeps.
void read_section_fields(std::string_view category, std::string_view title,
                         const std::optional<Value>& details, Builder& b) {
  // First pass: only ids whose role is Value are decoded, and the walk stops at the first readable
  // one. It has to come before the second pass, where a concealed field without a role may become
  // the value if none is set yet.
  each_section_field(
      details,
      [&](std::string_view id) { return role(category, id).kind == SectionRole::Kind::Value; },
      [&](std::string_view, std::string_view, const SectionValue& v) {
        b.set_value(v.text());
        return false;
      });

  // Taken from the draft rather than from the category again; it decides below whether a loose
  // concealed field may become the value and whether names are joined.
  const SecretKind kind = b.draft().kind;
  // The names are kept as they are: a value put together lasts one visit
  // unless it moves here.
  std::optional<SectionValue> first_name;
  std::optional<SectionValue> last_name;
  // Visitor of the second pass. It always returns true, so every remaining field is seen. The
  // label falls back to the field's id when the title is empty.
  auto rest = [&](std::string_view id, std::string_view field_title, SectionValue& v) {
    const std::string_view label = field_title.empty() ? id : field_title;
    const SectionRole r = role(category, id);
    const std::string_view text = v.text();
    // The decoded kind goes before the role: a one-time password goes to otp whatever its id is
    // mapped to.
    if (v.kind == SectionValue::Kind::Totp) {
      b.otp(text);
      return true;
    }
    // The private key is offered as the item's value, which changes nothing if one is already set;
    // the public key is added as a field either way.
    if (v.kind == SectionValue::Kind::SshKey) {
      b.set_value(text);
      b.field("public_key", FieldKind::Text, std::nullopt, v.public_key);
      return true;
    }
    switch (r.kind) {
      case SectionRole::Kind::Field:
        b.field(r.field_name, field_kind(v.kind), label, text);
        break;
      case SectionRole::Kind::Url:
        b.url(text);
        break;
      case SectionRole::Kind::FirstName:
        // Moved, not viewed, because the decoded value ends with this visit while the names are
        // joined after the walk. If the id occurs again, the later name replaces this one.
        first_name = std::move(v);
        break;
      case SectionRole::Kind::LastName:
        last_name = std::move(v);
        break;
      // The filter of the second pass leaves these ids out; the first pass has dealt with them.
      case SectionRole::Kind::Value:
        break;
      case SectionRole::Kind::Unassigned:
        if (v.kind == SectionValue::Kind::Url) {
          // A URL with no assigned role joins the item's URLs instead of becoming a named field.
          b.url(text);
        } else if (v.kind == SectionValue::Kind::Concealed && !b.draft().value &&
                   kind != SecretKind::Login && kind != SecretKind::Identity) {
          // The first loose concealed field becomes the value only when nothing else has supplied
          // one. Logins and identities are left out: a login keeps the field as an extra password
          // field, and an identity takes its value from the names below.
          b.set_value(text);
        } else {
          b.field(slugify(label), field_kind(v.kind), label, text);
        }
        break;
    }
    return true;
  };
  // The visitor is passed by value, but it captures by reference, so the copy still writes to
  // first_name and last_name here.
  each_section_field(
      details,
      [&](std::string_view id) { return role(category, id).kind != SectionRole::Kind::Value; },
      rest);

  if (kind == SecretKind::Identity) {
    if (first_name && last_name) {
      // Written once into a block of its size.
      SecretString full_name;
      // First name, one space, last name: "Ann" and "Lee" reserve 3 + 1 + 3 = 7 bytes, so the
      // appends need no second block.
      full_name.reserve(first_name->text().size() + 1 + last_name->text().size());
      full_name.append(first_name->text());
      full_name.push_back(' ');
      full_name.append(last_name->text());
      b.set_value(full_name.view());
    } else if (first_name || last_name) {
      b.set_value((first_name ? first_name : last_name)->text());
    }
    // The title is the last resort: it is dropped when a name or an earlier source has already set
    // the value.
    b.set_value(title);
  }
}

// False when the budget is spent.
bool read_item(const Value& item, const std::optional<std::string>& folder, Drafts& out,
               Budget& budget) {
  // Wrapped in an optional only to suit the lookup helpers. An element that is not an object reads
  // as one with no members.
  const std::optional<Value> it = item;
  const auto overview = object_member(it, "overview");
  const auto details = object_member(it, "details");
  const std::string_view title = text_of(overview, "title");
  // Checked before the category, so an archived item of an unsupported category is reported as
  // Archived.
  if (is_set_aside(text_of(it, "state"))) return skip(out, title, SkipReason::Archived, budget);
  const std::string_view category = text_of(it, "categoryUuid");
  // A missing category reads as empty text, which kind_of maps to Generic; only a category it
  // refuses is skipped as Unsupported.
  const auto kind = kind_of(category);
  if (!kind) return skip(out, title, SkipReason::Unsupported, budget);

  Builder b(title, *kind, budget);
  b.folder(folder);
  if (const auto tags = array_member(overview, "tags")) {
    for (std::uint32_t i = 0; i < tags->size(); ++i) {
      const Value tag = tags->element(i);
      if (!tag.is_string()) continue;
      if (auto clean = sanitize_tag(tag.str())) b.add_tag(std::move(*clean));
    }
  }
  b.url(text_of(overview, "url"));
  if (const auto urls = array_member(overview, "urls")) {
    for (std::uint32_t i = 0; i < urls->size(); ++i)
      b.url(text_of(urls->element(i), "url"));
  }
  read_login_fields(details, b);
  // Must stay between the login fields and the section fields: it fills in when no login password
  // was found, and goes before any value found in a section.
  b.set_value(text_of(details, "password"));
  read_section_fields(category, title, details, b);
  b.note(text_of(details, "notesPlain"));
  return keep(out, std::move(b).finish(), budget);
}

ImportError too_large() {
  return ImportError{ImportError::Kind::TooLarge, {}};
}

// The item lists of every vault that the mapping reads, in document order.
template <typename Visit>
void each_item_list(const Value& accounts, Visit visit) {
  // Accounts must be an array. Vaults or items of the wrong type are passed over without an error.
  // The walk can't be stopped from inside, so visitors that want to stop keep a flag and do
  // nothing on later calls.
  for (std::uint32_t a = 0; a < accounts.size(); ++a) {
    const auto vaults = typed_member(accounts.element(a), "vaults", Type::Array);
    if (!vaults) continue;
    for (std::uint32_t v = 0; v < vaults->size(); ++v) {
      const Value vault = vaults->element(v);
      if (const auto items = typed_member(vault, "items", Type::Array)) visit(vault, *items);
    }
  }
}

// Every count the mapping would walk, checked before any draft is made.
bool within_counts(const Value& accounts) {
  // Entries add up over all vaults, and include items that read_item would later skip. Fields are
  // counted per item, login fields and section fields together, while sections have a limit of
  // their own. A count equal to its limit still passes.
  std::size_t entries = 0;
  bool within = true;
  each_item_list(accounts, [&](const Value&, const Value& items) {
    entries += items.size();
    if (entries > kMaxEntries) within = false;
    for (std::uint32_t i = 0; within && i < items.size(); ++i) {
      const auto details = object_member(items.element(i), "details");
      std::size_t fields = 0;
      if (const auto login = array_member(details, "loginFields")) fields += login->size();
      const auto sections = array_member(details, "sections");
      if (sections && sections->size() > kMaxSections) within = false;
      for (std::uint32_t s = 0; within && sections && s < sections->size(); ++s) {
        if (const auto f = array_member(sections->element(s), "fields")) fields += f->size();
      }
      if (fields > kMaxEntryFields) within = false;
    }
  });
  return within;
}

// Only a missing "accounts" array is malformed; accounts without vaults or items give empty
// Drafts.
std::expected<Drafts, ImportError> map_document(const Value& root, Budget& budget) {
  const auto accounts = typed_member(root, "accounts", Type::Array);
  if (!accounts) return std::unexpected(ImportError::malformed("export.data has no accounts"));
  if (!within_counts(*accounts)) return std::unexpected(too_large());
  Drafts out;
  bool within = true;
  each_item_list(*accounts, [&](const Value& vault, const Value& items) {
    // The vault's name goes to every item in it: made into a folder once.
    std::optional<std::string> folder;
    if (const auto attrs = typed_member(vault, "attrs", Type::Object)) {
      if (const auto name = string_member(*attrs, "name")) folder = folder_name(*name);
    }
    // Once read_item reports a spent budget, no further item is read in this vault or in later
    // ones, and the drafts made so far are discarded below.
    for (std::uint32_t i = 0; within && i < items.size(); ++i)
      within = read_item(items.element(i), folder, out, budget);
  });
  if (!within) return std::unexpected(too_large());
  return out;
}

std::expected<Drafts, ImportError> map_text(std::string_view text, Budget& budget) {
  // The charge comes from a scan of the raw text, so a text whose parse would cost too much is
  // refused before the reader allocates anything.
  if (auto sized = charge_json(text, budget); !sized) return std::unexpected(sized.error());
  // The document reads the text in place.
  const auto doc =
      tovrik_proto::json::StreamReader(text, tovrik_proto::json::StreamReader::Source::Borrow)
          .parse_document();
  if (!doc) {
    return std::unexpected(
        ImportError::malformed("invalid JSON at line " + std::to_string(doc.error().position.line) +
                               " column " + std::to_string(doc.error().position.column)));
  }
  return map_document(doc->root(), budget);
}

}  // namespace

std::expected<Drafts, ImportError> parse(std::string_view bytes) {
  const auto member = zipread::read_member(bytes, "export.data");
  if (!member) return std::unexpected(member.error());
  // The budget starts from the size of the archive and is then told the size of the unpacked
  // member, before any charge is made.
  Budget budget(bytes.size());
  budget.read_more(member->size());
  // The member is wiped and released once the drafts, which hold their own
  // copies, are made.
  auto drafts = map_text(member->view(), budget);
  if (drafts) drafts->inflated = member->size();
  return drafts;
}

// For text that is already unpacked: there is no archive step, and inflated is not set here.
std::expected<Drafts, ImportError> parse_export_data(std::string_view text) {
  Budget budget(text.size());
  return map_text(text, budget);
}

}  // namespace tovrik_import::onepux
