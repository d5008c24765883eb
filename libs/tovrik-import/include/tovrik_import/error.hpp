#pragma once

#include <string>

namespace tovrik_import {

// The error of every reading operation. Details never quote the file.
struct ImportError {
  enum class Kind { Io, TooLarge, UnknownFormat, Encrypted, Malformed };
  Kind kind = Kind::Malformed;
  std::string detail;  // Io: the kind of system error; Malformed: what is wrong

  static ImportError io(std::string detail) { return {Kind::Io, std::move(detail)}; }
  static ImportError malformed(std::string detail) { return {Kind::Malformed, std::move(detail)}; }

  // The display text.
  [[nodiscard]] std::string text() const;
  friend bool operator==(const ImportError&, const ImportError&) = default;
};

// The short lower-case description of an errno value's kind ("entity not
// found", "permission denied", ...; "uncategorized error" for the rest).
[[nodiscard]] std::string os_error_kind(int errno_value);

}  // namespace tovrik_import
