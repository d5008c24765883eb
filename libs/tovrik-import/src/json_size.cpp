#include <cstdint>
#include <vector>

#include "tovrik_import/limits.hpp"
#include "tovrik_proto/json/reader.hpp"

namespace tovrik_import {
namespace {

constexpr std::uint64_t kNodeBytes = sizeof(tovrik_proto::json::Node);
// A waiting list that doubles as it grows holds, at its largest, the old
// block and the new one of twice the size.
constexpr std::uint64_t kWaitingBytes = 3 * kNodeBytes;
// Decoded strings share one block that doubles as it grows: as it moves,
// the old block and the copy in the new one are both in memory, no more
// than twice the bytes decoded, which are no more than the escaped text they
// come from. Only what was written is wiped, so the new block's unused room
// stays out of memory.
constexpr std::uint64_t kDecodedBytes = 2;

struct JsonCounts {
  std::uint64_t nodes = 1;    // as many as the reader sizes its node table for
  std::uint64_t waiting = 0;  // the most finished children of open values at once
  std::uint64_t escaped = 0;  // bytes of the strings with escapes, which are decoded apart
};

// One pass that counts like the reader's own node bound: every key with its
// value, every array element (not the commas between members), with string contents skipped but the
// length of those with escapes added up. Children are counted as waiting from the separator that
// announces them until their array or object closes.
JsonCounts count(std::string_view text) {
  struct Open {
    bool array;
    std::uint64_t children;
  };
  std::vector<Open> open;
  open.reserve(tovrik_proto::json::kMaxDepth);
  bool too_deep = false;  // the reader stops at that point; the rest never waits
  std::uint64_t waiting = 0;
  JsonCounts c;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const char ch = *p++;
    switch (ch) {
      case '"': {
        const char* const start = p;
        bool escapes = false;
        while (p < end) {
          const char s = *p++;
          if (s == '"') break;
          if (s == '\\' && p < end) {
            ++p;
            escapes = true;
          }
        }
        if (escapes) c.escaped += static_cast<std::uint64_t>(p - start);
        break;
      }
      case '[':
      case '{': {
        const bool array = ch == '[';
        c.nodes += array ? 1 : 0;
        if (too_deep) break;
        if (open.size() == static_cast<std::size_t>(tovrik_proto::json::kMaxDepth)) {
          too_deep = true;
          break;
        }
        open.push_back({array, array ? 1u : 0u});
        waiting += array ? 1 : 0;
        break;
      }
      case ',':
        // A comma between members makes no value of its own: the colon
        // counted the key and its value.
        if (too_deep || open.empty() || open.back().array) c.nodes += 1;
        if (!too_deep && !open.empty() && open.back().array) {
          ++open.back().children;
          ++waiting;
        }
        break;
      case ':':
        c.nodes += 2;
        if (!too_deep && !open.empty()) {
          open.back().children += 2;
          waiting += 2;
        }
        break;
      case ']':
      case '}':
        if (!too_deep && !open.empty()) {
          waiting -= open.back().children;
          open.pop_back();
        }
        break;
      default:
        break;
    }
    if (waiting > c.waiting) c.waiting = waiting;
  }
  return c;
}

}  // namespace

std::expected<void, ImportError> charge_json(std::string_view text, Budget& budget) {
  const JsonCounts c = count(text);
  const std::uint64_t cost =
      c.nodes * kNodeBytes + c.waiting * kWaitingBytes + c.escaped * kDecodedBytes;
  if (!budget.charge(cost)) return std::unexpected(ImportError{ImportError::Kind::TooLarge, {}});
  return {};
}

}  // namespace tovrik_import
