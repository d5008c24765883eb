/*
 * Tests the record that WriteBook keeps of the last secret it wrote, using an in-memory clipboard.
 * A successful write_secret returns a token, and clear_if_matches later empties the clipboard only
 * if that token is still the current one and the text read back is unchanged. The fake's flags
 * force failures, its counter shows whether a clear was attempted, and its hook runs other work in
 * the middle of a read. The last test checks the SHA-256 function by itself.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "clipboard/clipboard_state.hpp"

namespace wenvara_ui_lib::clipboard {
namespace {

using portable::WriteBook;

// Holds text, or nothing when another format (say an image) is on it.
class FakeClipboard : public Clipboard {
 public:
  // A refused write returns before content is touched, so the earlier text stays, as a failed copy
  // is expected to leave it.
  std::expected<void, std::string> write_text(std::string_view text) override {
    if (fail_write) return std::unexpected(std::string("denied"));
    content = std::string(text);
    return {};
  }
  std::expected<tovrik_proto::SecretString, std::string> read_text() override {
    if (!content) return std::unexpected(std::string("no text"));
    // The text is copied before the hook runs, so the caller gets what was there when the read
    // began, even if the hook replaces it. The exchange empties the hook first; otherwise a nested
    // read would run it again without end.
    tovrik_proto::SecretString text(*content);
    // As a GTK read serves the main loop, other clipboard work may run here.
    if (auto work = std::exchange(during_read, nullptr)) work();
    return text;
  }
  std::expected<void, std::string> clear() override {
    // Counts attempts, including those that fail. A successful clear leaves an empty string, not
    // nullopt, so later reads still succeed.
    ++clears;
    if (fail_clear) return std::unexpected(std::string("busy"));
    content = std::string();
    return {};
  }

  std::optional<std::string> content = std::string("before");
  bool fail_write = false;
  bool fail_clear = false;
  int clears = 0;
  std::function<void()> during_read;
};

class ClipboardBookTest : public ::testing::Test {
 protected:
  // Falls back to 0 after recording a test failure. Real tokens start at 1, so 0 matches no write.
  std::int64_t copy(std::string_view text) {
    auto token = book_.write_secret(clipboard_, text);
    EXPECT_TRUE(token.has_value());
    return token.value_or(0);
  }
  // Success means only that nothing went wrong: a stale token, changed text or a clipboard without
  // text also succeeds and clears nothing. Tests must therefore check content or clears as well.
  void clear_ok(std::int64_t token) { EXPECT_TRUE(book_.clear_if_matches(clipboard_, token)); }

  FakeClipboard clipboard_;
  WriteBook book_;
};

// A failed write uses up no number: the tokens run 1, failure, 2.
TEST_F(ClipboardBookTest, TokensCountOnlySuccessfulWrites) {
  EXPECT_EQ(copy("one"), 1);

  clipboard_.fail_write = true;
  const auto failed = book_.write_secret(clipboard_, "two");
  EXPECT_EQ(failed, std::unexpected(std::string("clipboard write failed: denied")));
  EXPECT_EQ(clipboard_.content, "one");

  clipboard_.fail_write = false;
  EXPECT_EQ(copy("three"), 2);
}

TEST_F(ClipboardBookTest, FailedWriteKeepsThePreviousRecord) {
  const std::int64_t token = copy("s3cret");
  clipboard_.fail_write = true;
  EXPECT_FALSE(book_.write_secret(clipboard_, "other").has_value());
  // The failed write neither replaced nor dropped the record, so the first token still clears its
  // text.
  clear_ok(token);
  EXPECT_EQ(clipboard_.content, "");
}

TEST_F(ClipboardBookTest, ClearsOurUnchangedTextOnce) {
  const std::int64_t token = copy("s3cret");
  clear_ok(token);
  EXPECT_EQ(clipboard_.content, "");
  EXPECT_EQ(clipboard_.clears, 1);

  // The write is forgotten: the same token clears nothing more.
  clipboard_.content = "s3cret";
  clear_ok(token);
  EXPECT_EQ(clipboard_.content, "s3cret");
  EXPECT_EQ(clipboard_.clears, 1);
}

TEST_F(ClipboardBookTest, TextChangedByTheUserIsLeftAlone) {
  // The near misses show that the comparison is exact: a trailing newline, a different case or a
  // missing last letter each count as a change.
  for (const std::string changed : {"other", "s3cret\n", "S3cret", "s3cre", ""}) {
    SCOPED_TRACE(changed);
    // A new book each round gives a fresh record, while the shared clipboard_ lets the final check
    // of clears cover all the rounds.
    WriteBook book;
    const std::int64_t token = book.write_secret(clipboard_, "s3cret").value();
    clipboard_.content = changed;
    EXPECT_TRUE(book.clear_if_matches(clipboard_, token));
    EXPECT_EQ(clipboard_.content, changed);

    // The record is forgotten, so even our own text coming back stays.
    clipboard_.content = "s3cret";
    EXPECT_TRUE(book.clear_if_matches(clipboard_, token));
    EXPECT_EQ(clipboard_.content, "s3cret");
  }
  EXPECT_EQ(clipboard_.clears, 0);
}

TEST_F(ClipboardBookTest, NewerWriteSupersedesTheOlderClear) {
  const std::int64_t first = copy("s3cret");
  const std::int64_t second = copy("s3cret");  // same text, so only the token tells them apart
  clear_ok(first);
  EXPECT_EQ(clipboard_.content, "s3cret");

  clear_ok(second);
  EXPECT_EQ(clipboard_.content, "");
}

TEST_F(ClipboardBookTest, OtherTokensNeverMatch) {
  const std::int64_t token = copy("s3cret");
  // Covers a negative token, zero, and the next number, which has not been handed out yet. None of
  // them may use up the record, since the real token has to work afterwards.
  for (const std::int64_t other : {std::int64_t{-5}, std::int64_t{0}, token + 1}) {
    SCOPED_TRACE(other);
    clear_ok(other);
    EXPECT_EQ(clipboard_.content, "s3cret");
  }
  clear_ok(token);
  EXPECT_EQ(clipboard_.content, "");
}

// Unlike changed text, a failed read does not drop the record, so the same token clears once the
// text is back.
TEST_F(ClipboardBookTest, ClipboardWithoutTextKeepsTheRecord) {
  const std::int64_t token = copy("s3cret");
  clipboard_.content.reset();
  clear_ok(token);
  EXPECT_EQ(clipboard_.content, std::nullopt);
  EXPECT_EQ(clipboard_.clears, 0);

  clipboard_.content = "s3cret";
  clear_ok(token);
  EXPECT_EQ(clipboard_.content, "");
}

// The clear holds no lock while it reads, so clipboard work run meanwhile on
// the same thread proceeds: a nested clear of the same copy acts, and a copy
// made then is left alone by the older clear.
TEST_F(ClipboardBookTest, WorkRunDuringTheReadIsNotBlocked) {
  const std::int64_t first = copy("s3cret");
  std::int64_t second = 0;
  clipboard_.during_read = [&] {
    clear_ok(first);
    second = copy("newer");
  };
  // The outer clear reads "s3cret", then the hook clears token 1 and copies "newer" as token 2.
  // When the outer clear resumes, token 1 is no longer current, so it stops and clears stays at 1.
  clear_ok(first);
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(clipboard_.content, "newer");
  EXPECT_EQ(clipboard_.clears, 1);

  clear_ok(second);
  EXPECT_EQ(clipboard_.content, "");
}

// The token stays usable after a failed clear, so the caller can simply try again.
TEST_F(ClipboardBookTest, FailedClearKeepsTheRecord) {
  const std::int64_t token = copy("s3cret");
  clipboard_.fail_clear = true;
  EXPECT_EQ(book_.clear_if_matches(clipboard_, token),
            std::unexpected(std::string("clipboard clear failed: busy")));

  clipboard_.fail_clear = false;
  clear_ok(token);
  EXPECT_EQ(clipboard_.content, "");
}

TEST_F(ClipboardBookTest, EmptyTextIsClearedAgain) {
  const std::int64_t token = copy("");
  clear_ok(token);
  // The content is empty before and after, so only the counter proves that the clear ran.
  EXPECT_EQ(clipboard_.clears, 1);
  EXPECT_EQ(clipboard_.content, "");
}

TEST(ClipboardSha256, MatchesTheStandardVectors) {
  // Writes the high half of each byte first, so 0xba becomes "ba", the order used in the expected
  // strings.
  const auto hex = [](const portable::Digest& d) {
    std::string out;
    for (unsigned char b : d) {
      constexpr char digits[] = "0123456789abcdef";
      out += digits[b >> 4];
      out += digits[b & 0xf];
    }
    return out;
  };
  EXPECT_EQ(hex(portable::sha256("")),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(hex(portable::sha256("abc")),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace wenvara_ui_lib::clipboard
