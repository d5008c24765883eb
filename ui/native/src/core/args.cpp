/*
 * Finds a command's arguments in the page's JSON and reads them into a record, one table row at a
 * time. Every failure passes through arg_error, so all messages share one form that names the key
 * and the command.
 */
#include "core/args.hpp"

#include <fmt/format.h>

namespace wenvara_ui_lib::core {

using tovrik_proto::codec::Presence;

ArgError arg_error(std::string_view command, std::string_view key, std::string_view reason) {
  return {fmt::format("invalid args `{}` for command `{}`: {}", key, command, reason)};
}

std::expected<std::optional<tovrik_proto::json::Value>, ArgError> find_arg(const Invocation& inv,
                                                                           std::string_view key) {
  if (!inv.args) {
    return std::unexpected(arg_error(
        inv.command, key,
        fmt::format("command {} expected a value for key {} but the IPC call used a bytes payload",
                    inv.command, key)));
  }
  const tovrik_proto::json::Value root = inv.args->root();
  // A body that is JSON but not an object counts as having no keys, so only required arguments
  // fail on it.
  if (!root.is_object()) return std::optional<tovrik_proto::json::Value>{};
  // Canonical objects hold each key once, in ascending order.
  for (std::uint32_t i = 0; i < root.size(); ++i) {
    const auto m = root.member(i);
    if (m.key == key) return std::optional<tovrik_proto::json::Value>(m.value);
  }
  return std::optional<tovrik_proto::json::Value>{};
}

std::expected<void, ArgError> read_arg_field(const Invocation& inv,
                                             const tovrik_proto::codec::FieldDesc& f,
                                             void* record) {
  auto found = find_arg(inv, f.key);
  if (!found) return std::unexpected(std::move(found.error()));
  const bool required = f.presence == Presence::Required;
  // Leaving the record untouched is what keeps a default in place.
  if (!*found) {
    if (!required) return {};
    return std::unexpected(arg_error(
        inv.command, f.key, fmt::format("command {} missing required key {}", inv.command, f.key)));
  }
  // Null stands for missing only on optional rows; for a required one it goes on to the row's
  // reader, which decides.
  if (!required && (*found)->is_null()) return {};
  auto read = f.read(record, **found, tovrik_proto::codec::Setting::PageArgument);
  if (!read) return std::unexpected(arg_error(inv.command, f.key, read.error().message));
  return {};
}

}  // namespace wenvara_ui_lib::core
