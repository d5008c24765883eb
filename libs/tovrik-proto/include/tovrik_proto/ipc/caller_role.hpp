#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "tovrik_proto/codec/value.hpp"

namespace tovrik_proto::ipc {

// Which kind of caller sends a request; this program always sends Ui.
enum class CallerRole : std::uint8_t { Cli, Mcp, Hook, Exec, Ui, Browser };

}  // namespace tovrik_proto::ipc

namespace tovrik_proto::codec {

template <>
struct EnumTraits<ipc::CallerRole> {
  static constexpr std::array<std::string_view, 6> names = {"cli",  "mcp", "hook",
                                                            "exec", "ui",  "browser"};
};

}  // namespace tovrik_proto::codec
