#pragma once

// Entries with one text as long as the file or 1PUX member allows, where a
// reader puts it together with others: the full name of a 1PUX identity, its
// address, the expiry of a Bitwarden card. Each text plain and with `\n`
// escapes, which the JSON reader decodes apart from the file.

#include <cstddef>
#include <string>
#include <vector>

#include "hostile_exports.hpp"

namespace tovrik_import::long_text {

// About `bytes` of JSON string contents, plain or with an escaped line
// break every eight characters.
inline std::string contents(std::size_t bytes, bool escapes) {
  return hostile::repeated("", escapes ? "abcdefg\\n" : "abcdefgh", "", "", bytes);
}

inline hostile::Made identity(const std::string& section_fields) {
  const std::string member = hostile::onepux_export(
      R"({"categoryUuid":"004","overview":{"title":"Me"},"details":{"sections":[{"fields":[)" +
      section_fields + "]}]}}");
  return {hostile::zip_archive("export.data", member), member.size(), 1};
}

// Each shape with a text of about `member_bytes` in a 1PUX member, and about
// `file_bytes` in a Bitwarden file.
inline std::vector<hostile::Shape> shapes(std::size_t member_bytes, std::size_t file_bytes) {
  std::vector<hostile::Shape> out;
  for (const bool escapes : {false, true}) {
    const std::string how = escapes ? ", escaped line breaks" : "";
    const std::string stem = escapes ? "_escaped" : "";
    out.push_back({"1PUX identity, long first name" + how, "first_name" + stem + ".1pux",
                   hostile::Outcome::Read, [=] {
                     return identity(R"({"id":"firstname","value":{"string":")" +
                                     contents(member_bytes - 512, escapes) +
                                     R"("}},{"id":"lastname","value":{"string":"Doe"}})");
                   }});
    out.push_back({"1PUX identity, long address" + how, "address" + stem + ".1pux",
                   hostile::Outcome::Read, [=] {
                     return identity(R"({"id":"address","value":{"address":{"street":")" +
                                     contents(member_bytes - 512, escapes) +
                                     R"(","city":"Springfield","zip":"12345","country":"us"}}})");
                   }});
    out.push_back({"Bitwarden card, long expiry month" + how, "expiry" + stem + ".json",
                   hostile::Outcome::Read, [=] {
                     return hostile::Made{
                         R"({"items":[{"type":3,"name":"c","card":{"number":"4111111111111111",)"
                         R"("expMonth":")" +
                             contents(file_bytes - 512, escapes) + R"(","expYear":"2030"}}]})",
                         0, 1};
                   }});
  }
  return out;
}

}  // namespace tovrik_import::long_text
