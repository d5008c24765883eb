#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "tovrik_proto/secret_string.hpp"

namespace wenvara_ui_lib::core {

// What goes back to the page for one invocation: a success value, or an
// error value (a page error object or a JSON string), as compact JSON. The
// text may carry a revealed value, so it lives in wiping storage.
struct Reply {
  bool ok = true;
  tovrik_proto::SecretString json;

  static Reply success(tovrik_proto::SecretString json) { return {true, std::move(json)}; }
  static Reply success(std::string_view json) { return {true, tovrik_proto::SecretString(json)}; }
  static Reply null() { return success(std::string_view("null")); }
  static Reply error(std::string_view json) { return {false, tovrik_proto::SecretString(json)}; }
  // An error value that is a plain text, sent as a JSON string.
  static Reply error_text(std::string_view text);
};

// The way back to the page for one invocation. Copies share one channel, and
// only the first answer through any of them is delivered.
class ReplyChannel {
 public:
  ReplyChannel() = default;
  explicit ReplyChannel(std::function<void(Reply)> deliver)
      : state_(std::make_shared<State>(std::move(deliver))) {}

  void operator()(Reply reply) const {
    if (!state_ || state_->answered.exchange(true)) return;
    state_->deliver(std::move(reply));
  }
  [[nodiscard]] bool answered() const { return state_ && state_->answered.load(); }

 private:
  struct State {
    explicit State(std::function<void(Reply)> d) : deliver(std::move(d)) {}
    std::function<void(Reply)> deliver;
    std::atomic<bool> answered{false};
  };
  std::shared_ptr<State> state_;
};

}  // namespace wenvara_ui_lib::core
