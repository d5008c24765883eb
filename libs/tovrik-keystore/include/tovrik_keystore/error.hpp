#pragma once

#include <string>

namespace tovrik_keystore {

// The error of every key-store operation. The payload texts carry paths and
// reasons only, never key material or stored values.
struct KeystoreError {
  enum class Kind { NotFound, Platform, Unavailable };

  Kind kind = Kind::Platform;
  std::string text;

  [[nodiscard]] static KeystoreError not_found(std::string text) {
    return {Kind::NotFound, std::move(text)};
  }
  [[nodiscard]] static KeystoreError platform(std::string text) {
    return {Kind::Platform, std::move(text)};
  }
  [[nodiscard]] static KeystoreError unavailable() { return {Kind::Unavailable, {}}; }

  // "item not found: …", "platform error: …" or "keystore backend unavailable".
  [[nodiscard]] std::string display() const;

  friend bool operator==(const KeystoreError&, const KeystoreError&) = default;
};

}  // namespace tovrik_keystore
