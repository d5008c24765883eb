/*
 * Finds single arguments of a page call and words the errors for those that cannot be read.
 * required_arg and optional_arg build on find_arg, which separates a failure from a key that is
 * merely absent.
 */
#include "bridge/args.hpp"

#include "tovrik_proto/json/writer.hpp"

namespace wenvara_ui_lib::bridge {

Reply Reply::error_text(std::string_view text) {
  tovrik_proto::SecretString out;
  tovrik_proto::json::write_escaped(out, text);
  return error(std::string(out.view()));
}

ArgError arg_error(const Invocation& inv, std::string_view key, std::string_view reason) {
  return {fmt::format("invalid args `{}` for command `{}`: {}", key, inv.command, reason)};
}

std::expected<std::optional<tovrik_proto::json::Value>, ArgError> find_arg(const Invocation& inv,
                                                                           std::string_view key) {
  if (!inv.args) {
    return std::unexpected(arg_error(
        inv, key,
        fmt::format("command {} expected a value for key {} but the IPC call used a bytes payload",
                    inv.command, key)));
  }
  const tovrik_proto::json::Value root = inv.args->root();
  // A root that is no object counts as a missing key, so the caller decides whether that is an
  // error.
  if (!root.is_object()) return std::optional<tovrik_proto::json::Value>{};
  // Canonical objects hold each key once, in ascending order.
  for (std::uint32_t i = 0; i < root.size(); ++i) {
    const auto m = root.member(i);
    // A null value is still returned as found; optional_arg is what turns it into none.
    if (m.key == key) return std::optional<tovrik_proto::json::Value>(m.value);
  }
  return std::optional<tovrik_proto::json::Value>{};
}

}  // namespace wenvara_ui_lib::bridge
