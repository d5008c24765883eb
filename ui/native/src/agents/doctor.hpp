#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/child_runs.hpp"
#include "tovrik_proto/codec/record.hpp"

// The tool's health report of this machine, passed to the page unjudged.

namespace wenvara_ui_lib::agents {

struct HealthCheck {
  std::string name;
  std::string status;
  std::optional<std::string> detail;
  std::optional<std::string> remediation;
};

// Reads the doctor's output: a report object {"checks": [...]}, else a bare
// array of checks. One JSON value and nothing after it but white space;
// repeated keys refused; keys other than the four skipped. The error is the
// bare-array reading's, with its line and column.
[[nodiscard]] std::expected<std::vector<HealthCheck>, std::string> read_health_report(
    std::string_view output);

// Blocking: runs `tovrik doctor --json` and returns its standard output
// whatever the exit code; a failure text when the tool is missing, cannot
// start, or writes nothing (then standard error is quoted whole).
[[nodiscard]] std::expected<std::string, std::string> doctor_output_blocking(core::ChildRuns& runs);

}  // namespace wenvara_ui_lib::agents

namespace tovrik_proto::codec {
// A check may also be an array: name, status, then optionally detail and
// remediation.
template <>
struct RecordTraits<wenvara_ui_lib::agents::HealthCheck> {
  using R = wenvara_ui_lib::agents::HealthCheck;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::status>("status", Presence::Required),
      field<&R::detail>("detail", Presence::Defaulted),
      field<&R::remediation>("remediation", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct HealthCheck", fields};
};
}  // namespace tovrik_proto::codec
