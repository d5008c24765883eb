/*
 * Checks agent ids against the kAgents table, builds install arguments for known ones, and runs
 * the tool's doctor to see which are wired.
 */
#include "agents/agent_status.hpp"

#include <algorithm>

#include "agents/tool_lookup.hpp"
#include "core/child_process.hpp"

namespace wenvara_ui_lib::agents {

bool is_known_agent(std::string_view id) {
  return std::ranges::any_of(kAgents, [id](const Agent& a) { return a.id == id; });
}

std::optional<std::vector<std::string>> wire_agent_args(std::string_view id) {
  if (!is_known_agent(id)) return std::nullopt;
  return std::vector<std::string>{"install", "--client", std::string(id), "--no-rules"};
}

std::vector<AgentStatus> probe_agents(core::ChildRuns& runs) {
  const auto tool = tovrik_binary();
  if (!tool) return {};
  std::vector<AgentStatus> rows;
  for (const Agent& agent : kAgents) {
    const std::vector<std::string> args{"doctor", "--client", std::string(agent.id)};
    const auto run = core::run_child(runs, *tool, args);
    // The && tests run before reading it, so a child that never started gives false. Rows keep the
    // order of kAgents.
    rows.push_back({std::string(agent.id), std::string(agent.label), run && run->succeeded()});
  }
  return rows;
}

}  // namespace wenvara_ui_lib::agents
