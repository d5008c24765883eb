#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tovrik_proto/codec/record.hpp"
#include "tovrik_proto/secret_string.hpp"

// The kinds an argument of a secret or organisation command has. An argument
// record declares each member with one of these types and gives it the
// presence named beside it in its field table; the bridge then reads the
// keys in table order, the first failure wins and nothing is sent.
//
//   kind            type            presence   missing / null
//   text            Text            Required   invalid args / invalid args
//   optional text   OptionalText    Optional   absent / absent
//   flag            Flag            Required   invalid args / invalid args
//   optional flag   OptionalFlag    Optional   absent / absent
//   signed integer  SignedInteger   Required   invalid args (fractions too)
//   optional count  OptionalCount   Optional   absent (u32 range only)
//   record or list  the record      Required, or Optional where optional
//
// Texts are passed on as received: the frame never trims or folds case.
// Values in plain text use ValueText, which wipes itself.

namespace wenvara_ui_lib::secrets {

using Text = std::string;
using OptionalText = std::optional<std::string>;
using ValueText = tovrik_proto::SecretString;
using OptionalValueText = std::optional<tovrik_proto::SecretString>;
using Flag = bool;
using OptionalFlag = std::optional<bool>;
using SignedInteger = std::int64_t;
using OptionalCount = std::optional<std::uint32_t>;

inline constexpr auto kRequired = tovrik_proto::codec::Presence::Required;
inline constexpr auto kOptional = tovrik_proto::codec::Presence::Optional;

}  // namespace wenvara_ui_lib::secrets
