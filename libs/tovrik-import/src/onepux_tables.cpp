/*
 * Holds the fixed mapping from categories and field ids to kinds and roles, and decodes the typed
 * value of a section field. section_value picks one key of the value object and hands its content
 * to the decoder for that key. Text the document holds as it stands is passed on as a view, while
 * dates, expiry months and joined addresses are built in wiped memory. Input that is empty, out of
 * range or of the wrong type gives nullopt, which the caller takes as no value.
 */
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "chars.hpp"
#include "json_members.hpp"
#include "tovrik_import/onepux.hpp"

namespace tovrik_import::onepux {
namespace {

using json_members::member;
using json_members::string_member;
using json_members::typed_member;
using tovrik_proto::json::Type;
using tovrik_proto::json::Value;

// Both bounds are inclusive. They keep the year within four digits and the calendar arithmetic in
// utc_date far from overflow.
constexpr std::int64_t kFirstDate = -377'705'116'800;  // -9999-01-01
constexpr std::int64_t kLastDate = 253'402'300'799;    // 9999-12-31 23:59:59
constexpr std::int64_t kSecondsPerDay = 86'400;

struct RoleRow {
  std::string_view category;
  std::string_view id;
  SectionRole role;
};

constexpr SectionRole value_role{SectionRole::Kind::Value, {}};
constexpr SectionRole url_role{SectionRole::Kind::Url, {}};
constexpr SectionRole field_role(std::string_view name) {
  return {SectionRole::Kind::Field, name};
}

// Keyed by category and id together, because an id can change its role: "password" is the value in
// 102 and 110 but a plain field in 109. Several ids may share one field name, as the four phone
// ids of 004 do. No pair occurs twice; if one did, role would use the earlier row.
constexpr std::array kRoles = {
    RoleRow{"002", "ccnum", value_role},
    RoleRow{"002", "cvv", field_role("cvv")},
    RoleRow{"002", "pin", field_role("pin")},
    RoleRow{"002", "type", field_role("card_type")},
    RoleRow{"002", "expiry", field_role("expiration")},
    RoleRow{"002", "cardholder", field_role("cardholder")},
    RoleRow{"004", "firstname", {SectionRole::Kind::FirstName, {}}},
    RoleRow{"004", "lastname", {SectionRole::Kind::LastName, {}}},
    RoleRow{"004", "email", field_role("email")},
    RoleRow{"004", "address", field_role("address")},
    RoleRow{"004", "defphone", field_role("phone")},
    RoleRow{"004", "cellphone", field_role("phone")},
    RoleRow{"004", "homephone", field_role("phone")},
    RoleRow{"004", "busphone", field_role("phone")},
    RoleRow{"100", "reg_code", value_role},
    RoleRow{"100", "reg_email", field_role("email")},
    RoleRow{"102", "password", value_role},
    RoleRow{"102", "hostname", field_role("host")},
    RoleRow{"102", "database", field_role("database")},
    RoleRow{"102", "username", field_role("username")},
    RoleRow{"102", "port", field_role("port")},
    RoleRow{"109", "wireless_password", value_role},
    RoleRow{"109", "password", field_role("base_station_password")},
    RoleRow{"109", "network_name", field_role("ssid")},
    RoleRow{"109", "wireless_security", field_role("security")},
    RoleRow{"110", "password", value_role},
    RoleRow{"110", "username", field_role("username")},
    RoleRow{"110", "url", url_role},
    RoleRow{"111", "pop_password", value_role},
    RoleRow{"111", "pop_username", field_role("username")},
    RoleRow{"111", "pop_server", field_role("host")},
    RoleRow{"111", "pop_port", field_role("port")},
    RoleRow{"112", "credential", value_role},
    RoleRow{"112", "hostname", field_role("host")},
    RoleRow{"112", "username", field_role("username")},
};

// The reader keeps unsigned and negative integers as separate types. An unsigned number above
// INT64_MAX is refused, since the cast would not keep its value.
std::optional<std::int64_t> integer(const Value& v) {
  if (v.type() == Type::UInt) {
    if (v.uint() > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<std::int64_t>(v.uint());
  }
  if (v.type() == Type::NegInt) return v.neg_int();
  return std::nullopt;
}

// Formats into a stack buffer that is wiped after the copy: dates and expiry
// months are values of the export too.
template <class... Args>
SecretString wiped_format(fmt::format_string<Args...> format, Args&&... args) {
  // The longest text made here is a date with a negative year, such as -9999-01-01, at 11 bytes.
  char buffer[32];
  const auto written =
      fmt::format_to_n(buffer, sizeof buffer, format, std::forward<Args>(args)...).size;
  // format_to_n reports the full length even when it had to cut the output, so the length is
  // capped at the buffer's size before the copy.
  SecretString out(std::string_view(buffer, std::min(written, sizeof buffer)));
  // explicit_bzero rather than memset, which the optimizer may drop for a buffer that is not read
  // again. It must follow the copy above.
  explicit_bzero(buffer, sizeof buffer);
  return out;
}

// The UTC date of seconds since 1970 as YYYY-MM-DD, for years -9999 to 9999.
std::optional<SecretString> utc_date(std::int64_t seconds) {
  if (seconds < kFirstDate || seconds > kLastDate) return std::nullopt;
  // Days to a civil date in the proleptic Gregorian calendar (H. Hinnant's
  // civil_from_days), with floor division for dates before 1970.
  std::int64_t z = seconds / kSecondsPerDay - (seconds % kSecondsPerDay < 0 ? 1 : 0);
  // Moves day 0 to 0000-03-01. With years starting in March, the leap day falls at the end of the
  // year. Example: 1709164800 is day 19782, which becomes 739250 here.
  z += 719'468;
  // An era is 400 years, or 146097 days. Negative z is shifted first so that the division rounds
  // down and doe stays within 0 to 146096. In the example era is 5 and doe is 8765.
  const std::int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
  const std::int64_t doe = z - era * 146'097;
  // The terms take out the leap days before the division by 365: (8765 - 6 + 0 - 0) / 365 gives
  // year 23 of the era.
  const std::int64_t yoe = (doe - doe / 1'460 + doe / 36'524 - doe / 146'096) / 365;
  // Day of the year counted from 1 March, starting at 0: 8765 - (8395 + 5 - 0) = 365, the last day
  // of a leap year.
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Month counted from March as 0. The example gives (1825 + 2) / 153 = 11, then day 365 - 337 + 1
  // = 29 and month 11 - 9 = 2.
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the March year that began before them, hence the added 1: 23 +
  // 2000 + 1 = 2024, so the example is 2024-02-29.
  const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  // The sign is written apart because a width of 4 would count it: year -44 comes out as -0044,
  // not -044.
  return wiped_format("{}{:04}-{:02}-{:02}", year < 0 ? "-" : "", year < 0 ? -year : year, month,
                      day);
}

// For text put together here, which the value takes over by move. The overload below is for text
// that already stands in the document.
std::optional<SectionValue> text_value(SectionValue::Kind kind, SecretString text) {
  if (text.empty()) return std::nullopt;
  return SectionValue{.kind = kind, .made = std::move(text)};
}

std::optional<SectionValue> text_value(SectionValue::Kind kind, std::string_view text) {
  if (text.empty()) return std::nullopt;
  return SectionValue{.kind = kind, .in_document = text};
}

std::optional<SectionValue> string_of(SectionValue::Kind kind, const Value& v) {
  if (!v.is_string()) return std::nullopt;
  return text_value(kind, v.str());
}

// Accepts a bare string or an object with an "email_address" string.
std::optional<SectionValue> email_of(const Value& v) {
  if (v.is_string()) return text_value(SectionValue::Kind::Text, v.str());
  if (const auto address = string_member(v, "email_address")) {
    return text_value(SectionValue::Kind::Text, *address);
  }
  return std::nullopt;
}

// Fractional numbers are not converted, and a date outside the range of utc_date is dropped, not
// clamped.
std::optional<SectionValue> date_of(const Value& v) {
  const auto seconds = integer(v);
  if (!seconds) return std::nullopt;
  auto date = utc_date(*seconds);
  if (!date) return std::nullopt;
  return text_value(SectionValue::Kind::Text, std::move(*date));
}

// The number is read as year times 100 plus month: 202709 gives month 9 and year part 27, so
// "09/27". Anything below 100000 is refused, as is a month of 0 or 13.
std::optional<SectionValue> month_year_of(const Value& v) {
  if (v.type() != Type::UInt) return std::nullopt;
  const std::uint64_t n = v.uint();
  const std::uint64_t month = n % 100;
  if (n < 100'000 || month < 1 || month > 12) return std::nullopt;
  return text_value(SectionValue::Kind::Text, wiped_format("{:02}/{:02}", month, (n / 100) % 100));
}

std::optional<SectionValue> address_of(const Value& v) {
  if (!v.is_object()) return std::nullopt;
  // Sized first, so that the parts are written once into a block of their size.
  constexpr std::string_view kSeparator = ", ";
  // One slot for each key in the loop below; a key added there needs a slot here, or the write at
  // parts[count++] could run past the end.
  std::array<std::string_view, 5> parts;
  std::size_t count = 0;
  std::size_t bytes = 0;
  for (std::string_view key : {"street", "city", "state", "zip", "country"}) {
    const auto part = string_member(v, key);
    // Trimming only decides whether a part is blank; a part that is kept goes in with its spaces.
    if (!part || chars::trim(*part).empty()) continue;
    // The separator is counted from the second part on: "1 Elm St" and "Oslo" make 8 + 2 + 4 = 14
    // bytes.
    bytes += (count > 0 ? kSeparator.size() : 0) + part->size();
    parts[count++] = *part;
  }
  if (count == 0) return std::nullopt;
  // A single part needs no joining, so it is left in the document and nothing is copied.
  if (count == 1) return SectionValue{.kind = SectionValue::Kind::Address, .in_document = parts[0]};
  SecretString joined;
  joined.reserve(bytes);
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) joined.append(kSeparator);
    joined.append(parts[i]);
  }
  return SectionValue{.kind = SectionValue::Kind::Address, .made = std::move(joined)};
}

// Without a private key there is no value at all, while a missing public key just leaves that
// member as it was initialised.
std::optional<SectionValue> ssh_key_of(const Value& v) {
  const auto private_key = string_member(v, "privateKey");
  if (!private_key || private_key->empty()) return std::nullopt;
  SectionValue out{.kind = SectionValue::Kind::SshKey, .in_document = *private_key};
  if (const auto metadata = typed_member(v, "metadata", Type::Object)) {
    if (const auto public_key = string_member(*metadata, "publicKey")) out.public_key = *public_key;
  }
  return out;
}

}  // namespace

// nullopt means the category is not imported, and read_item then skips the item. A category not
// listed here still becomes Generic.
std::optional<SecretKind> kind_of(std::string_view category) {
  if (category == "001" || category == "110" || category == "111") return SecretKind::Login;
  if (category == "002") return SecretKind::CreditCard;
  if (category == "003") return SecretKind::SecureNote;
  if (category == "004") return SecretKind::Identity;
  if (category == "005") return SecretKind::Password;
  if (category == "006") return std::nullopt;
  if (category == "102") return SecretKind::Database;
  if (category == "109") return SecretKind::Wifi;
  if (category == "112") return SecretKind::ApiKey;
  if (category == "114") return SecretKind::SshKey;
  return SecretKind::Generic;
}

// Both category and id must match exactly. A pair that is not in the table gets a
// default-constructed role.
SectionRole role(std::string_view category, std::string_view field_id) {
  for (const RoleRow& row : kRoles) {
    if (row.category == category && row.id == field_id) return row.role;
  }
  return {};
}

std::optional<SectionValue> section_value(const Value& value) {
  if (!value.is_object() || value.size() == 0) return std::nullopt;
  // The first key in byte order decides; of repeated keys the last counts.
  std::uint32_t chosen = 0;
  // The <= makes a later equal key replace an earlier one: with keys "url", "totp", "totp" the
  // choice moves from 0 to 1 to 2.
  for (std::uint32_t i = 1; i < value.size(); ++i) {
    if (value.member(i).key <= value.member(chosen).key) chosen = i;
  }
  const std::string_view key = value.member(chosen).key;
  const Value v = value.member(chosen).value;
  if (key == "string" || key == "menu" || key == "gender" || key == "phone" ||
      key == "creditCardType") {
    return string_of(SectionValue::Kind::Text, v);
  }
  if (key == "email") return email_of(v);
  if (key == "date") return date_of(v);
  if (key == "monthYear") return month_year_of(v);
  // Both come out as Concealed, which field_kind turns into a Password field and which lets a
  // field without a role become the item's value.
  if (key == "concealed" || key == "creditCardNumber") {
    return string_of(SectionValue::Kind::Concealed, v);
  }
  if (key == "totp") return string_of(SectionValue::Kind::Totp, v);
  if (key == "url") return string_of(SectionValue::Kind::Url, v);
  if (key == "address") return address_of(v);
  if (key == "sshKey") return ssh_key_of(v);
  // Only the chosen key is tried: if it is not known, the field is dropped even when another key
  // of the object is.
  return std::nullopt;
}

}  // namespace tovrik_import::onepux
