#include "platform/app.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <expected>
#include <memory>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "core/child_environment.hpp"
#include "core/end_signals.hpp"
#include "core/fatal_signals.hpp"
#include "core/inherited_start.hpp"
#include "core/panic_log.hpp"
#include "core/stderr_print.hpp"
#include "core/stderr_relay.hpp"
#include "onboarding/onboarding.hpp"
#include "platform/automation.hpp"
#include "platform/context.hpp"
#include "platform/display_loss.hpp"
#include "platform/end_signal_watch.hpp"
#include "platform/exit_hook.hpp"
#include "platform/exit_process.hpp"
#include "platform/gtk_clipboard.hpp"
#include "platform/gtk_shell.hpp"
#include "platform/hotkey.hpp"
#include "platform/tray.hpp"
#include "settings/user_config.hpp"
#include "shell/window_icon.hpp"

namespace wenvara_ui_lib {
namespace {

using platform::AppContext;
using platform::exit_process;
using platform::GtkShell;

constexpr int kPanicExitCode = 101;
constexpr std::size_t kContextStackSize = 8 * 1024 * 1024;

[[noreturn]] void panic(const std::string& message) {
  core::record_panic_evidence(message);
  core::print_stderr("thread '{}' panicked: {}\n", core::panic_thread_name(), message);
  exit_process(kPanicExitCode);
}

struct ContextJob {
  std::optional<AppContext> context;
};

void* build_context_thread(void* arg) {
  pthread_setname_np(pthread_self(), "context-create");
  auto* job = static_cast<ContextJob*>(arg);
  try {
    job->context = platform::build_context();
  } catch (...) {
    core::print_stderr("the generated application context panicked during creation\n");
    exit_process(kPanicExitCode);
  }
  return nullptr;
}

// Built on a thread of its own with a large stack, waited for at once.
AppContext build_context_on_big_stack() {
  ContextJob job;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextStackSize);
  pthread_t thread;
  const int created = pthread_create(&thread, &attr, &build_context_thread, &job);
  pthread_attr_destroy(&attr);
  if (created != 0) {
    panic(fmt::format("unable to create thread with 8MiB stack: {}", std::strerror(created)));
  }
  if (const int joined = pthread_join(thread, nullptr); joined != 0) {
    panic(std::strerror(joined));
  }
  return std::move(*job.context);
}

struct AppState {
  const AppContext* context = nullptr;
  core::Services* services = nullptr;
  std::unique_ptr<GtkShell> shell;
  bool automation = false;  // driven by a WebDriver session (test builds only)
};

std::expected<void, std::string> app_setup(AppState& state) {
  GtkShell& shell = *state.shell;
  if (auto tray = platform::create_tray(shell); !tray) return tray;
  platform::register_quick_access_shortcut(shell);
  // Only the presence of the variable counts, whatever its value.
  const bool background = std::getenv("WENVARA_BACKGROUND") != nullptr;
  if (!background || onboarding::should_launch_onboarding()) {
    shell.show_main_window();
  } else {
    shell.hide_window(core::WindowLabel::Main);
  }
  // A close request on "main" hides it: attached when the window was made.
  return {};
}

// Windows that set no icon of their own show the product mark.
void set_default_window_icon() {
  const shell::WindowIcon& icon = shell::default_window_icon();
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(icon.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                               shell::kWindowIconSize, shell::kWindowIconSize,
                                               shell::kWindowIconSize * 4, nullptr, nullptr);
  gtk_window_set_default_icon(pixbuf);
  g_object_unref(pixbuf);
}

// The first activation starts the program; every later one is another launch
// handing over to this instance.
void on_activate(GApplication* app, gpointer user_data) {
  auto& state = *static_cast<AppState*>(user_data);
  if (state.shell) {
    state.shell->show_main_window();
    return;
  }
  // Temporaries of saves cut short by an earlier run's end.
  settings::remove_stray_temp_files();
  // Copies go to the X clipboard through this thread from now on.
  platform::attach_gtk_clipboard(state.services->clipboard);
  set_default_window_icon();
  state.shell = std::make_unique<GtkShell>(GTK_APPLICATION(app), *state.context, *state.services);
  if (state.automation) {
    platform::allow_automation(*state.shell);  // the session makes the main window
  } else {
    state.shell->create_window(core::WindowLabel::Main, state.context->main_window);
  }
  // The tray icon keeps the program alive while every window is hidden.
  g_application_hold(app);
  if (auto setup = app_setup(state); !setup) panic("Failed to setup app: " + setup.error());
}

// The desktop's request to end takes the tray's Quit. Before the shell
// exists there is nothing of Quit's to do but leave the loop.
void quit_on_end_signal(AppState& state) {
  if (state.shell) {
    state.shell->quit(0);
  } else {
    g_application_quit(g_application_get_default());
  }
}

}  // namespace

