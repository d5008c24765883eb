#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "env_guard.hpp"
#include "temp_dir.hpp"

namespace wenvara_test {

// A temporary home: HOME points into a fresh directory and the two variables
// that redirect the tool folder's files are removed, all restored afterwards.
class TempHome {
 public:
  TempHome()
      : home_("HOME", (dir_.path() / "home").string()),
        vault_dir_("TOVRIK_VAULT_DIR", std::nullopt),
        vault_path_("TOVRIK_VAULT_PATH", std::nullopt) {
    std::filesystem::create_directory(dir_.path() / "home");
  }

  [[nodiscard]] const std::filesystem::path& root() const { return dir_.path(); }
  [[nodiscard]] std::filesystem::path home() const { return dir_.path() / "home"; }
  [[nodiscard]] std::filesystem::path tool() const { return home() / ".tovrik"; }

 private:
  TempDir dir_;
  EnvGuard home_;
  EnvGuard vault_dir_;
  EnvGuard vault_path_;
};

inline std::string read_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_text(const std::filesystem::path& p, std::string_view text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// The process ids a stand-in tool wrote to a file, one per word; none while it has not written.
inline std::vector<int> recorded_pids(const std::filesystem::path& file) {
  std::vector<int> pids;
  if (!std::filesystem::exists(file)) return pids;
  std::istringstream in(read_text(file));
  for (int pid = 0; in >> pid;)
    pids.push_back(pid);
  return pids;
}

}  // namespace wenvara_test
