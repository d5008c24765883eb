#pragma once

#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "bridge/dispatcher.hpp"
#include "core/invocation.hpp"
#include "core/services.hpp"
#include "tovrik_proto/json/reader.hpp"

namespace wenvara_test {

using wenvara_ui_lib::core::Invocation;
using wenvara_ui_lib::core::Reply;
using wenvara_ui_lib::core::WindowLabel;

// An invocation as the shell hands it over; `args_json` absent stands for a
// byte body.
inline Invocation invocation(std::string command, std::optional<std::string_view> args_json,
                             WindowLabel window = WindowLabel::Main) {
  Invocation inv{.command = std::move(command), .caller = {.window = window, .shell = nullptr}};
  if (args_json) {
    auto doc = tovrik_proto::json::parse_page_argument(*args_json);
    if (!doc) throw std::invalid_argument("bad test JSON: " + doc.error().text());
    inv.args = std::move(*doc);
  }
  return inv;
}

// What came back for one invocation.
struct Answer {
  bool ok = false;
  std::string json;
};

// Starts one command through the program's dispatcher, as the shell would;
// the answer arrives in the future.
inline std::future<Answer> start(wenvara_ui_lib::core::Services& services, Invocation inv) {
  auto answered = std::make_shared<std::promise<Answer>>();
  std::future<Answer> answer = answered->get_future();
  inv.reply = wenvara_ui_lib::core::ReplyChannel([answered](Reply r) {
    answered->set_value({r.ok, std::string(r.json.view())});
  });
  wenvara_ui_lib::bridge::dispatch(wenvara_ui_lib::bridge::app_registry(), services,
                                   std::move(inv));
  return answer;
}

inline std::future<Answer> start(wenvara_ui_lib::core::Services& services, std::string command,
                                 std::optional<std::string_view> args_json = "{}") {
  return start(services, invocation(std::move(command), args_json));
}

// `start`, and waits for the answer.
inline Answer invoke(wenvara_ui_lib::core::Services& services, Invocation inv) {
  return start(services, std::move(inv)).get();
}

inline Answer invoke(wenvara_ui_lib::core::Services& services, std::string command,
                     std::optional<std::string_view> args_json = "{}",
                     WindowLabel window = WindowLabel::Main) {
  return invoke(services, invocation(std::move(command), args_json, window));
}

}  // namespace wenvara_test
