#include "settings/user_config.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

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

std::string os_error(int err) {
  return fmt::format("{} (os error {})", std::system_category().message(err), err);
}

std::string os_error(const std::error_code& ec) {
  return fmt::format("{} (os error {})", ec.message(), ec.value());
}

std::expected<std::string, int> read_file(const fs::path& p) {
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(errno);
  std::string out;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return std::unexpected(err);
    }
    if (n == 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return out;
}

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

enum class Step { Create, Write, Fsync };
struct WriteFailure {
  Step step;
  int err;
};

// Writes a new (or emptied) file whole and flushes it to the device.
std::expected<void, WriteFailure> write_synced(const fs::path& p, std::string_view text) {
  const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return std::unexpected(WriteFailure{Step::Create, errno});
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return std::unexpected(WriteFailure{Step::Write, err});
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    return std::unexpected(WriteFailure{Step::Fsync, err});
  }
  ::close(fd);
  return {};
}

// A file that exists but does not parse was most likely edited by hand; the
// save would replace it with defaults plus one change, so its text is kept
// beside it first. A file that cannot be read at all is left to the rename.
std::expected<void, std::string> keep_unparsable(const fs::path& path) {
  auto current = read_file(path);
  if (!current || parse(*current)) return {};
  fs::path backup = path;
  backup += ".bak";
  if (auto kept = write_synced(backup, *current); !kept) {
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

  fs::path temp = *path;
  temp += ".tmp";
  if (auto written = write_synced(temp, text); !written) {
    const WriteFailure f = written.error();
    const std::string_view verb = f.step == Step::Create  ? "create"
                                  : f.step == Step::Write ? "write"
                                                          : "fsync";
    return std::unexpected(fmt::format("{} {}: {}", verb, quoted(temp), os_error(f.err)));
  }

  if (::rename(temp.c_str(), path->c_str()) != 0) {
    return std::unexpected(
        fmt::format("rename {} -> {}: {}", quoted(temp), quoted(*path), os_error(errno)));
  }
  sync_directory(parent);
  return {};
}

}  // namespace wenvara_ui_lib::settings
