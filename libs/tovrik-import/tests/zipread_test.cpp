// The archive half of the 1PUX reader: finding, checking and inflating
// "export.data". Fixtures come from fixtures/onepux/make_fixtures.py.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.hpp"
#include "tovrik_import/onepux.hpp"
#include "tovrik_import/read.hpp"
#include "tovrik_import/zipread.hpp"

#ifdef WENVARA_TEST_HOOKS
#include "wipe_watch.hpp"
#endif

namespace tovrik_import {
namespace {

constexpr std::string_view kSmallExport =
    R"({"accounts": [{"vaults": [{"items": [{"state": "active", "categoryUuid": "005", )"
    R"("overview": {"title": "Z"}, "details": {"password": "z-pw"}}], )"
    R"("attrs": {"name": "V", "type": "P"}}]}]})";

std::string archive(const std::string& name) {
  return testing::read_file(testing::fixture_path("onepux/" + name));
}

// "ok <items> <skipped>", "too large" or the detail text.
std::string outcome(std::string_view bytes) {
  auto drafts = onepux::parse(bytes);
  if (drafts) {
    return "ok " + std::to_string(drafts->items.size()) + " " +
           std::to_string(drafts->skipped.size());
  }
  if (drafts.error().kind == ImportError::Kind::TooLarge) return "too large";
  EXPECT_EQ(drafts.error().kind, ImportError::Kind::Malformed);
  return drafts.error().detail;
}

TEST(ZipRead, ArchiveFormsThatRead) {
  for (const char* name : {"minimal.1pux", "stored.1pux", "many_members.1pux", "zip64_count.1pux",
                           "zip64_offset.1pux", "zip64_sizes.1pux"}) {
    const std::string bytes = archive(name);
    auto member = zipread::read_member(bytes, "export.data");
    ASSERT_TRUE(member) << name << ": " << member.error().text();
    EXPECT_EQ(member->view(), kSmallExport) << name;
    auto drafts = onepux::parse(bytes);
    ASSERT_TRUE(drafts) << name;
    ASSERT_EQ(drafts->items.size(), 1u) << name;
    EXPECT_EQ(drafts->items[0].value, "z-pw") << name;
  }
}

TEST(ZipRead, ArchiveErrors) {
  struct Case {
    const char* file;
    const char* outcome;
  };
  const Case cases[] = {
      {"short.1pux", "not a zip archive"},
      {"no_end_record.1pux", "not a zip archive"},
      {"dir_past_end.1pux", "truncated zip archive"},
      {"header_past_end.1pux", "truncated zip archive"},
      {"local_header_past_end.1pux", "truncated zip archive"},
      {"zip64_record_past_end.1pux", "truncated zip archive"},
      {"zip64_value_missing.1pux", "truncated zip archive"},
      {"extra_block_past_field.1pux", "truncated zip archive"},
      {"zip64_too_early.1pux", "truncated zip64 archive"},
      {"zip64_no_locator.1pux", "zip64 locator missing"},
      {"zip64_bad_record.1pux", "zip64 end record missing"},
      {"dir_at_garbage.1pux", "corrupt zip central directory"},
      {"count_too_large.1pux", "corrupt zip central directory"},
      {"empty.1pux", "entry not found in archive"},
      {"in_folder.1pux", "entry not found in archive"},
      {"other_case.1pux", "entry not found in archive"},
      // Flagged as encrypted with a size over the limit: the flag is looked at first.
      {"encrypted.1pux", "encrypted zip entries are not supported"},
      {"local_header_bad.1pux", "corrupt zip local header"},
      {"offset_overflow.1pux", "zip offset out of range"},
      {"entry_past_end.1pux", "truncated zip entry"},
      {"method_12.1pux", "unsupported zip compression method"},
      {"bad_deflate.1pux", "zip entry could not be decompressed"},
      {"cut_deflate.1pux", "zip entry could not be decompressed"},
      {"flipped_crc.1pux", "zip entry failed its integrity check"},
      {"stored_sizes_differ.1pux", "zip entry failed its integrity check"},
      {"deflate_length_differs.1pux", "zip entry failed its integrity check"},
      // Declaring exactly the limit passes the size check; the short data then fails.
      {"declares_limit.1pux", "zip entry failed its integrity check"},
      {"declares_over_limit.1pux", "too large"},
      {"sizes_ffffffff_no_zip64.1pux", "too large"},
      {"bomb.1pux", "too large"},
      {"not_json.1pux", "invalid JSON at line 2 column 5"},
      {"trailing_text.1pux", "invalid JSON at line 1 column 17"},
      {"no_accounts.1pux", "export.data has no accounts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(outcome(archive(std::string("errors/") + c.file)), c.outcome);
  }
}

TEST(ZipRead, EndRecordSearchReachesTheLongestComment) {
  const std::string minimal = archive("minimal.1pux");
  auto with_comment = [&](std::size_t length) {
    std::string bytes = minimal;
    bytes[bytes.size() - 2] = static_cast<char>(length & 0xFF);
    bytes[bytes.size() - 1] = static_cast<char>(length >> 8);
    bytes.append(length, 'c');
    return bytes;
  };
  EXPECT_EQ(outcome(with_comment(65'535)), "ok 1 0");
  // One byte further back than any comment can reach.
  std::string beyond = with_comment(65'535);
  beyond.push_back('c');
  EXPECT_EQ(outcome(beyond), "not a zip archive");
}

TEST(ZipRead, InflatesExactlyTheLimit) {
  EXPECT_EQ(outcome(archive("at_limit.1pux")), "ok 0 0");
}

TEST(ZipRead, LittleEndianReadsStayWithinTheBytes) {
  const std::string bytes = "\x01\x02\x03\x04\x05\x06\x07\x08";
  EXPECT_EQ(zipread::u16_at(bytes, 6), 0x0807);
  EXPECT_EQ(zipread::u32_at(bytes, 4), 0x08070605u);
  EXPECT_EQ(zipread::u64_at(bytes, 0), 0x0807060504030201u);
  const ImportError truncated = zipread::bad("truncated zip archive");
  EXPECT_EQ(zipread::u16_at(bytes, 7).error(), truncated);
  EXPECT_EQ(zipread::u32_at(bytes, 5).error(), truncated);
  EXPECT_EQ(zipread::u64_at(bytes, 1).error(), truncated);
  EXPECT_EQ(zipread::u64_at(bytes, UINT64_MAX - 3).error(), truncated);
  EXPECT_EQ(zipread::u16_at("", 0).error(), truncated);
}

TEST(ZipRead, ErrorsReachTheUserAsImportTexts) {
  auto batch = parse_bytes(archive("errors/flipped_crc.1pux"), Format::OnePux);
  ASSERT_FALSE(batch);
  EXPECT_EQ(batch.error().text(), "malformed export: zip entry failed its integrity check");
  batch = parse_bytes(archive("errors/declares_over_limit.1pux"), Format::OnePux);
  ASSERT_FALSE(batch);
  EXPECT_EQ(batch.error().text(), "the export file is too large");
}

std::string le(std::uint64_t value, int width) {
  std::string out;
  for (int i = 0; i < width; ++i)
    out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  return out;
}

// One "export.data" of `method` whose headers hold `data` as its compressed
// bytes, with `crc` and `declared` as the CRC-32 and uncompressed size.
std::string member_archive(std::string_view data, std::uint16_t method, std::uint32_t crc,
                           std::uint32_t declared) {
  const std::string name = "export.data";
  const std::string sizes = le(crc, 4) + le(data.size(), 4) + le(declared, 4);
  std::string out = le(0x04034b50, 4) + le(20, 2) + le(0, 2) + le(method, 2) + le(0, 4) + sizes +
                    le(name.size(), 2) + le(0, 2) + name;
  out.append(data);
  const std::size_t directory = out.size();
  out += le(0x02014b50, 4) + le(20, 2) + le(20, 2) + le(0, 2) + le(method, 2) + le(0, 4) + sizes +
         le(name.size(), 2) + le(0, 6) + le(0, 2) + le(0, 4) + le(0, 4) + name;
  const std::size_t directory_size = out.size() - directory;
  out += le(0x06054b50, 4) + le(0, 4) + le(1, 2) + le(1, 2) + le(directory_size, 4) +
         le(directory, 4) + le(0, 2);
  return out;
}

// `text` deflated into an archive (level 9: `[0,0,...]` of 128 MiB takes ~130 KB).
std::string deflated_archive(std::string_view text) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY), Z_OK);
  std::string data(deflateBound(&z, text.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(data.data());
  z.avail_out = static_cast<uInt>(data.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  data.resize(z.total_out);
  deflateEnd(&z);
  const auto crc = crc32_z(0L, reinterpret_cast<const Bytef*>(text.data()), text.size());
  return member_archive(data, 8, static_cast<std::uint32_t>(crc),
                        static_cast<std::uint32_t>(text.size()));
}

// Values packed so tight that their parsed form would outgrow the member
// several times over are refused before their node table is made; a member of
// ordinary density still reads.
TEST(ZipRead, DenselyPackedValuesAreTooLarge) {
  std::string packed = "[";
  for (int i = 0; i < 1'000'000; ++i)
    packed += "0,";
  packed += "0]";
  EXPECT_EQ(outcome(deflated_archive(packed)), "too large");
  // Commas and colons inside strings make no nodes.
  EXPECT_EQ(
      outcome(deflated_archive(R"({"accounts":[],"pad":")" + std::string(20'000, ',') + R"("})")),
      "ok 0 0");
}

// `[0,0,...]` inflating to the member limit from a ~130 KB archive: answered
// as too large within an address space that holds the member and not much
// more (a child process, so the limit binds nothing else).
TEST(ZipRead, MemberOfTinyValuesAtTheLimitIsTooLargeInBoundedMemory) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the sanitizer's shadow memory does not fit an address-space limit";
#endif
  std::string bytes;
  {
    std::string text(zipread::kMaxMemberBytes, ',');
    text.front() = '[';
    for (std::size_t i = 1; i + 2 < text.size(); i += 2)
      text[i] = '0';
    text[text.size() - 3] = '0';
    text[text.size() - 2] = ']';
    text.back() = '\n';
    bytes = deflated_archive(text);
  }
  ASSERT_LT(bytes.size(), 200'000u);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit limit{.rlim_cur = 512u << 20, .rlim_max = 512u << 20};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(2);
    // Never back into the test runner: a failed allocation is an outcome too.
    int code = 3;
    try {
      const auto drafts = onepux::parse(bytes);
      code = !drafts && drafts.error().kind == ImportError::Kind::TooLarge ? 0 : 1;
    } catch (...) {
    }
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: another outcome, 3: out of memory";
}

#ifdef WENVARA_TEST_HOOKS
// One stored "export.data" whose central header declares `declared` bytes.
std::string stored_archive(std::string_view data, std::uint32_t declared) {
  return member_archive(data, 0, 0, declared);
}

TEST(ZipRead, StoredMemberOverTheLimitIsNeverCopied) {
  {
    std::string data = "MEMBER-START";
    data.resize(zipread::kMaxMemberBytes + 1, ' ');
    const std::string bytes = stored_archive(data, 1000);
    wenvara_test::WipeWatch watch;
    EXPECT_EQ(outcome(bytes), "too large");
    EXPECT_FALSE(watch.wiped("MEMBER-START"));
  }
  // A member within the limit is copied (and the watch sees it).
  wenvara_test::WipeWatch watch;
  EXPECT_EQ(outcome(stored_archive("MEMBER-START and more", 1000)),
            "zip entry failed its integrity check");
  EXPECT_TRUE(watch.wiped("MEMBER-START"));
}

// What was written is wiped from every block let go of, the old one as the
// buffer grows included; room never written is left as it is, so a large
// reserve that goes unused never comes into memory.
TEST(WipedBytes, WipesWhatWasWrittenInEveryBlockItLetsGo) {
  wenvara_test::WipeWatch watch;
  {
    WipedBytes bytes;
    bytes.append("FIRST-BLOCK");
    bytes.reserve(std::size_t{1} << 20);
    bytes.append("+SECOND");
  }
  EXPECT_EQ(watch.capacities_holding("FIRST-BLOCK"), (std::vector<std::size_t>{11, 18}));
}

TEST(ZipRead, DecompressedBytesAreWiped) {
  for (const char* name : {"minimal.1pux", "stored.1pux"}) {
    wenvara_test::WipeWatch watch;
    ASSERT_TRUE(onepux::parse(archive(name))) << name;
    EXPECT_TRUE(watch.wiped(kSmallExport)) << name;
  }
  // Also when the text is not JSON.
  wenvara_test::WipeWatch watch;
  ASSERT_FALSE(onepux::parse(archive("errors/not_json.1pux")));
  EXPECT_TRUE(watch.wiped("{\"accounts\":\n  [nope]}"));
}
#endif

}  // namespace
}  // namespace tovrik_import
