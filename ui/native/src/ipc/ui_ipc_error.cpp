/*
 * Turns the error variant into the texts and the JSON object that callers and the page receive.
 * The accessors either visit the variant or use its index to look up a name. NotReachable and
 * UnexpectedResponse carry no code or message, so theirs are made up here, and page_object
 * combines the results of code, kind and message.
 */
#include "ipc/ui_ipc_error.hpp"

#include <array>

#include <fmt/format.h>

#include "tovrik_proto/json/describe.hpp"
#include "tovrik_proto/json/writer.hpp"

namespace wenvara_ui_lib::ipc {

namespace {

// Joins several lambdas into one visitor. The using line puts their call operators into one
// overload set; without it a call would be ambiguous between the bases.
template <class... F>
struct Overload : F... {
  using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

// Indexed by the variant's index, so both tables must keep the order of UiIpcError::Variant:
// Biometrics is alternative 2 and gives "biometrics". A new alternative needs an entry at the same
// position in each.
constexpr std::array<std::string_view, 6> kKinds = {
    "not_reachable", "daemon", "biometrics", "keystore", "unexpected_response", "local"};
constexpr std::array<std::string_view, 6> kVariantNames = {
    "NotReachable", "Daemon", "Biometrics", "Keystore", "UnexpectedResponse", "Local"};

}  // namespace

// The generic lambda serves the alternatives that hold a code of their own; the two exact
// overloads win over it for those that have none.
std::string UiIpcError::code() const {
  return std::visit(
      Overload{
          [](const NotReachable&) { return std::string("daemon_unreachable"); },
          [](const UnexpectedResponse&) { return std::string("unexpected_response"); },
          [](const auto& e) { return e.code; },
      },
      v_);
}

std::string UiIpcError::message() const {
  return std::visit(Overload{
                        [](const NotReachable& e) {
                          return fmt::format("daemon not reachable at {}: {}", e.path, e.reason);
                        },
                        [](const UnexpectedResponse&) {
                          return std::string("daemon returned an unexpected response");
                        },
                        [](const auto& e) { return e.message; },
                    },
                    v_);
}

std::string_view UiIpcError::kind() const {
  return kKinds[v_.index()];
}

std::string UiIpcError::display() const {
  return std::visit(
      Overload{
          [](const NotReachable& e) {
            return fmt::format("daemon not reachable at {}: {}", e.path, e.reason);
          },
          [](const Daemon& e) { return fmt::format("daemon error [{}]: {}", e.code, e.message); },
          [](const Biometrics& e) { return fmt::format("biometrics: {}: {}", e.code, e.message); },
          [](const Keystore& e) { return fmt::format("keystore: {}: {}", e.code, e.message); },
          [](const UnexpectedResponse&) { return std::string("unexpected daemon response shape"); },
          [](const Local& e) { return e.message; },
      },
      v_);
}

std::string UiIpcError::debug() const {
  using tovrik_proto::json::quote_for_message;
  const std::string_view name = kVariantNames[v_.index()];
  return std::visit(
      Overload{
          [&](const UnexpectedResponse&) { return std::string(name); },
          [&](const NotReachable& e) {
            // Doubled braces print as single ones, giving the shape NotReachable { path: …,
            // reason: … }.
            return fmt::format("{} {{ path: {}, reason: {} }}", name, quote_for_message(e.path),
                               quote_for_message(e.reason));
          },
          [&](const auto& e) {
            return fmt::format("{} {{ code: {}, message: {} }}", name, quote_for_message(e.code),
                               quote_for_message(e.message));
          },
      },
      v_);
}

std::string UiIpcError::page_object() const {
  tovrik_proto::SecretString out;
  tovrik_proto::json::Writer w(out);
  w.begin_object();
  w.key("code");
  w.string(code());
  w.key("kind");
  w.string(kind());
  w.key("message");
  w.string(message());
  w.end_object();
  // Read only after end_object, when the writer has put the closing brace into `out`.
  return std::string(out.view());
}

}  // namespace wenvara_ui_lib::ipc
