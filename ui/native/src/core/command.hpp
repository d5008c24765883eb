#pragma once

#include <exception>
#include <expected>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <asio/awaitable.hpp>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>

#include "core/args.hpp"
#include "core/invocation.hpp"
#include "core/services.hpp"
#include "ipc/ui_ipc_error.hpp"
#include "tovrik_proto/codec/codec.hpp"

// The one shape of a page command: an argument record read by its field
// table, and a handler
//   std::expected<Result, Error> (Args, Services&[, const Caller&])
//   asio::awaitable<std::expected<Result, Error>> (Args, Services&[, const Caller&])
// or, for answers that come later from the shell (dialogs),
//   void (Args, Services&, const Caller&, ReplyChannel).
// Error is ipc::UiIpcError (the page's error object) or TextError (a plain
// text). The table entry made by `command<&handler>("name")` reads the
// arguments, runs the handler, writes the result and answers exactly once.

namespace wenvara_ui_lib::core {

// The result of a command that has none: `null`.
struct Null {};

// The result of an asynchronous command that answers with the page's error
// object on failure.
template <class T>
using Task = asio::awaitable<std::expected<T, ipc::UiIpcError>>;

// A failure the page receives as a plain JSON string.
struct TextError {
  std::string text;
};

// A table entry: the name the page calls and the code that answers it.
struct Command {
  std::string_view name;
  void (*run)(Invocation&& inv, Services& services);
};

// A command that failed unexpectedly still answers, so the page never waits
// forever. Neither the arguments nor the failure's text go into the answer;
// the failure goes to the panic log.
void answer_panic(const Invocation& inv, const std::exception_ptr& failure);

[[nodiscard]] inline Reply encode_error(const ipc::UiIpcError& e) {
  return Reply::error(e.page_object());
}
[[nodiscard]] inline Reply encode_error(const TextError& e) {
  return Reply::error_text(e.text);
}

// The length, or a little more, of a result's reply text where it is known
// beforehand (none by default): the text is then written into one block of
// that size instead of one that doubles beside its old copy. A result type
// gives its own as an overload found with it.
template <class T>
std::size_t reply_size_hint(const T& /*value*/) {
  return 0;
}

template <class T>
Reply encode_result(const T& value) {
  if constexpr (std::is_same_v<T, Null>) {
    return Reply::null();
  } else {
    tovrik_proto::SecretString json;
    json.reserve(reply_size_hint(value));
    tovrik_proto::json::Writer writer(json);
    tovrik_proto::codec::write(writer, value);
    return Reply::success(std::move(json));
  }
}

template <class T, class E>
Reply encode(const std::expected<T, E>& outcome) {
  return outcome ? encode_result(*outcome) : encode_error(outcome.error());
}

namespace detail {

template <class T>
struct Awaited {
  static constexpr bool value = false;
};
template <class T>
struct Awaited<asio::awaitable<T>> {
  static constexpr bool value = true;
  using type = T;
};

template <class F>
struct Handler;
template <class R, class A>
struct Handler<R (*)(A, Services&)> {
  using Args = A;
  using Ret = R;
  static constexpr bool with_caller = false;
  static constexpr bool deferred = false;
};
template <class R, class A>
struct Handler<R (*)(A, Services&, const Caller&)> {
  using Args = A;
  using Ret = R;
  static constexpr bool with_caller = true;
  static constexpr bool deferred = false;
};
template <class A>
struct Handler<void (*)(A, Services&, const Caller&, ReplyChannel)> {
  using Args = A;
  using Ret = void;
  static constexpr bool with_caller = true;
  static constexpr bool deferred = true;
};

template <auto H>
auto call(typename Handler<decltype(H)>::Args&& args, Services& services, const Caller& caller) {
  if constexpr (Handler<decltype(H)>::with_caller) {
    return H(std::move(args), services, caller);
  } else {
    return H(std::move(args), services);
  }
}

template <auto H>
asio::awaitable<void> run_task(Invocation inv, typename Handler<decltype(H)>::Args args,
                               Services& services) {
  std::exception_ptr failure;
  try {
    auto outcome = co_await call<H>(std::move(args), services, inv.caller);
    inv.reply(encode(outcome));
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  answer_panic(inv, failure);
}

template <auto H>
void run(Invocation&& inv, Services& services) {
  using Traits = Handler<decltype(H)>;
  auto args = read_args<typename Traits::Args>(inv);
  if (!args) return inv.reply(Reply::error_text(args.error().text));
  if constexpr (Traits::deferred) {
    try {
      H(std::move(*args), services, inv.caller, inv.reply);
    } catch (...) {
      answer_panic(inv, std::current_exception());
    }
  } else if constexpr (Awaited<typename Traits::Ret>::value) {
    asio::co_spawn(services.runtime.io(), run_task<H>(std::move(inv), std::move(*args), services),
                   asio::detached);
  } else {
    try {
      inv.reply(encode(call<H>(std::move(*args), services, inv.caller)));
    } catch (...) {
      answer_panic(inv, std::current_exception());
    }
  }
}

}  // namespace detail

template <auto H>
constexpr Command command(std::string_view name) {
  return {name, &detail::run<H>};
}

}  // namespace wenvara_ui_lib::core
