// libFuzzer target for the JSON reader. Besides crashes and sanitizer reports it stops on any
// broken invariant of an accepted input: the compact text of the tree reads back and writes out as
// the same text, canonical objects hold unique keys in ascending order, and every position lies
// within the input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tovrik_proto/json/reader.hpp"
#include "tovrik_proto/json/writer.hpp"

namespace {

using namespace tovrik_proto::json;

// Parses the input once and takes one of two paths: a refused input has its error checked, an
// accepted one its positions, its round trips through text and its canonical form. The checks all
// end here, where abort makes libFuzzer record the input as a crash. Positions and compact text
// are taken before canonicalize changes the document in place.
void check(bool ok, const char* invariant) {
  if (ok) return;
  std::fprintf(stderr, "broken invariant: %s\n", invariant);
  std::abort();
}

void check_within(Position p, std::string_view text) {
  check(p.line >= 1, "line counts from 1");
  // A loose bound: the column is held against the whole input, not its own line.
  check(p.column <= text.size(), "column beyond the input");
  std::size_t lines = 1;
  for (const char c : text)
    lines += c == '\n' ? 1 : 0;
  check(p.line <= lines, "line beyond the input");
}

// Values end in reading order, each inside its container.
void check_positions(Value v, std::uint32_t limit) {
  // limit is the highest end allowed. Ends lie one past the last byte, and a container's closing
  // bracket takes its last one, so children get its end less 1: in [1,2] the array ends at 5 and
  // its elements at 2 and 4.
  check(v.end_offset() > 0 && v.end_offset() <= limit, "value ends outside its container");
  std::uint32_t previous = 0;
  if (v.is_array()) {
    for (std::uint32_t i = 0; i < v.size(); ++i) {
      check(v.element(i).end_offset() > previous, "elements end out of order");
      previous = v.element(i).end_offset();
      check_positions(v.element(i), v.end_offset() - 1);
    }
  } else if (v.is_object()) {
    for (std::uint32_t i = 0; i < v.size(); ++i) {
      const Member m = v.member(i);
      check(m.key_value.end_offset() > previous, "members end out of order");
      check(m.value.end_offset() > m.key_value.end_offset(), "key ends after its value");
      previous = m.value.end_offset();
      check_positions(m.value, v.end_offset() - 1);
    }
  }
}

void check_canonical(Value v) {
  if (v.is_array()) {
    for (std::uint32_t i = 0; i < v.size(); ++i)
      check_canonical(v.element(i));
  } else if (v.is_object()) {
    for (std::uint32_t i = 0; i < v.size(); ++i) {
      // Strictly less also rules out duplicate keys, and comparing neighbours is enough for the
      // whole object.
      if (i > 0) check(v.member(i - 1).key < v.member(i).key, "canonical keys not ascending");
      check_canonical(v.member(i).value);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto doc = parse(text);
  if (!doc) {
    // An offset equal to the size is allowed, for input that ends too early.
    check(doc.error().offset <= size, "error offset beyond the input");
    check_within(doc.error().position, text);
    check(!doc.error().text().empty(), "error without text");
    return 0;
  }

  const Value root = doc->root();
  check_positions(root, static_cast<std::uint32_t>(size));
  check_within(root.end_position(), text);

  const std::string compact = to_string(root);
  auto again = parse(compact);
  check(again.has_value(), "compact text does not read back");
  // Compared with the first compact text, not the input, whose whitespace may differ: [ 1 ]
  // becomes [1].
  check(to_string(again->root()) == compact, "compact text changes when read back");

  auto indented = parse(to_string(root, Style::Indented));
  check(indented.has_value(), "indented text does not read back");
  check(to_string(indented->root()) == compact, "indented text reads back as another value");

  canonicalize(*doc);
  check_canonical(doc->root());
  // A second route to the canonical form, from the compact text, which must match the tree changed
  // in place.
  auto page = parse_page_argument(compact);
  check(page.has_value(), "page argument refused");
  check(to_string(page->root()) == to_string(doc->root()), "canonical forms differ");
  return 0;
}
