/*
 * Repairs one finding through the daemon. apply_finding lists and scans the vault again, plans the
 * steps from that same list, and has step_request turn each into a request that is answered before
 * the next is sent. An error before the loop changes nothing, while one inside it ends the repair
 * part way.
 */
#include "health/repair.hpp"

#include <algorithm>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "ipc/call.hpp"
#include "ipc/typed_calls.hpp"
#include "tovrik_proto/completeness/scan.hpp"
#include "tovrik_proto/ipc/response_body.hpp"
#include "tovrik_proto/text/base64.hpp"

namespace wenvara_ui_lib::health {

namespace completeness = tovrik_proto::completeness;
namespace method = tovrik_proto::ipc::method;
namespace reply = tovrik_proto::ipc::reply;
using completeness::RepairError;
using ipc::UiIpcError;

// Only NeedsHuman has a code of its own; any other planning error is told as "stale_finding",
// which would include an enumerator added later.
UiIpcError repair_error(RepairError error) {
  const char* code = error == RepairError::NeedsHuman ? "needs_human" : "stale_finding";
  return UiIpcError::local(code, std::string(completeness::display(error)));
}

// The lambda names its return type because std::visit needs the same one for every alternative,
// while the branches build different request types.
tovrik_proto::ipc::Method step_request(const completeness::RepairStep& step) {
  return std::visit(
      [](const auto& s) -> tovrik_proto::ipc::Method {
        using S = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<S, completeness::step::SetField>) {
          return method::SecretSetField{
              .name = s.secret,
              .field = s.field,
              .kind = s.kind,
              .label = std::nullopt,
              .value_b64 = tovrik_proto::text::encode_base64(s.value.view())};
        } else if constexpr (std::is_same_v<S, completeness::step::SetPurpose>) {
          // A step without a purpose sets clear_purpose, and a step with one sends it with the
          // flag false. The scope is neither given nor cleared.
          return method::UpdateBasics{.name = s.secret,
                                      .purpose = s.purpose,
                                      .clear_purpose = !s.purpose.has_value(),
                                      .scope = std::nullopt,
                                      .clear_scope = false};
        } else if constexpr (std::is_same_v<S, completeness::step::Retype>) {
          return method::SecretRetype{.name = s.secret, .kind = s.kind};
        } else {
          // Makes a new kind of step a compile error here, where it would otherwise be taken for a
          // merge.
          static_assert(std::is_same_v<S, completeness::step::Merge>);
          return method::SecretMergeField{.source = s.source,
                                          .source_field = std::nullopt,
                                          .target = s.target,
                                          .field = s.field,
                                          .kind = s.kind,
                                          .label = std::nullopt,
                                          .consume = false};
        }
      },
      step);
}

asio::awaitable<std::expected<std::uint64_t, UiIpcError>> apply_finding(
    const ipc::Endpoint& daemon, completeness::Finding finding) {
  auto secrets = co_await ipc::list(daemon, std::nullopt);
  if (!secrets) co_return std::unexpected(std::move(secrets.error()));
  // The page's copy must still be what a scan of the vault finds now: a
  // change since its scan, or a finding the page altered, repairs nothing.
  const auto fresh = completeness::scan(*secrets);
  if (std::ranges::find(fresh, finding) == fresh.end()) {
    co_return std::unexpected(UiIpcError::local(
        "stale_finding", "the vault changed since the scan \u2014 refresh and try again"));
  }
  auto steps = completeness::repair_steps(finding, *secrets);
  if (!steps) co_return std::unexpected(repair_error(steps.error()));

  // Counts accepted steps. If the second of three fails, the first stays applied, the third is not
  // sent, and the caller gets the error instead of the count 1.
  std::uint64_t sent = 0;
  for (const completeness::RepairStep& step : *steps) {
    tovrik_proto::ipc::Method request = step_request(step);
    auto answer = co_await ipc::call(daemon, std::move(request));
    if (!answer) co_return std::unexpected(std::move(answer.error()));
    // An answer that arrived but is of another kind also ends the repair.
    if (!std::holds_alternative<reply::Ok>(*answer) &&
        !std::holds_alternative<reply::Describe>(*answer)) {
      co_return std::unexpected(UiIpcError::UnexpectedResponse{});
    }
    ++sent;
  }
  co_return sent;
}

}  // namespace wenvara_ui_lib::health
