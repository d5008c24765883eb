// Shredding an export: zero blocks through the descriptor of the previewed
// file, then removal; a file or link put in its place is never touched.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "command_invoke.hpp"
#include "core/unique_fd.hpp"
#include "fake_daemon.hpp"
#include "import/import.hpp"
#include "import/shred.hpp"
#include "temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using wenvara_test::FakeDaemon;
using wenvara_ui_lib::import::shred_file;
using wenvara_ui_lib::import::ShredSeams;

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// What the file behind `fd` holds now, also after its name is gone.
std::string read_fd(int fd) {
  std::string out;
  char buffer[65'536];
  for (ssize_t n; (n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(out.size()))) > 0;)
    out.append(buffer, static_cast<std::size_t>(n));
  return out;
}

tovrik_import::FileIdentity identity_of(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::lstat(p.c_str(), &st), 0);
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// A descriptor opened before keeps the inode alive after the shredding, so
// what was written to it can be read back.
TEST(ShredFile, OverwritesInBlocksThenRemoves) {
  struct Case {
    std::size_t size;
    std::vector<std::size_t> writes;
  };
  const Case cases[] = {
      {0, {}},
      {65'537, {65'536, 1}},
      {131'072, {65'536, 65'536}},
  };
  for (const Case& c : cases) {
    wenvara_test::TempDir dir;
    const fs::path file = dir.path() / "export.csv";
    std::ofstream(file, std::ios::binary) << std::string(c.size, 'x');
    const wenvara_ui_lib::core::UniqueFd kept(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    std::vector<std::size_t> writes;
    ShredSeams seams;
    seams.write_at = [&](int fd, const void* data, std::size_t n, off_t at) {
      writes.push_back(n);
      return ::pwrite(fd, data, n, at);
    };
    ASSERT_TRUE(shred_file(file.string(), identity_of(file), seams)) << c.size;
    EXPECT_EQ(writes, c.writes) << c.size;
    EXPECT_FALSE(fs::exists(fs::symlink_status(file))) << c.size;
    EXPECT_EQ(read_fd(kept.get()), std::string(c.size, '\0')) << c.size;
  }
}

// A short write is completed before the next block starts.
TEST(ShredFile, ShortWritesAreCompleted) {
  wenvara_test::TempDir dir;
  const fs::path file = dir.path() / "export.csv";
  std::ofstream(file, std::ios::binary) << std::string(70'000, 'x');
  const wenvara_ui_lib::core::UniqueFd kept(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  ShredSeams seams;
  seams.write_at = [](int fd, const void* data, std::size_t n, off_t at) {
    return ::pwrite(fd, data, std::min<std::size_t>(n, 1000), at);
  };
  ASSERT_TRUE(shred_file(file.string(), identity_of(file), seams));
  EXPECT_EQ(read_fd(kept.get()), std::string(70'000, '\0'));
}

TEST(ShredFile, WhatIsNotThePreviewedFileIsLeftAlone) {
  wenvara_test::TempDir dir;
  const fs::path file = dir.path() / "export.csv";
  std::ofstream(file) << "old";
  const auto previewed = identity_of(file);
  const fs::path other = dir.path() / "other.csv";
  std::ofstream(other) << "other";

  // Replaced by another file (the old one kept, so its inode is not reused).
  fs::rename(file, dir.path() / "old.csv");
  std::ofstream(file) << "new";
  auto outcome = shred_file(file.string(), previewed);
  ASSERT_FALSE(outcome);
  EXPECT_TRUE(outcome.error().not_previewed_file);
  EXPECT_EQ(read_all(file), "new");

  // Swapped for a link, even one to the previewed file itself.
  const fs::path kept = dir.path() / "kept.csv";
  fs::rename(file, kept);
  fs::create_symlink(kept, file);
  outcome = shred_file(file.string(), identity_of(kept));
  ASSERT_FALSE(outcome);
  EXPECT_TRUE(outcome.error().not_previewed_file);
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_EQ(read_all(kept), "new");
  EXPECT_EQ(read_all(other), "other");

  // A directory is refused as one, and stays.
  const fs::path folder = dir.path() / "folder";
  fs::create_directory(folder);
  outcome = shred_file(folder.string(), identity_of(folder));
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().error, EISDIR);
  EXPECT_EQ(
      wenvara_ui_lib::import::to_ui_error(outcome.error()).page_object(),
      R"({"code":"shred_failed","kind":"local","message":"could not delete the file: is a directory"})");
  EXPECT_TRUE(fs::is_directory(folder));
}

// Tests run as root, so a read-only file is refused through the open seam.
TEST(ShredFile, ARefusedOpenTouchesNothing) {
  wenvara_test::TempDir dir;
  const fs::path file = dir.path() / "export.csv";
  std::ofstream(file) << "secret";
  ShredSeams seams;
  seams.open_at = [](int, const char*, int) {
    errno = EACCES;
    return -1;
  };
  const auto outcome = shred_file(file.string(), identity_of(file), seams);
  ASSERT_FALSE(outcome);
  EXPECT_EQ(
      wenvara_ui_lib::import::to_ui_error(outcome.error()).page_object(),
      R"({"code":"shred_failed","kind":"local","message":"could not delete the file: permission denied"})");
  EXPECT_EQ(read_all(file), "secret");
}

TEST(ShredFile, AFailedWriteKeepsTheFile) {
  wenvara_test::TempDir dir;
  const fs::path file = dir.path() / "export.csv";
  std::ofstream(file) << "secret";
  ShredSeams seams;
  seams.write_at = [](int, const void*, std::size_t, off_t) -> ssize_t {
    errno = ENOSPC;
    return -1;
  };
  const auto outcome = shred_file(file.string(), identity_of(file), seams);
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error().error, ENOSPC);
  EXPECT_TRUE(fs::exists(file));
}

class ShredCommand : public ::testing::Test {
 protected:
  ShredCommand() : daemon_(R"({"list":[{"result":{"kind":"list","secrets":[]}}]})") {
    services_.daemon = wenvara_ui_lib::ipc::Endpoint::at(daemon_.socket_path());
  }
  wenvara_test::Answer run(std::string command, const fs::path& path, std::string_view more = "") {
    return wenvara_test::invoke(services_, std::move(command),
                                R"({"path":")" + path.string() + "\"" + std::string(more) + "}");
  }
  void preview(const fs::path& path) {
    const auto answer = run("import_preview", path, R"(,"format":"chrome")");
    ASSERT_TRUE(answer.ok) << answer.json;
  }

  FakeDaemon daemon_;
  wenvara_ui_lib::core::Services services_;
};

const std::string kNotPreviewed =
    R"({"code":"import_not_previewed","kind":"local","message":"preview this file before importing it"})";
const std::string kGone =
    R"({"code":"import_io","kind":"local","message":"cannot open the file: entity not found"})";

TEST_F(ShredCommand, OnlyAPreviewedFileOnce) {
  wenvara_test::TempDir dir;
  const fs::path file = dir.path() / "export.csv";
  const std::string text = "name,url,username,password\nA,,,1\n";
  std::ofstream(file) << text;

  auto answer = run("import_shred_file", file);
  EXPECT_EQ(answer.json, kNotPreviewed);
  EXPECT_EQ(read_all(file), text);

  preview(file);
  answer = run("import_shred_file", dir.path() / "." / "export.csv");
  ASSERT_TRUE(answer.ok) << answer.json;
  EXPECT_EQ(answer.json, "null");
  EXPECT_FALSE(fs::exists(file));

  EXPECT_EQ(run("import_shred_file", file).json, kGone);
  const std::string commit = R"(,"format":"chrome_csv","expectedCount":1,"plan":[])";
  EXPECT_EQ(run("import_commit", file, commit).json, kGone);
  // The same path again is a new file that needs its own preview.
  std::ofstream(file) << text;
  EXPECT_EQ(run("import_commit", file, commit).json, kNotPreviewed);
  EXPECT_EQ(run("import_shred_file", file).json, kNotPreviewed);
  EXPECT_EQ(read_all(file), text);
}

// Zeroing a file with a second name would empty that name too: refused
// before anything is written, and the entry stays.
TEST_F(ShredCommand, AFileWithOtherNamesIsLeftWhole) {
  wenvara_test::TempDir dir;
  const fs::path file = dir.path() / "export.csv";
  const std::string text = "name,url,username,password\nA,,,1\n";
  std::ofstream(file) << text;
  preview(file);
  const fs::path other = dir.path() / "other-name.csv";
  fs::create_hard_link(file, other);

  EXPECT_EQ(
      run("import_shred_file", file).json,
      R"({"code":"shred_failed","kind":"local","message":"could not delete the file: it has other hard links"})");
  EXPECT_EQ(read_all(file), text);
  EXPECT_EQ(read_all(other), text);
  EXPECT_TRUE(wenvara_ui_lib::import::require_previewed(services_, fs::canonical(file).string()));
}

// A file put in the previewed one's place is not shredded, and the entry
// stays for a retry.
TEST_F(ShredCommand, AReplacedFileIsNotThePreviewedOne) {
  wenvara_test::TempDir dir;
  const fs::path file = dir.path() / "export.csv";
  std::ofstream(file) << "name,url,username,password\nA,,,1\n";
  preview(file);
  const fs::path replacement = dir.path() / "replacement";
  std::ofstream(replacement) << "new";
  fs::rename(replacement, file);

  EXPECT_EQ(run("import_shred_file", file).json, kNotPreviewed);
  EXPECT_EQ(read_all(file), "new");
  EXPECT_TRUE(wenvara_ui_lib::import::require_previewed(services_, fs::canonical(file).string()));
}

}  // namespace
