#pragma once

#include <optional>
#include <string>

#include <asio/awaitable.hpp>

#include "core/services.hpp"
#include "tovrik_proto/codec/codec.hpp"

namespace wenvara_ui_lib::update {

// The running version the check compares against.
inline constexpr std::string_view kCurrentVersion = "1.8.0";

// Whether a newer release exists; `checked` false when it could not be told.
struct UpdateStatus {
  std::string current{kCurrentVersion};
  std::optional<std::string> latest;
  bool update_available = false;
  std::optional<std::string> url;
  bool checked = false;
};

// The status for a manifest body; unchecked when it cannot be read.
[[nodiscard]] UpdateStatus status_from_body(const std::optional<std::string>& body);

// Asks the update endpoint for its release manifest. Never fails.
[[nodiscard]] asio::awaitable<UpdateStatus> check(core::Services& svc);

}  // namespace wenvara_ui_lib::update

namespace tovrik_proto::codec {
template <>
struct RecordTraits<wenvara_ui_lib::update::UpdateStatus> {
  using S = wenvara_ui_lib::update::UpdateStatus;
  static constexpr FieldDesc fields[] = {
      field<&S::current>("current", Presence::Required),
      field<&S::latest>("latest", Presence::Optional),
      field<&S::update_available>("update_available", Presence::Required),
      field<&S::url>("url", Presence::Optional),
      field<&S::checked>("checked", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct UpdateStatus", fields};
};
}  // namespace tovrik_proto::codec
