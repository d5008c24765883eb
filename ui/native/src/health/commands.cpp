/*
 * Gives the page the health commands: scan the vault, repair one finding, and fetch the strength
 * report. Each handler passes the daemon's endpoint on and relays the answer or the error as it
 * came.
 */
#include "health/commands.hpp"

#include <array>
#include <cstdint>
#include <utility>

#include "health/health_scan.hpp"
#include "health/repair.hpp"
#include "health/strength_report.hpp"
#include "tovrik_proto/completeness/finding.hpp"

namespace wenvara_ui_lib::health {
namespace {
struct FindingArgs {
  tovrik_proto::completeness::Finding finding;
};
}  // namespace
}  // namespace wenvara_ui_lib::health

// Stands between the two halves of the namespace because a specialization must be declared before
// its first use, and kCommands below names the handler that takes FindingArgs.
template <>
struct tovrik_proto::codec::RecordTraits<wenvara_ui_lib::health::FindingArgs> {
  using A = wenvara_ui_lib::health::FindingArgs;
  static constexpr FieldDesc fields[] = {field<&A::finding>("finding", Presence::Required)};
  static constexpr RecordDesc desc{"struct FindingArgs", fields};
};

namespace wenvara_ui_lib::health {
namespace {

using core::Services;
using core::Task;
using ipc::UiIpcError;

Task<HealthScan> secret_health_scan(core::NoArgs, Services& svc) {
  co_return co_await scan_vault(svc.daemon);
}

// Answers the number of steps sent; apply_finding checks the page's finding against a fresh scan
// first.
Task<std::uint64_t> secret_health_apply(FindingArgs args, Services& svc) {
  co_return co_await apply_finding(svc.daemon, std::move(args.finding));
}

Task<StrengthReport> secret_strength_report(core::NoArgs, Services& svc) {
  co_return co_await strength_report(svc.daemon);
}

constexpr std::array kCommands = {
    core::command<&secret_health_scan>("secret_health_scan"),
    core::command<&secret_health_apply>("secret_health_apply"),
    core::command<&secret_strength_report>("secret_strength_report"),
};

}  // namespace

std::span<const core::Command> commands() {
  return kCommands;
}

}  // namespace wenvara_ui_lib::health
