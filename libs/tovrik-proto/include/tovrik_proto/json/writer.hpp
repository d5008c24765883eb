#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tovrik_proto/json/document.hpp"
#include "tovrik_proto/secret_string.hpp"

namespace tovrik_proto::json {

enum class Style : std::uint8_t {
  Compact,   // no white space at all
  Indented,  // two spaces a level, "key": value, one entry a line
};

// Appends JSON text to a wiping buffer. Writing cannot fail; the caller keeps
// the calls balanced.
class Writer {
 public:
  explicit Writer(SecretString& out, Style style = Style::Compact) : out_(out), style_(style) {}

  void null();
  void boolean(bool v);
  void uint(std::uint64_t v);
  void int64(std::int64_t v);
  void number(double v);  // shortest text that reads back the same
  void string(std::string_view v);

  void begin_object();
  void key(std::string_view k);
  void end_object();
  void begin_array();
  void end_array();

  // Writes a parsed value as it stands (entries in the document's order).
  void value(Value v);

  [[nodiscard]] Style style() const { return style_; }

 private:
  void before_value();
  void newline_indent();

  struct Level {
    bool object;
    bool empty;
  };

  SecretString& out_;
  Style style_;
  std::vector<Level> levels_;
  bool after_key_ = false;
};

// The string between quotation marks: `"` and `\` escaped, \b \t \n \f \r for
// those controls, \u00xx (lower-case hex) for the other controls below 0x20;
// everything else, '/' and U+007F included, unchanged.
void write_escaped(SecretString& out, std::string_view text);

// Convenience: compact text of a parsed value as a std::string.
[[nodiscard]] std::string to_string(Value v, Style style = Style::Compact);

}  // namespace tovrik_proto::json
