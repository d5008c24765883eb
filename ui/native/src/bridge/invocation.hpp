#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "tovrik_proto/json/document.hpp"

namespace wenvara_ui_lib::bridge {

// What goes back to the page for one invocation: a success value, or an
// error value (a page error object or a JSON string), as compact JSON.
struct Reply {
  bool ok = true;
  std::string json;

  static Reply success(std::string json) { return {true, std::move(json)}; }
  static Reply null() { return {true, "null"}; }
  static Reply error(std::string json) { return {false, std::move(json)}; }
  // An error value that is a plain text, sent as a JSON string.
  static Reply error_text(std::string_view text);
};

// The window the invocation came from.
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

class Shell;  // window access; absent when running headless

// One call of the page: the command name, the arguments and the channel the
// reply goes back through, exactly once.
struct Invocation {
  std::string command;
  // The argument object as the page-argument view (keys once, ascending);
  // empty when the page sent a byte body instead.
  std::optional<tovrik_proto::json::Document> args;
  std::function<void(Reply)> reply;
  WindowLabel window = WindowLabel::Main;
  Shell* shell = nullptr;
};

}  // namespace wenvara_ui_lib::bridge
