#pragma once

#include <optional>
#include <string>

#include "tovrik_proto/classification.hpp"
#include "tovrik_proto/codec/record.hpp"

namespace tovrik_proto::ipc {

// The secret filter of the `list` request and the rule of a filter space anchor.
struct ListFilter {
  std::optional<std::string> provider;
  std::optional<std::string> project;
  std::optional<std::string> client;
  std::optional<SecretEnv> env;
  std::optional<SecretTier> tier;

  friend bool operator==(const ListFilter&, const ListFilter&) = default;
};

}  // namespace tovrik_proto::ipc

namespace tovrik_proto::codec {

// Every key is written (null when unset); on read every key may be absent.
template <>
struct RecordTraits<ipc::ListFilter> {
  using F = ipc::ListFilter;
  static constexpr FieldDesc fields[] = {
      field<&F::provider>("provider", Presence::Defaulted),
      field<&F::project>("project", Presence::Defaulted),
      field<&F::client>("client", Presence::Defaulted),
      field<&F::env>("env", Presence::Defaulted),
      field<&F::tier>("tier", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct ListFilter", fields};
};

}  // namespace tovrik_proto::codec
