/*
 * Runs the tool's doctor and turns its JSON output into a list of checks. The two halves are
 * separate: doctor_output_blocking waits for the child and returns raw text, and
 * read_health_report works on that text alone, without a process. Reading tries the report object
 * first and, if that fails at any point, parses the same text again as a bare array.
 */
#include "agents/doctor.hpp"

#include <fmt/format.h>

#include "agents/tool_lookup.hpp"
#include "agents/tool_runner.hpp"
#include "core/child_process.hpp"
#include "tovrik_proto/codec/codec.hpp"
#include "tovrik_proto/json/reader.hpp"

namespace wenvara_ui_lib::agents {

namespace {

namespace codec = tovrik_proto::codec;
namespace json = tovrik_proto::json;

struct Report {
  std::vector<HealthCheck> checks;
};

}  // namespace
}  // namespace wenvara_ui_lib::agents

namespace tovrik_proto::codec {
template <>
struct RecordTraits<wenvara_ui_lib::agents::Report> {
  using R = wenvara_ui_lib::agents::Report;
  // Being required, a missing "checks" makes the object reading fail, and the caller then sees the
  // array reading's complaint about the type.
  static constexpr FieldDesc fields[] = {field<&R::checks>("checks", Presence::Required)};
  static constexpr RecordDesc desc{"struct Report", fields};
};
}  // namespace tovrik_proto::codec

namespace wenvara_ui_lib::agents {

namespace {

// A value that could not be read as a type is reported where reading it
// stopped: just inside a container of the wrong kind, else at its end.
std::string decode_failure(const json::Document& doc, json::Value v, std::uint32_t start,
                           const codec::DecodeError& e, bool whole_value_wrong) {
  // With two blanks before a root object, `start` is 2 and offset 3, just inside the brace, is
  // reported. For a bad item `start` plays no part.
  const std::uint32_t at = whole_value_wrong ? start + 1 : v.end_offset();
  const json::Position p = doc.position(at);
  return fmt::format("{} at line {} column {}", e.message, p.line, p.column);
}

std::expected<std::vector<HealthCheck>, std::string> read_as_array(std::string_view output) {
  json::StreamReader reader(output);
  // The start is taken now because parse_document uses up the reader.
  const std::uint32_t start = reader.skip_space();
  auto doc = std::move(reader).parse_document();
  if (!doc) return std::unexpected(doc.error().text());
  const json::Value root = doc->root();
  if (!root.is_array()) {
    const auto e = codec::invalid_type(root, "a sequence");
    return std::unexpected(decode_failure(*doc, root, start, e.error(), true));
  }
  std::vector<HealthCheck> checks;
  for (std::uint32_t i = 0; i < root.size(); ++i) {
    const json::Value item = root.element(i);
    auto check = codec::read<HealthCheck>(item, codec::Setting::Reply);
    // One unreadable item fails the whole reading; no partial list is returned.
    if (!check) return std::unexpected(decode_failure(*doc, item, 0, check.error(), false));
    checks.push_back(std::move(*check));
  }
  return checks;
}

}  // namespace

std::expected<std::vector<HealthCheck>, std::string> read_health_report(std::string_view output) {
  if (auto doc = json::parse(output)) {
    if (auto report = codec::read<Report>(doc->root(), codec::Setting::Reply)) {
      // The checks own their strings, so they can be moved out although the document ends with
      // this scope.
      return std::move(report->checks);
    }
  }
  // The first reading's fault is dropped: the output may be the bare list.
  return read_as_array(output);
}

std::expected<std::string, std::string> doctor_output_blocking(core::ChildRuns& runs) {
  const auto tool = tovrik_binary();
  if (!tool) return std::unexpected(std::string(kToolMissing));
  const std::vector<std::string> args{"doctor", "--json"};
  auto run = core::run_child(runs, *tool, args);
  if (!run) return std::unexpected(start_failure(*tool, run.error()));
  // Only zero bytes count as no output: a lone newline passes here and fails later, in
  // read_health_report.
  if (!run->out.empty()) return std::move(run->out);
  return std::unexpected(
      fmt::format("`tovrik doctor` produced no output: {}", core::utf8_lossy(run->err)));
}

}  // namespace wenvara_ui_lib::agents
