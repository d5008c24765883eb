#include "onboarding/onboarding.hpp"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

#include "core/read_file.hpp"
#include "shell/profile_folder.hpp"

namespace wenvara_ui_lib::onboarding {
namespace {

namespace fs = std::filesystem;

// The process's own arguments, as the kernel keeps them: NUL-terminated,
// program name first.
std::vector<std::string> process_arguments() {
  const std::string all = core::read_file("/proc/self/cmdline").value_or(std::string());
  std::vector<std::string> args;
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    args.emplace_back(all, start, end - start);
    start = end + 1;
  }
  return args;
}

// A path exists when its metadata can be read; a folder counts, and a path
// that cannot be examined counts as missing.
bool path_exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::status(p, ec));
}

}  // namespace

bool should_launch_onboarding(std::span<const std::string> args) {
  for (const std::string& arg : args) {
    if (arg == "--launch-onboarding") return true;
  }
  auto tool = tool_folder();
  if (!tool) return false;
  const char* vault_env = std::getenv("TOVRIK_VAULT_PATH");
  const fs::path vault = vault_env != nullptr ? fs::path(vault_env) : *tool / "vault.tovrik";
  return !path_exists(vault) && !path_exists(*tool / "install.json");
}

bool should_launch_onboarding() {
  const std::vector<std::string> args = process_arguments();
  return should_launch_onboarding(args);
}

}  // namespace wenvara_ui_lib::onboarding
