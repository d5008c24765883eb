/*
 * Builds the support report in two passes: report_text first fills a tree of nodes from its
 * inputs, then write walks that tree and emits indented JSON. The build's system and processor are
 * fixed at compile time.
 */
#include "diagnostics/report.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "tovrik_proto/codec/value.hpp"
#include "tovrik_proto/json/writer.hpp"

namespace wenvara_ui_lib::diagnostics {

namespace {

// The report is assembled as a tree of sorted maps, so the text's key order
// never depends on the order the values are filled in.
struct Node;
using Object = std::map<std::string, Node, std::less<>>;
// A nested object is held through a pointer because Object is a map of Node, and Node is still
// incomplete here.
struct Node {
  std::variant<bool, std::uint64_t, std::string, std::shared_ptr<Object>> v;
};

Node object(Object o) {
  return {std::make_shared<Object>(std::move(o))};
}

// Calls itself for nested objects. The last branch takes what is left to be an object, so a new
// alternative in Node needs a branch before it, or std::get throws.
void write(tovrik_proto::json::Writer& w, const Node& n) {
  if (const auto* b = std::get_if<bool>(&n.v)) {
    w.boolean(*b);
  } else if (const auto* u = std::get_if<std::uint64_t>(&n.v)) {
    w.uint(*u);
  } else if (const auto* s = std::get_if<std::string>(&n.v)) {
    w.string(*s);
  } else {
    w.begin_object();
    // The map gives "arch" before "biometrics", though report_text adds them the other way round
    // from its own first key, "schema_version".
    for (const auto& [key, value] : *std::get<std::shared_ptr<Object>>(n.v)) {
      w.key(key);
      write(w, value);
    }
    w.end_object();
  }
}

// The enumerator's value is the index into the names, without a range check, so the names must
// follow the enumerators' order from zero.
std::string kind_name(tovrik_presence::PresenceKind kind) {
  using Traits = tovrik_proto::codec::EnumTraits<tovrik_presence::PresenceKind>;
  return std::string(Traits::names[static_cast<std::size_t>(kind)]);
}

}  // namespace

std::string_view build_os() {
  return "linux";
}

// The target's macros choose one branch; a 32-bit RISC-V or a big-endian 64-bit PowerPC build ends
// at "unknown".
std::string_view build_arch() {
#if defined(__x86_64__)
  return "x86_64";
#elif defined(__aarch64__)
  return "aarch64";
#elif defined(__i386__)
  return "x86";
#elif defined(__arm__)
  return "arm";
#elif defined(__riscv) && __riscv_xlen == 64
  return "riscv64";
#elif defined(__powerpc64__) && defined(__LITTLE_ENDIAN__)
  return "powerpc64le";
#elif defined(__s390x__)
  return "s390x";
#else
  return "unknown";
#endif
}

std::string report_text(const ReportInputs& in) {
  Object root;
  root.emplace("schema_version", Node{std::uint64_t{1}});
  root.emplace("generated_at", Node{in.generated_at});
  root.emplace("ui_version", Node{std::string(in.ui_version)});
  root.emplace("os", Node{std::string(build_os())});
  root.emplace("arch", Node{std::string(build_arch())});
  root.emplace("ipc", object({
                          {"daemon_reachable", Node{in.status.daemon_reachable}},
                          {"protocol_version", Node{std::uint64_t{in.status.protocol_version}}},
                          {"unlocked", Node{in.status.unlocked}},
                          {"vault_path", Node{in.status.vault_path}},
                      }));
  // A missing reason is written as an empty string, so the key is present either way.
  root.emplace("biometrics", object({
                                 {"available", Node{in.presence.available}},
                                 {"kind", Node{kind_name(in.presence.kind)}},
                                 {"reason", Node{in.presence.reason.value_or("")}},
                             }));
  root.emplace("config", object({
                             {"idle_lock_secs", Node{std::uint64_t{in.config.idle_lock_secs}}},
                             {"screen_record_block", Node{in.config.screen_record_block}},
                         }));
  tovrik_proto::SecretString text;
  tovrik_proto::json::Writer w(text, tovrik_proto::json::Style::Indented);
  write(w, object(std::move(root)));
  // Copies the text out before the buffer it was written into goes.
  return std::string(text.view());
}

}  // namespace wenvara_ui_lib::diagnostics
