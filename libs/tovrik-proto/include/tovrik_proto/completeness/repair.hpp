#pragma once

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tovrik_proto/classification.hpp"
#include "tovrik_proto/completeness/finding.hpp"
#include "tovrik_proto/secret_meta.hpp"
#include "tovrik_proto/secret_string.hpp"

namespace tovrik_proto::completeness {

// One change for the daemon, planned from a finding.
namespace step {

struct SetField {
  std::string secret;
  std::string field;
  SecretString value;
  FieldKind kind = FieldKind::Text;

  friend bool operator==(const SetField&, const SetField&) = default;
};

// None clears the purpose.
struct SetPurpose {
  std::string secret;
  std::optional<std::string> purpose;

  friend bool operator==(const SetPurpose&, const SetPurpose&) = default;
};

struct Retype {
  std::string secret;
  SecretKind kind = SecretKind::ApiKey;

  friend bool operator==(const Retype&, const Retype&) = default;
};

// The source secret stays after the merge.
struct Merge {
  std::string source;
  std::string target;
  std::string field;
  FieldKind kind = FieldKind::Text;

  friend bool operator==(const Merge&, const Merge&) = default;
};

}  // namespace step

using RepairStep = std::variant<step::SetField, step::SetPurpose, step::Retype, step::Merge>;

// Why a finding cannot be turned into steps.
enum class RepairError : std::uint8_t { SecretVanished, PurposeChanged, NeedsHuman };

[[nodiscard]] std::string_view display(RepairError error) noexcept;

// The steps that repair `finding` on the current list, in sending order.
[[nodiscard]] std::expected<std::vector<RepairStep>, RepairError> repair_steps(
    const Finding& finding, std::span<const SecretMeta> secrets);

// The address the secret's purpose holds at `span`, provided the purpose
// still reads as it did when the finding was made.
[[nodiscard]] std::expected<SecretString, RepairError> current_identity(
    std::span<const SecretMeta> secrets, std::string_view name, const ByteRange& span,
    const std::optional<std::string>& purpose_after);

}  // namespace tovrik_proto::completeness
