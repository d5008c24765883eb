/*
 * Prints errors, secret strings and `expected` results as readable text in failed assertions; the
 * `expected` overload passes its value or error on to another `PrintTo`.
 */
#pragma once

#include <expected>
#include <ostream>

#include "tovrik_ipc/error.hpp"
#include "tovrik_proto/secret_string.hpp"

// Readable failure output for GoogleTest, found by argument-dependent lookup.
namespace tovrik_ipc {

inline void PrintTo(const IpcError& error, std::ostream* os) {
  *os << to_string(error);
  // `to_string` leaves the kind out, so two errors differing only in kind would otherwise print
  // alike.
  if (const auto* io = error.get_if<IpcError::Io>()) *os << " (kind " << int(io->kind) << ")";
}

}  // namespace tovrik_ipc

namespace tovrik_proto {

inline void PrintTo(const SecretString& s, std::ostream* os) {
  *os << '"' << s.view() << '"';
}

}  // namespace tovrik_proto

namespace std {

template <class T>
void PrintTo(const expected<T, tovrik_ipc::IpcError>& e, ostream* os) {
  if (e) {
    *os << "value ";
    PrintTo(*e, os);
  } else {
    *os << "error ";
    tovrik_ipc::PrintTo(e.error(), os);
  }
}

}  // namespace std
