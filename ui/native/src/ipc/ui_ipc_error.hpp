#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <variant>

namespace wenvara_ui_lib::ipc {

// The error every command returns. The page receives it as {code, kind, message}.
class UiIpcError {
 public:
  struct NotReachable {
    std::string path;
    std::string reason;
  };
  struct Daemon {
    std::string code;  // a daemon wire name or a code of the application's own
    std::string message;
  };
  struct Biometrics {
    std::string code;
    std::string message;
  };
  struct Keystore {
    std::string code;
    std::string message;
  };
  struct UnexpectedResponse {};
  struct Local {
    std::string code;
    std::string message;
  };
  using Variant =
      std::variant<NotReachable, Daemon, Biometrics, Keystore, UnexpectedResponse, Local>;

  // Implicit from any of the variants, so a command can return one directly.
  template <class T>
  requires std::constructible_from<Variant, T> UiIpcError(T&& v)
      : v_(std::forward<T>(v)) {}  // NOLINT(google-explicit-constructor)

  static UiIpcError local(std::string code, std::string message) {
    return Local{std::move(code), std::move(message)};
  }

  [[nodiscard]] std::string code() const;
  [[nodiscard]] std::string message() const;
  // "not_reachable", "daemon", "biometrics", "keystore", "unexpected_response", "local".
  [[nodiscard]] std::string_view kind() const;
  // The form used where a failure is folded into another error's message.
  [[nodiscard]] std::string display() const;
  // Variant name and quoted fields, for diagnostics.
  [[nodiscard]] std::string debug() const;
  // {"code":…,"kind":…,"message":…}, compact.
  [[nodiscard]] std::string page_object() const;

  [[nodiscard]] const Variant& variant() const { return v_; }

 private:
  Variant v_;
};

}  // namespace wenvara_ui_lib::ipc
