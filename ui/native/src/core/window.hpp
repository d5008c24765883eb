/*
 * Turns a window's enumerator into its label and a label back into the enumerator. The way back
 * compares against the forward function, so each spelling stands in one place.
 */
#pragma once

#include <optional>
#include <string_view>

namespace wenvara_ui_lib::core {

// The window an invocation came from.
enum class WindowLabel { Main, Popover, QuickAccess };

// The window's label: "main", "popover", "quick-access".
constexpr std::string_view window_label_name(WindowLabel label) {
  switch (label) {
    case WindowLabel::Main:
      return "main";
    case WindowLabel::Popover:
      return "popover";
    case WindowLabel::QuickAccess:
      return "quick-access";
  }
  return "";
}

constexpr std::optional<WindowLabel> window_label_from_name(std::string_view name) {
  // A new enumerator must join this list as well, or its label yields nullopt.
  for (WindowLabel l : {WindowLabel::Main, WindowLabel::Popover, WindowLabel::QuickAccess}) {
    if (window_label_name(l) == name) return l;
  }
  return std::nullopt;
}

}  // namespace wenvara_ui_lib::core
