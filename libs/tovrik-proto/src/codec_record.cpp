/*
 * Converts records to and from JSON by walking a table of field descriptors, so one routine serves
 * every record type through an untyped pointer. Objects are matched by key and arrays by position,
 * and both paths hand each value to the field's own read function. Fields are written straight
 * into the caller's record, so after an error those read earlier keep their new values. Encoding
 * walks the same table in declaration order.
 */
#include <bitset>
#include <cassert>
#include <cstring>

#include "tovrik_proto/codec/record.hpp"

namespace tovrik_proto::codec {

namespace {

// Bounds the bitset that tracks which fields were seen; decode_entries asserts that a record's
// table fits.
constexpr std::size_t kMaxFields = 64;

// Keys are short: checking the length and the first byte settles most
// mismatches without a call to memcmp.
bool same_key(std::string_view a, std::string_view b) {
  // Sizes are compared first, so a non-empty `a` guarantees that b[0] exists and one length serves
  // memcmp.
  return a.size() == b.size() && (a.empty() || a[0] == b[0]) &&
         std::memcmp(a.data(), b.data(), a.size()) == 0;
}

// Entries usually arrive in declaration order, so the search starts just
// after the last field found.
std::size_t find_field(std::span<const FieldDesc> fields, std::string_view key, std::size_t hint) {
  const std::size_t n = fields.size();
  for (std::size_t k = 0; k < n; ++k) {
    // The search wraps: with 4 fields and hint 3 it tries 3, 0, 1, 2. A hint equal to n starts
    // again at 0, and an empty table never reaches the modulo.
    const std::size_t i = (hint + k) % n;
    if (same_key(fields[i].key, key)) return i;
  }
  return n;
}

}  // namespace

namespace {

// Entries of a JSON object, or entries a caller gathered one by one.
struct ObjectEntries {
  Value object;
  std::uint32_t size() const { return object.size(); }
  json::Member operator[](std::uint32_t i) const { return object.member(i); }
};
struct ListedEntries {
  std::span<const json::Member> members;
  std::uint32_t size() const { return static_cast<std::uint32_t>(members.size()); }
  const json::Member& operator[](std::uint32_t i) const { return members[i]; }
};

// `skip_member` is a position among the entries, not a field index; a value past the last entry
// skips nothing.
template <class Entries>
Status decode_entries(const RecordDesc& desc, void* record, const Entries& entries, Setting s,
                      std::uint32_t skip_member) {
  const std::span<const FieldDesc> fields = desc.fields;
  assert(fields.size() <= kMaxFields);
  std::bitset<kMaxFields> seen;
  std::size_t hint = 0;
  for (std::uint32_t m = 0; m < entries.size(); ++m) {
    if (m == skip_member) continue;
    // ObjectEntries returns a temporary, which this const reference keeps alive for the whole
    // iteration.
    const json::Member& entry = entries[m];
    const std::size_t i = find_field(fields, entry.key, hint);
    if (i == fields.size()) continue;  // undeclared keys are skipped unread
    // Checked before reading, so a repeated key cannot overwrite the first value. Repeats of
    // undeclared keys go unreported.
    if (seen[i]) return duplicate_field(fields[i].key);
    seen[i] = true;
    hint = i + 1;
    if (auto st = fields[i].read(record, entry.value, s); !st) return st;
  }
  // Absent fields that are not Required keep whatever value the record already held.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (!seen[i] && fields[i].presence == Presence::Required) return missing_field(fields[i].key);
  }
  return {};
}

}  // namespace

Status decode_object(const RecordDesc& desc, void* record, Value object, Setting s,
                     std::uint32_t skip_member) {
  return decode_entries(desc, record, ObjectEntries{object}, s, skip_member);
}

Status decode_members(const RecordDesc& desc, void* record, std::span<const json::Member> members,
                      Setting s, std::uint32_t skip_member) {
  return decode_entries(desc, record, ListedEntries{members}, s, skip_member);
}

Status decode_array(const RecordDesc& desc, void* record, Value array, Setting s,
                    std::uint32_t first, bool in_sequence) {
  const std::span<const FieldDesc> fields = desc.fields;
  // `first` leading elements are passed over. It must not exceed the array's size, or the unsigned
  // subtraction wraps.
  const std::uint32_t count = array.size() - first;
  // Trailing fields may be absent only if Defaulted. For SpaceView, 3 elements suffice because
  // `confidential` is Defaulted, but 2 fail with invalid length 2, since `order` is Required.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i < count) {
      if (auto st = fields[i].read(record, array.element(first + static_cast<std::uint32_t>(i)), s);
          !st) {
        return st;
      }
    } else if (fields[i].presence != Presence::Defaulted) {
      return invalid_length(i, array_form_text(desc.expected, fields.size()));
    }
  }
  // Surplus is reported only after every field was read, so a bad element is named before a wrong
  // length. `in_sequence` selects the counted wording even for a page argument.
  if (count > fields.size()) {
    return invalid_length(count, too_long_text(in_sequence ? Setting::Reply : s, fields.size()));
  }
  return {};
}

Status decode_record(const RecordDesc& desc, void* record, Value v, Setting s) {
  if (v.is_object()) return decode_object(desc, record, v, s);
  if (v.is_array()) return decode_array(desc, record, v, s);
  return invalid_type(v, desc.expected);
}

// Writes no braces, so the fields can join an object the caller has already opened. A field
// without a skip test is always written.
void encode_fields(const RecordDesc& desc, const void* record, Writer& w) {
  for (const FieldDesc& f : desc.fields) {
    if (f.skip != nullptr && f.skip(record)) continue;
    w.key(f.key);
    f.write(record, w);
  }
}

void encode_record(const RecordDesc& desc, const void* record, Writer& w) {
  w.begin_object();
  encode_fields(desc, record, w);
  w.end_object();
}

}  // namespace tovrik_proto::codec
