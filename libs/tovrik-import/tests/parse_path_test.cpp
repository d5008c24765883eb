/*
 * Exercises parse_path against real filesystem objects: regular files, a directory, a FIFO, a
 * device and a sparse file. The fixture gives each test a scratch directory, fills it through
 * write, and removes it afterwards. Outcomes are mostly compared as text through error_text, so
 * the exact error wording is part of what is checked. The last test instead watches the buffer
 * through a callback in the read options.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "fixture.hpp"
#include "tovrik_import/read.hpp"

namespace tovrik_import {
namespace {

namespace fs = std::filesystem;

class ParsePath : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id plus test name keeps tests running in parallel processes out of each other's
    // directories.
    dir_ = fs::temp_directory_path() /
           ("import-test-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path write(const std::string& name, std::string_view bytes) {
    const fs::path p = dir_ / name;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is returned.
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  fs::path dir_;
};

std::string error_text(const std::expected<ImportBatch, ImportError>& r) {
  return r ? std::string("success") : r.error().text();
}

TEST_F(ParsePath, DetectsReadsAndReportsTheFile) {
  const fs::path p =
      write("export.json", testing::read_file(testing::fixture_path("bitwarden_all_types.json")));
  auto batch = parse_path(p, std::nullopt);
  ASSERT_TRUE(batch) << error_text(batch);
  EXPECT_EQ(batch->format, Format::BitwardenJson);
  struct stat st {};
  ASSERT_EQ(::stat(p.c_str(), &st), 0);
  ASSERT_TRUE(batch->file);
  EXPECT_EQ(batch->file->identity, (FileIdentity{st.st_dev, st.st_ino}));
  EXPECT_EQ(batch->file->size, static_cast<std::uint64_t>(st.st_size));
  EXPECT_EQ(batch->file->modified_nsec, st.st_mtim.tv_nsec);
  // A given format is used as it is.
  EXPECT_EQ(error_text(parse_path(p, Format::ChromeCsv)),
            "malformed export: CSV has no password or notes column");
}

TEST_F(ParsePath, FilesThatCannotBeRead) {
  EXPECT_EQ(error_text(parse_path(dir_ / "missing.csv", std::nullopt)),
            "cannot read the export file: entity not found");
  EXPECT_EQ(error_text(parse_path(dir_, std::nullopt)),
            "cannot read the export file: is a directory");
  // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here, so
  // a reader that waited would hang the test.
  const fs::path fifo = dir_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(error_text(parse_path(fifo, std::nullopt)),
            "cannot read the export file: invalid input");
  EXPECT_EQ(error_text(parse_path("/dev/zero", Format::ChromeCsv)),
            "cannot read the export file: invalid input");
  // Root bypasses permission bits, so the locked file would still open.
  if (::geteuid() != 0) {
    const fs::path locked = write("locked.csv", "name,password\n");
    fs::permissions(locked, fs::perms::none);
    EXPECT_EQ(error_text(parse_path(locked, std::nullopt)),
              "cannot read the export file: permission denied");
  }
  EXPECT_EQ(error_text(parse_path(write("empty", ""), std::nullopt)), "unrecognized export format");
}

TEST_F(ParsePath, SizeLimit) {
  const fs::path sparse = dir_ / "sparse.csv";
  { std::ofstream touch(sparse); }
  // Extends the file without writing its contents, so going one byte over the limit stays cheap.
  fs::resize_file(sparse, kMaxFileBytes + 1);
  EXPECT_EQ(error_text(parse_path(sparse, std::nullopt)), "the export file is too large");
  // At the limit itself the file is read (a small limit keeps the test light).
  const fs::path p = write("b.csv", "name,password\nA,1\n");
  // The file holds 18 bytes, 14 for the header line and 4 for the row: a limit of 18 passes and 17
  // fails.
  const auto size = fs::file_size(p);
  EXPECT_TRUE(parse_path(p, std::nullopt, {.max_bytes = size}));
  EXPECT_EQ(error_text(parse_path(p, std::nullopt, {.max_bytes = size - 1})),
            "the export file is too large");
}

TEST_F(ParsePath, TheFileBufferIsWipedOnEveryPath) {
  struct Case {
    std::string bytes;
    std::optional<Format> format;
  };
  const Case cases[] = {
      {"name,password\nSECRETNAME,SECRETVALUE\n", std::nullopt},           // success
      {"SECRETVALUE only", std::nullopt},                                  // detection fails
      {"{\"items\":[{\"name\":\"SECRETVALUE\"]", std::nullopt},            // reader fails
      {"name,password\nSECRETNAME,SECRETVALUE\n", Format::BitwardenJson},  // wrong format
  };
  for (const Case& c : cases) {
    // The same name is reused for each case; opening the stream truncates the previous contents.
    const fs::path p = write("w", c.bytes);
    std::size_t released = 0;
    bool all_zero = true;
    ReadOptions options{.before_release = [&](std::string_view block) {
      released += block.size();
      all_zero = all_zero && std::all_of(block.begin(), block.end(), [](char b) { return b == 0; });
    }};
    (void)parse_path(p, c.format, options);
    // Without this check a callback that never ran would pass, since all_zero starts out true.
    EXPECT_GE(released, c.bytes.size()) << c.bytes;
    EXPECT_TRUE(all_zero) << c.bytes;
  }
}

}  // namespace
}  // namespace tovrik_import
