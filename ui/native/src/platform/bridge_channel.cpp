#include "platform/bridge_channel.hpp"

#include <string.h>

#include <memory>
#include <string>
#include <utility>

#include "bridge/dispatcher.hpp"
#include "platform/gtk_shell.hpp"
#include "tovrik_proto/json/reader.hpp"

namespace wenvara_ui_lib::platform {
namespace {

using core::Reply;

// The page's promise, held until the command answers. The script side reads
// the envelope and resolves with `value` or rejects with `error` unchanged.
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* js)
      : reply_(webkit_script_message_reply_ref(reply)), js_(JSC_CONTEXT(g_object_ref(js))) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  // Any thread; the reply channel lets only the first answer through.
  static void answer(const std::shared_ptr<PendingReply>& self, Reply reply) {
    auto* job = new Job{self, envelope(reply)};
    reply.json.clear();
    g_main_context_invoke(
        nullptr,
        [](gpointer data) -> gboolean {
          std::unique_ptr<Job> done(static_cast<Job*>(data));
          done->pending->deliver(done->text);
          return G_SOURCE_REMOVE;
        },
        job);
  }

  ~PendingReply() {
    // The last owner may be a worker thread; the objects belong to the GTK one.
    auto* objects = new std::pair<WebKitScriptMessageReply*, JSCContext*>(reply_, js_);
    g_main_context_invoke(
        nullptr,
        [](gpointer data) -> gboolean {
          std::unique_ptr<std::pair<WebKitScriptMessageReply*, JSCContext*>> o(
              static_cast<std::pair<WebKitScriptMessageReply*, JSCContext*>*>(data));
          webkit_script_message_reply_unref(o->first);
          g_object_unref(o->second);
          return G_SOURCE_REMOVE;
        },
        objects);
  }

 private:
  struct Job {
    std::shared_ptr<PendingReply> pending;
    tovrik_proto::SecretString text;  // NUL-terminated
  };

  // The text may carry a revealed value: it stays in wiping storage until
  // WebKit has its own copy.
  static tovrik_proto::SecretString envelope(const Reply& reply) {
    tovrik_proto::SecretString out;
    out.reserve(reply.json.size() + 24);
    out.append(reply.ok ? std::string_view("{\"ok\":true,\"value\":")
                        : std::string_view("{\"ok\":false,\"error\":"));
    out.append(reply.json.view());
    out.push_back('}');
    out.push_back('\0');
    return out;
  }

  void deliver(const tovrik_proto::SecretString& text) {
    JSCValue* value = jsc_value_new_string(js_, text.data());
    webkit_script_message_reply_return_value(reply_, value);
    g_object_unref(value);
  }

  WebKitScriptMessageReply* reply_;
  JSCContext* js_;
};

// The page's arguments may carry a passphrase or a value: WebKit's copy is
// zeroed before it is freed, and ours lives in wiping storage.
tovrik_proto::SecretString string_property(JSCValue* object, const char* name) {
  JSCValue* value = jsc_value_object_get_property(object, name);
  tovrik_proto::SecretString out;
  if (jsc_value_is_string(value)) {
    char* text = jsc_value_to_string(value);
    const std::size_t n = std::strlen(text);
    out.append(text, n);
    explicit_bzero(text, n);
    g_free(text);
  }
  g_object_unref(value);
  return out;
}

}  // namespace

void handle_bridge_message(GtkShell& shell, core::WindowLabel label, JSCValue* message,
                           WebKitScriptMessageReply* reply) {
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(message));
  core::ReplyChannel answer([pending](Reply r) { PendingReply::answer(pending, std::move(r)); });
  if (!jsc_value_is_object(message)) {
    return answer(Reply::error_text("invalid bridge message"));
  }
  const tovrik_proto::SecretString command = string_property(message, "cmd");
  auto args = tovrik_proto::json::parse_page_argument(string_property(message, "args").view());
  if (!args) return answer(Reply::error_text(args.error().text()));

  bridge::dispatch(bridge::app_registry(), shell.services(),
                   core::Invocation{
                       .command = std::string(command.view()),
                       .args = std::move(*args),
                       .reply = std::move(answer),
                       .caller = {.window = label, .shell = &shell},
                   });
}

}  // namespace wenvara_ui_lib::platform
