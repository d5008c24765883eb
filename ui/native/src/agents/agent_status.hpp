#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/child_runs.hpp"
#include "tovrik_proto/codec/record.hpp"

namespace wenvara_ui_lib::agents {

// A coding agent the tool knows how to wire, as the page lists it.
struct AgentStatus {
  std::string id;
  std::string label;
  bool wired = false;
};

struct Agent {
  std::string_view id;
  std::string_view label;
};

inline constexpr std::array<Agent, 4> kAgents{{
    {"cursor", "Cursor"},
    {"codex", "Codex"},
    {"windsurf", "Windsurf"},
    {"gemini", "Gemini CLI"},
}};

// Byte for byte: no case folding, no trimming.
[[nodiscard]] bool is_known_agent(std::string_view id);

// "install --client ID --no-rules" for a known agent; otherwise none.
[[nodiscard]] std::optional<std::vector<std::string>> wire_agent_args(std::string_view id);

// Blocking: asks the tool's doctor about each agent in turn. No tool gives
// an empty list; a run that fails or cannot start counts as not wired.
[[nodiscard]] std::vector<AgentStatus> probe_agents(core::ChildRuns& runs);

}  // namespace wenvara_ui_lib::agents

namespace tovrik_proto::codec {
template <>
struct RecordTraits<wenvara_ui_lib::agents::AgentStatus> {
  using R = wenvara_ui_lib::agents::AgentStatus;
  static constexpr FieldDesc fields[] = {
      field<&R::id>("id", Presence::Required),
      field<&R::label>("label", Presence::Required),
      field<&R::wired>("wired", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct AgentStatus", fields};
};
}  // namespace tovrik_proto::codec