void run(int argc, char** argv) {
  // Before any descriptor is opened: none of ours may land on 0-2.
  core::occupy_standard_fds();
  core::reset_inherited_signals();
  // No write to standard error may hold the program, and none is lost when
  // it ends abruptly.
  core::relay_stderr();
  // A fault, an abort or another signal whose default ends the program
  // leaves no tool run behind and its last lines arrive.
  core::catch_fatal_signals();
  // Caught from the start, long before the loop watches for them: one that
  // came meanwhile would otherwise end the program without its way out.
  // Threads already run by now (the relay's watch, one the web engine's
  // library starts as it loads); none blocks these, and dispositions are
  // the whole process's.
  core::EndSignals end_signals;
  core::install_panic_evidence_hook();
  platform::run_exit_hook();
  // The web engine's garbage collector starts a marking thread per core for
  // every collection, and they end again when idle. For a page that sits
  // idle and wakes every few seconds to poll, that churn was a large share of
  // what the program cost, and one marker is plenty for a heap this small.
  // Read when the engine starts, in this process and in the web process.
  core::set_for_own_helpers("JSC_numberOfGCMarkers", "1");
  // On a Wayland session that also offers X11 the windows run on XWayland: a
  // Wayland client cannot place its own windows, and the popover belongs
  // under the tray icon. GDK_BACKEND still overrides this.
  gdk_set_allowed_backends("x11,wayland");
  GtkApplication* app =
      gtk_application_new(std::string(platform::APP_ID).c_str(), G_APPLICATION_DEFAULT_FLAGS);
  AppState state;
  state.automation = platform::automation_requested(argc, argv);
  g_signal_connect(app, "activate", G_CALLBACK(on_activate), &state);

  const AppContext context = build_context_on_big_stack();
  state.context = &context;
  // Never destroyed: the process ends with _Exit while tasks may still run.
  auto* services = new core::Services;
  services->version = std::string(context.version);
  // Test builds may script the presence answer; a release build has no such switch.
  if (const auto* presence = platform::scripted_presence()) services->presence = presence;
  state.services = services;

  GError* error = nullptr;
  if (!g_application_register(G_APPLICATION(app), nullptr, &error)) {
    panic(fmt::format("error while running application: {}", error->message));
  }
  // The display is open once the first instance has registered.
  platform::end_on_display_loss([services] { services->runtime.end_child_runs(); });
  // Another launch ends inside run: it hands over to the running instance.
  // The command line of a launch is read by the onboarding test, not GTK.
  char* program[] = {argc > 0 ? argv[0] : nullptr, nullptr};
  std::optional<platform::EndSignalWatch> end_watch(std::in_place, end_signals,
                                                    [&state] { quit_on_end_signal(state); });
  const int status = g_application_run(G_APPLICATION(app), argc > 0 ? 1 : 0, program);
  // The loop has ended, by Quit or by a signal: another signal on the way
  // out ends the program at once, the tool runs' groups first.
  end_watch.reset();
  end_signals.leaving();
  // Tool runs still in progress end with the program, each with its whole
  // process group, which the terminal's signals do not reach. The pool is
  // not joined: other blocking work may be waiting on a prompt.
  services->runtime.end_child_runs();
  const int code = state.shell ? state.shell->exit_code() : status;
  exit_process(status != 0 ? status : code);
}

}  // namespace wenvara_ui_lib
