#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "tovrik_proto/codec/record.hpp"
#include "tovrik_proto/codec/tagged.hpp"

namespace tovrik_proto {

// Where a value went when it left the vault. A destination is only its tag;
// the alternatives carry no data.
struct DestinationEnv {
  friend bool operator==(const DestinationEnv&, const DestinationEnv&) = default;
};
struct DestinationFile {
  friend bool operator==(const DestinationFile&, const DestinationFile&) = default;
};
struct DestinationClipboard {
  friend bool operator==(const DestinationClipboard&, const DestinationClipboard&) = default;
};
struct DestinationCommandPlaceholder {
  friend bool operator==(const DestinationCommandPlaceholder&,
                         const DestinationCommandPlaceholder&) = default;
};
struct DestinationDisplay {
  friend bool operator==(const DestinationDisplay&, const DestinationDisplay&) = default;
};
struct DestinationBrowser {
  friend bool operator==(const DestinationBrowser&, const DestinationBrowser&) = default;
};

// Alternative order is the index order of the tags.
using Destination =
    std::variant<DestinationEnv, DestinationFile, DestinationClipboard,
                 DestinationCommandPlaceholder, DestinationDisplay, DestinationBrowser>;

// One line of the daemon's audit log. Every text, `ts` included, is carried
// exactly as the daemon wrote it; nothing here interprets them.
struct AuditEntry {
  std::string ts;
  std::string tool;
  std::optional<std::string> secret_name;
  std::optional<Destination> destination;
  std::string actor;
  std::string outcome;
  std::optional<std::uint32_t> peer_pid;
  std::optional<std::string> peer_exe_path;
  std::optional<std::string> peer_exe_sha256;

  friend bool operator==(const AuditEntry&, const AuditEntry&) = default;
};

}  // namespace tovrik_proto

namespace tovrik_proto::codec {

// The fieldless alternatives: an object may hold other keys (ignored), an
// array nothing after the tag.
template <>
struct RecordTraits<DestinationEnv> {
  static constexpr RecordDesc desc{"struct variant Destination::Env", {}};
};
template <>
struct RecordTraits<DestinationFile> {
  static constexpr RecordDesc desc{"struct variant Destination::File", {}};
};
template <>
struct RecordTraits<DestinationClipboard> {
  static constexpr RecordDesc desc{"struct variant Destination::Clipboard", {}};
};
template <>
struct RecordTraits<DestinationCommandPlaceholder> {
  static constexpr RecordDesc desc{"struct variant Destination::CommandPlaceholder", {}};
};
template <>
struct RecordTraits<DestinationDisplay> {
  static constexpr RecordDesc desc{"struct variant Destination::Display", {}};
};
template <>
struct RecordTraits<DestinationBrowser> {
  static constexpr RecordDesc desc{"struct variant Destination::Browser", {}};
};

template <>
struct TaggedTraits<Destination> {
  static constexpr std::string_view tag = "kind";
  static constexpr std::string_view expected = "internally tagged enum Destination";
  static constexpr std::array<std::string_view, 6> names = {
      "env", "file", "clipboard", "command_placeholder", "display", "browser"};
};

// `secret_name` and `destination` are written as null when none, while the
// three peer fields are left out when none; in the array form the first six
// elements must be present and the peer fields may be cut off.
template <>
struct RecordTraits<AuditEntry> {
  using A = AuditEntry;
  static constexpr FieldDesc fields[] = {
      field<&A::ts>("ts", Presence::Required),
      field<&A::tool>("tool", Presence::Required),
      field<&A::secret_name>("secret_name", Presence::Optional),
      field<&A::destination>("destination", Presence::Optional),
      field<&A::actor>("actor", Presence::Required),
      field<&A::outcome>("outcome", Presence::Required),
      field<&A::peer_pid, skip_if_none>("peer_pid", Presence::Defaulted),
      field<&A::peer_exe_path, skip_if_none>("peer_exe_path", Presence::Defaulted),
      field<&A::peer_exe_sha256, skip_if_none>("peer_exe_sha256", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct AuditEntry", fields};
};

}  // namespace tovrik_proto::codec
