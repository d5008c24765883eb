#include "platform/bridge_channel.hpp"

#include <atomic>
#include <memory>
#include <string>
#include <utility>

#include "bridge/dispatcher.hpp"
#include "platform/gtk_shell.hpp"
#include "platform/plugin_commands.hpp"
#include "tovrik_proto/json/reader.hpp"

namespace wenvara_ui_lib::platform {
namespace {

using bridge::Reply;

// The page's promise, held until the command answers. The script side reads
// the envelope and resolves with `value` or rejects with `error` unchanged.
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* js)
      : reply_(webkit_script_message_reply_ref(reply)), js_(JSC_CONTEXT(g_object_ref(js))) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  // Any thread; the first answer wins.
  static void answer(const std::shared_ptr<PendingReply>& self, Reply reply) {
    if (self->answered_.exchange(true)) return;
    auto* job = new Job{self, envelope(reply)};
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
    std::string text;
  };

  static std::string envelope(const Reply& reply) {
    return reply.ok ? "{\"ok\":true,\"value\":" + reply.json + "}"
                    : "{\"ok\":false,\"error\":" + reply.json + "}";
  }

  void deliver(const std::string& text) {
    JSCValue* value = jsc_value_new_string(js_, text.c_str());
    webkit_script_message_reply_return_value(reply_, value);
    g_object_unref(value);
  }

  WebKitScriptMessageReply* reply_;
  JSCContext* js_;
  std::atomic<bool> answered_{false};
};

std::string string_property(JSCValue* object, const char* name) {
  JSCValue* value = jsc_value_object_get_property(object, name);
  std::string out;
  if (jsc_value_is_string(value)) {
    char* text = jsc_value_to_string(value);
    out = text;
    g_free(text);
  }
  g_object_unref(value);
  return out;
}

}  // namespace

void handle_bridge_message(GtkShell& shell, bridge::WindowLabel label, JSCValue* message,
                           WebKitScriptMessageReply* reply) {
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(message));
  auto answer = [pending](Reply r) { PendingReply::answer(pending, std::move(r)); };
  if (!jsc_value_is_object(message)) {
    return answer(Reply::error_text("invalid bridge message"));
  }
  std::string command = string_property(message, "cmd");
  auto args = tovrik_proto::json::parse_page_argument(string_property(message, "args"));
  if (!args) return answer(Reply::error_text(args.error().text()));

  bridge::Invocation inv{
      .command = std::move(command),
      .args = std::move(*args),
      .reply = answer,
      .window = label,
      .shell = &shell,
  };
  if (handle_plugin_command(inv, shell.context())) return;
  const std::string name = inv.command;
  if (!bridge::invoke_handler(inv)) answer(bridge::not_found(name));
}

}  // namespace wenvara_ui_lib::platform
