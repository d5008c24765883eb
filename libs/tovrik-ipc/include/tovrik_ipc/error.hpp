#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "tovrik_proto/ipc/error_code.hpp"

namespace tovrik_ipc {

// What went wrong at the operating-system or stream level, for callers that
// act on the cause rather than on the text.
enum class IoKind : std::uint8_t {
  NotFound,
  PermissionDenied,  // also a peer that is not our own user
  ConnectionRefused,
  ConnectionReset,
  BrokenPipe,
  InvalidInput,
  TimedOut,
  WriteZero,
  UnexpectedEof,
  Other,
};

// The transport's error: the five ways one exchange with the daemon can fail.
class IpcError {
 public:
  struct Io {
    IoKind kind = IoKind::Other;
    std::string text;
    friend bool operator==(const Io&, const Io&) = default;
  };
  struct Json {
    std::string message;  // the reader's or writer's message, position included
    friend bool operator==(const Json&, const Json&) = default;
  };
  struct FrameTooLarge {
    std::uint64_t length = 0;
    friend bool operator==(const FrameTooLarge&, const FrameTooLarge&) = default;
  };
  struct Daemon {
    tovrik_proto::ipc::ErrorCode code{};
    std::string message;
    friend bool operator==(const Daemon&, const Daemon&) = default;
  };
  struct UnexpectedResponse {
    friend bool operator==(const UnexpectedResponse&, const UnexpectedResponse&) = default;
  };

  using Variant = std::variant<Io, Json, FrameTooLarge, Daemon, UnexpectedResponse>;

  IpcError(Io v) : value_(std::move(v)) {}
  IpcError(Json v) : value_(std::move(v)) {}
  IpcError(FrameTooLarge v) : value_(v) {}
  IpcError(Daemon v) : value_(std::move(v)) {}
  IpcError(UnexpectedResponse v) : value_(v) {}

  [[nodiscard]] const Variant& value() const noexcept { return value_; }
  template <class T>
  [[nodiscard]] const T* get_if() const noexcept {
    return std::get_if<T>(&value_);
  }

  friend bool operator==(const IpcError&, const IpcError&) = default;

 private:
  Variant value_;
};

// The display form: "io: …", "json: …", "frame too large: N bytes",
// "daemon error [Code]: …" or "unexpected response shape".
[[nodiscard]] std::string to_string(const IpcError& error);

}  // namespace tovrik_ipc
