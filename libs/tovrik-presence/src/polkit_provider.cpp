#include "tovrik_presence/polkit_provider.hpp"

#include <polkit/polkit.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace tovrik_presence {
namespace {

struct ObjectUnref {
  void operator()(gpointer p) const { g_object_unref(p); }
};
template <class T>
using Owned = std::unique_ptr<T, ObjectUnref>;

struct ErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};
using OwnedError = std::unique_ptr<GError, ErrorFree>;

struct TextFree {
  void operator()(gchar* p) const { g_free(p); }
};

// Runs polkit's asynchronous calls on a main context private to this thread,
// so each call can be cancelled when its time is up instead of leaving the
// thread waiting on the bus's own (long) defaults.
class BoundedCalls {
 public:
  BoundedCalls() : context_(g_main_context_new()) { g_main_context_push_thread_default(context_); }
  ~BoundedCalls() {
    while (g_main_context_pending(context_))
      g_main_context_iteration(context_, FALSE);
    g_main_context_pop_thread_default(context_);
    g_main_context_unref(context_);
  }
  BoundedCalls(const BoundedCalls&) = delete;
  BoundedCalls& operator=(const BoundedCalls&) = delete;

  struct Done {
    Owned<GAsyncResult> result;
    bool timed_out = false;
  };

  // `start(cancellable, callback, data)` begins one call. Waits for its
  // completion; a call still running after `timeout` is cancelled and then
  // completes with a cancellation error.
  template <class Start>
  Done run(std::chrono::milliseconds timeout, Start start) {
    Owned<GCancellable> cancellable(g_cancellable_new());
    Pending pending{.cancellable = cancellable.get()};
    start(cancellable.get(), &on_done, &pending);

    const auto ms = std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 0, G_MAXUINT);
    GSource* timer = g_timeout_source_new(static_cast<guint>(ms));
    g_source_set_callback(timer, &on_timeout, &pending, nullptr);
    g_source_attach(timer, context_);
    while (!pending.result)
      g_main_context_iteration(context_, TRUE);
    g_source_destroy(timer);
    g_source_unref(timer);
    return {std::move(pending.result), pending.timed_out};
  }

 private:
  struct Pending {
    GCancellable* cancellable = nullptr;
    Owned<GAsyncResult> result;
    bool timed_out = false;
  };

  static void on_done(GObject*, GAsyncResult* result, gpointer data) {
    static_cast<Pending*>(data)->result.reset(G_ASYNC_RESULT(g_object_ref(result)));
  }

  static gboolean on_timeout(gpointer data) {
    auto* pending = static_cast<Pending*>(data);
    pending->timed_out = true;
    g_cancellable_cancel(pending->cancellable);
    return G_SOURCE_REMOVE;
  }

  GMainContext* context_;
};

bool lists_action(GList* actions, const std::string& action_id) {
  for (GList* l = actions; l != nullptr; l = l->next) {
    auto* action = POLKIT_ACTION_DESCRIPTION(l->data);
    if (action_id == polkit_action_description_get_action_id(action)) return true;
  }
  return false;
}

// The authority, when one is running and knows our action; otherwise none,
// which callers turn into the fixed "unsupported" answers.
std::optional<Owned<PolkitAuthority>> reach_action(BoundedCalls& calls,
                                                   const PolkitProvider::Options& options) {
  auto got =
      calls.run(options.probe_timeout, [](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
        polkit_authority_get_async(c, cb, d);
      });
  GError* raw = nullptr;
  Owned<PolkitAuthority> authority(polkit_authority_get_finish(got.result.get(), &raw));
  OwnedError error(raw);
  if (!authority) return std::nullopt;

  // No owner means no authority process on the bus.
  std::unique_ptr<gchar, TextFree> owner(polkit_authority_get_owner(authority.get()));
  if (!owner) return std::nullopt;

  auto listed =
      calls.run(options.probe_timeout, [&](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
        polkit_authority_enumerate_actions(authority.get(), c, cb, d);
      });
  raw = nullptr;
  GList* actions =
      polkit_authority_enumerate_actions_finish(authority.get(), listed.result.get(), &raw);
  error.reset(raw);
  const bool found = lists_action(actions, options.action_id);
  g_list_free_full(actions, g_object_unref);
  if (error || !found) return std::nullopt;
  return authority;
}

}  // namespace

PresenceCapability PolkitProvider::capability() const {
  BoundedCalls calls;
  if (!reach_action(calls, options_)) return unavailable_capability();
  return {.available = true, .kind = PresenceKind::Passcode, .reason = std::nullopt};
}

// The reason cannot reach the prompt. A prompt text of the caller's
// ("polkit.message", or "$(key)" parts of the action's message) travels as
// details, and polkit refuses the whole check when a caller that is neither
// root nor named as the action's owner passes any; root itself is never
// prompted. So the prompt carries the action's own message.
PresenceAnswer PolkitProvider::authenticate(std::string /*reason*/) const {
  BoundedCalls calls;
  auto authority = reach_action(calls, options_);
  if (!authority) return std::unexpected(std::string(unsupported_text));

  Owned<PolkitSubject> subject(polkit_unix_process_new_for_owner(getpid(), 0, getuid()));
  auto checked =
      calls.run(options_.answer_timeout, [&](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
        polkit_authority_check_authorization(
            authority->get(), subject.get(), options_.action_id.c_str(), nullptr,
            POLKIT_CHECK_AUTHORIZATION_FLAGS_ALLOW_USER_INTERACTION, c, cb, d);
      });
  GError* raw = nullptr;
  Owned<PolkitAuthorizationResult> result(
      polkit_authority_check_authorization_finish(authority->get(), checked.result.get(), &raw));
  OwnedError error(raw);
  if (!result) {
    if (checked.timed_out) return std::unexpected(std::string("presence prompt timed out"));
    return std::unexpected(std::string("presence prompt failed: ") + error->message);
  }
  if (polkit_authorization_result_get_is_authorized(result.get())) return true;
  // A challenge left unanswered means no authentication agent could ask the user.
  if (polkit_authorization_result_get_is_challenge(result.get())) {
    return std::unexpected(
        std::string("no presence prompt could be shown: no authentication agent"));
  }
  return false;
}

}  // namespace tovrik_presence
