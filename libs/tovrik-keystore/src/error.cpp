/*
 * Puts a prefix chosen by the error's kind before its text; Unavailable has a fixed sentence
 * without it.
 */
#include "tovrik_keystore/error.hpp"

namespace tovrik_keystore {

std::string KeystoreError::display() const {
  switch (kind) {
    case Kind::NotFound:
      return "item not found: " + text;
    case Kind::Platform:
      return "platform error: " + text;
    case Kind::Unavailable:
      return "keystore backend unavailable";
  }
  return {};
}

}  // namespace tovrik_keystore
