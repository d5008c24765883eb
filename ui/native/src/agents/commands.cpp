/*
 * Carries out the page's requests to wire an agent, start or restart the daemon, probe agents and
 * read the health report. Each handler is a coroutine that sends its blocking work to the blocking
 * pool and awaits the outcome. The ones that only need success or failure of the tool go through
 * run_tool and differ in arguments and error code. The others hand a lambda to on_blocking_pool
 * themselves. An error from the pool is passed on unchanged, while a failure text from the work
 * itself becomes a Daemon error with the command's own code.
 */
#include "agents/commands.hpp"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "agents/agent_status.hpp"
#include "agents/blocking.hpp"
#include "agents/doctor.hpp"
#include "agents/restart.hpp"
#include "agents/tool_runner.hpp"

namespace wenvara_ui_lib::agents {
namespace {
struct ClientArgs {
  std::string client;
};
}  // namespace
}  // namespace wenvara_ui_lib::agents

namespace tovrik_proto::codec {
// An explicit specialization has to stand in a namespace enclosing the template and be declared
// before its first use, so the file's own namespace is closed and reopened around it.
template <>
struct RecordTraits<wenvara_ui_lib::agents::ClientArgs> {
  using R = wenvara_ui_lib::agents::ClientArgs;
  static constexpr FieldDesc fields[] = {field<&R::client>("client", Presence::Required)};
  static constexpr RecordDesc desc{"struct ClientArgs", fields};
};
}  // namespace tovrik_proto::codec

namespace wenvara_ui_lib::agents {
namespace {

using core::Null;
using core::Services;
using core::Task;
using ipc::UiIpcError;

// Turns the empty success of run_tovrik into the Null the commands return. `args` is taken by
// value so that the strings live in the coroutine frame across the wait; `code` is only a view,
// which the callers fill from literals.
Task<Null> run_tool(Services& svc, std::vector<std::string> args, std::string_view code) {
  auto ran = co_await run_tovrik(svc, std::move(args), code);
  if (!ran) co_return std::unexpected(std::move(ran.error()));
  co_return Null{};
}

Task<Null> wire_agent(ClientArgs args, Services& svc) {
  // An unknown client ends here, before any child process is started.
  auto tool_args = wire_agent_args(args.client);
  if (!tool_args) {
    co_return std::unexpected(UiIpcError::Daemon{
        "unknown_client",
        fmt::format("`{}` is not an agent Wenvara knows how to wire", args.client)});
  }
  co_return co_await run_tool(svc, std::move(*tool_args), "wire_agent_failed");
}

Task<Null> wire_claude(core::NoArgs, Services& svc) {
  std::vector<std::string> tool_args{"install", "--claude-only"};
  co_return co_await run_tool(svc, std::move(tool_args), "wire_claude_failed");
}

Task<Null> start_service(core::NoArgs, Services& svc) {
  std::vector<std::string> tool_args{"install", "--service-only"};
  co_return co_await run_tool(svc, std::move(tool_args), "start_service_failed");
}

Task<std::vector<AgentStatus>> agent_status(core::NoArgs, Services& svc) {
  // Only a reference to the child registry is captured, so the registry must outlive the work on
  // the pool thread.
  auto probe = [&runs = svc.runtime.children()] { return probe_agents(runs); };
  co_return co_await on_blocking_pool(svc.runtime, "agent probe", std::move(probe));
}

Task<std::vector<HealthCheck>> run_doctor(core::NoArgs, Services& svc) {
  auto doctor = [&runs = svc.runtime.children()] { return doctor_output_blocking(runs); };
  auto output = co_await on_blocking_pool(svc.runtime, "doctor task", std::move(doctor));
  if (!output) co_return std::unexpected(std::move(output.error()));
  // The outcome has two layers: the outer error comes from the pool, the inner one is the doctor's
  // failure text. Only after both checks is `**output` the text to parse.
  if (!*output)
    co_return std::unexpected(UiIpcError::Daemon{"doctor_failed", std::move(output->error())});
  auto checks = read_health_report(**output);
  if (!checks) {
    co_return std::unexpected(UiIpcError::Daemon{
        "doctor_parse", fmt::format("could not read the health report: {}", checks.error())});
  }
  co_return std::move(*checks);
}

Task<Null> restart_daemon(core::NoArgs, Services& svc) {
  auto restart = [&runs = svc.runtime.children()] { return restart_daemon_blocking(runs); };
  auto outcome = co_await on_blocking_pool(svc.runtime, "restart task", std::move(restart));
  if (!outcome) co_return std::unexpected(std::move(outcome.error()));
  if (!*outcome)
    co_return std::unexpected(UiIpcError::Daemon{"restart_failed", std::move(outcome->error())});
  co_return Null{};
}

constexpr std::array kCommands = {
    core::command<&wire_agent>("wire_agent"),
    core::command<&wire_claude>("wire_claude"),
    core::command<&start_service>("start_service"),
    core::command<&agent_status>("agent_status"),
    core::command<&run_doctor>("run_doctor"),
    core::command<&restart_daemon>("restart_daemon"),
};

}  // namespace

// The table has static storage, so the returned span stays valid after the call.
std::span<const core::Command> commands() {
  return kCommands;
}

}  // namespace wenvara_ui_lib::agents
