#pragma once

#include <expected>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/command.hpp"

namespace wenvara_ui_lib::bridge {

// Every command the page can call, joined from the modules' tables.
class Registry {
 public:
  // Refuses a name that two entries share.
  static std::expected<Registry, std::string> build(
      std::initializer_list<std::span<const core::Command>> tables);

  // The command whose name matches exactly, or nullptr.
  [[nodiscard]] const core::Command* find(std::string_view name) const;
  // The shell commands ("plugin:…") among them, for the access list.
  [[nodiscard]] std::span<const std::string_view> shell_commands() const { return shell_; }

 private:
  std::vector<core::Command> commands_;  // sorted by name
  std::vector<std::string_view> shell_;
};

// The program's registry: every module's commands. Built on first use.
[[nodiscard]] const Registry& app_registry();

}  // namespace wenvara_ui_lib::bridge
