#include "settings/user_config.hpp"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

#include "core/os_error.hpp"
#include "core/read_file.hpp"
#include "shell/profile_folder.hpp"
#include "tovrik_proto/codec/codec.hpp"
#include "tovrik_proto/json/reader.hpp"
#include "tovrik_proto/text/utf8.hpp"

namespace wenvara_ui_lib::settings {
namespace {

namespace fs = std::filesystem;

// The path between double quotes, backslashes and quotes escaped.
std::string quoted(const fs::path& p) {
  std::string out = "\"";
  for (char c : p.native()) {
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

using core::os_error;
using core::read_file;

// Strict: one value of the record's form and nothing after it but white space.
std::optional<UserConfig> parse(std::string_view text) {
  auto doc = tovrik_proto::json::parse(text);
  if (!doc) return std::nullopt;
  // The reply setting reads keys in file order, so a repeated key is an error.
  auto config =
      tovrik_proto::codec::read<UserConfig>(doc->root(), tovrik_proto::codec::Setting::Reply);
  if (!config) return std::nullopt;
  return *config;
}

enum class Step { Create, Write, Fsync, Rename };
struct WriteFailure {
  Step step;
  int err;
  fs::path temp;  // the temporary file the step worked on
};

struct TempFile {
  int fd;
  fs::path path;
};

constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::string_view kTempMark = ".tmp.";
constexpr std::size_t kTempSuffixSize = 12;

// A fresh name in the folder of `target`: "<name>.tmp." and twelve random
// letters or digits.
fs::path temp_name_for(const fs::path& target) {
  [[maybe_unused]] static const bool ready = sodium_init() >= 0;
  std::string suffix(kTempSuffixSize, '\0');
  for (char& c : suffix) {
    c = kAlphabet[randombytes_uniform(static_cast<std::uint32_t>(kAlphabet.size()))];
  }
  fs::path temp = target;
  temp += std::string(kTempMark) + suffix;
  return temp;
}

// Whether `name` is one `temp_name_for(target)` could have given.
bool is_temp_name_for(std::string_view name, std::string_view target) {
  if (name.size() != target.size() + kTempMark.size() + kTempSuffixSize) return false;
  if (!name.starts_with(target) || name.substr(target.size(), kTempMark.size()) != kTempMark) {
    return false;
  }
  return name.substr(target.size() + kTempMark.size()).find_first_not_of(kAlphabet) ==
         std::string_view::npos;
}

// A save in progress elsewhere (the program and the command-line tool may
// save at once) renames its temporary file within moments; one older than
// this was left by a save that was cut short.
constexpr std::chrono::seconds kStrayAge{60};

// Removes the temporary files a save of `target` left when it was cut short:
// regular files of ours under a name `temp_name_for` gives, not changed for
// `kStrayAge`.
void remove_stray_temps_of(const fs::path& target) {
  const fs::path dir = target.parent_path();
  const std::string name = target.filename().string();
  std::error_code ec;
  fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec);
  if (ec) return;
  const auto now = std::chrono::system_clock::now();
  for (const fs::directory_entry& entry : it) {
    const fs::path path = entry.path();
    if (!is_temp_name_for(path.filename().native(), name)) continue;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
      continue;
    }
    const auto changed = std::chrono::system_clock::from_time_t(st.st_mtim.tv_sec);
    if (now - changed < kStrayAge) continue;
    ::unlink(path.c_str());
  }
}

// A new file of our own only: a name that exists, a link included, is never
// opened or reused, and the mode does not depend on the umask.
std::expected<TempFile, WriteFailure> create_temp(const fs::path& target) {
  constexpr int kAttempts = 16;
  fs::path temp;
  int err = EEXIST;
  for (int i = 0; i < kAttempts && err == EEXIST; ++i) {
    temp = temp_name_for(target);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      err = errno;
      continue;
    }
    if (::fchmod(fd, 0600) == 0) return TempFile{fd, temp};
    err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
  }
  return std::unexpected(WriteFailure{Step::Create, err, temp});
}

std::expected<void, int> write_all_synced(int fd, std::string_view text, Step& step) {
  step = Step::Write;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  step = Step::Fsync;
  if (::fsync(fd) != 0) return std::unexpected(errno);
  return {};
}

// Puts `text` at `target` through a new temporary file in the same folder:
// written whole, flushed to the device, then renamed over the target, so the
// target is never written in place and a link there is replaced, not
// followed. On failure the temporary file is removed again.
std::expected<void, WriteFailure> replace_file(const fs::path& target, std::string_view text) {
  auto temp = create_temp(target);
  if (!temp) return std::unexpected(temp.error());
  Step step = Step::Write;
  auto written = write_all_synced(temp->fd, text, step);
  ::close(temp->fd);
  int err = written ? 0 : written.error();
  if (written) {
    step = Step::Rename;
    if (::rename(temp->path.c_str(), target.c_str()) == 0) return {};
    err = errno;
  }
  ::unlink(temp->path.c_str());
  return std::unexpected(WriteFailure{step, err, temp->path});
}

// A file that exists but does not parse was most likely edited by hand; the
// save would replace it with defaults plus one change, so its text is kept
// beside it first. A file that cannot be read at all is left to the rename.
std::expected<void, std::string> keep_unparsable(const fs::path& path) {
  auto current = read_file(path);
  if (!current || parse(*current)) return {};
  fs::path backup = path;
  backup += ".bak";
  if (auto kept = replace_file(backup, *current); !kept) {
    return std::unexpected(
        fmt::format("backup {}: {}", quoted(backup), os_error(kept.error().err)));
  }
  return {};
}

// Makes the rename itself durable. The new file is already in place and
// visible, so a failure here does not fail the save.
void sync_directory(const fs::path& dir) {
  const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

}  // namespace

std::optional<fs::path> config_path() {
  if (const char* dir = std::getenv("TOVRIK_VAULT_DIR");
      dir != nullptr && tovrik_proto::text::is_valid_utf8(dir)) {
    return fs::path(dir) / "config.json";
  }
  auto tool = tool_folder();
  if (!tool) return std::nullopt;
  return *tool / "config.json";
}

void remove_stray_temp_files() {
  auto path = config_path();
  if (!path) return;
  fs::path backup = *path;
  backup += ".bak";
  remove_stray_temps_of(*path);
  remove_stray_temps_of(backup);
}

UserConfig load() {
  auto path = config_path();
  if (!path) return {};
  auto text = read_file(*path);
  if (!text) return {};
  return parse(*text).value_or(UserConfig{});
}

std::expected<void, std::string> save(const UserConfig& config) {
  auto path = config_path();
  if (!path) return std::unexpected(std::string("no $HOME for ~/.tovrik"));

  const fs::path parent = path->parent_path();
  if (!parent.empty()) {
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec) return std::unexpected(fmt::format("mkdir {}: {}", quoted(parent), os_error(ec)));
  }

  const std::string text =
      tovrik_proto::codec::to_json(config, tovrik_proto::json::Style::Indented);

  if (auto kept = keep_unparsable(*path); !kept) return kept;

  if (auto written = replace_file(*path, text); !written) {
    const WriteFailure& f = written.error();
    if (f.step == Step::Rename) {
      return std::unexpected(
          fmt::format("rename {} -> {}: {}", quoted(f.temp), quoted(*path), os_error(f.err)));
    }
    const std::string_view verb = f.step == Step::Create  ? "create"
                                  : f.step == Step::Write ? "write"
                                                          : "fsync";
    return std::unexpected(fmt::format("{} {}: {}", verb, quoted(f.temp), os_error(f.err)));
  }
  sync_directory(parent);
  remove_stray_temp_files();
  return {};
}

}  // namespace wenvara_ui_lib::settings
