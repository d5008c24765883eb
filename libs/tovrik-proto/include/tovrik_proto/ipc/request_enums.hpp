#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "tovrik_proto/codec/value.hpp"

namespace tovrik_proto::ipc {

// Enumerations that only requests carry; the enumerator values are the indexes.

// Whether a revealed value is shown on screen or put on the clipboard.
enum class RevealPurpose : std::uint8_t { Display, Clipboard };

// How the vault is to be unlocked later on: the page names the same three.
enum class UnlockMethod : std::uint8_t { Biometric, Keystore, Interactive };

// Who asked the browser companion to fill a form.
enum class FillInitiator : std::uint8_t { User, Agent };

// What happened to a browser tab.
enum class TabEvent : std::uint8_t { Navigated, Closed, Activated };

// Which kind of entity a merge folds together.
enum class MergeEntityKind : std::uint8_t { Party, Project };

}  // namespace tovrik_proto::ipc

namespace tovrik_proto::codec {

template <>
struct EnumTraits<ipc::RevealPurpose> {
  static constexpr std::array<std::string_view, 2> names = {"display", "clipboard"};
};

template <>
struct EnumTraits<ipc::UnlockMethod> {
  static constexpr std::array<std::string_view, 3> names = {"biometric", "keystore", "interactive"};
};

template <>
struct EnumTraits<ipc::FillInitiator> {
  static constexpr std::array<std::string_view, 2> names = {"user", "agent"};
};

template <>
struct EnumTraits<ipc::TabEvent> {
  static constexpr std::array<std::string_view, 3> names = {"navigated", "closed", "activated"};
};

template <>
struct EnumTraits<ipc::MergeEntityKind> {
  static constexpr std::array<std::string_view, 2> names = {"party", "project"};
};

}  // namespace tovrik_proto::codec
