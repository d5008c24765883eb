#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <map>
#include <optional>
#include <string_view>

#include "core/services.hpp"
#include "core/shell.hpp"
#include "platform/context.hpp"

namespace wenvara_ui_lib::platform {

// The windows of the program and their web views, on the GTK main thread.
class GtkShell final : public core::Shell {
 public:
  GtkShell(GtkApplication* app, const AppContext& context, core::Services& services);
  GtkShell(const GtkShell&) = delete;
  GtkShell& operator=(const GtkShell&) = delete;
  ~GtkShell() override;

  void show_main_window() override;
  void hide_window(core::WindowLabel label) override;
  void toggle_quick_access() override;
  void focus_if_visible(core::WindowLabel label) override;
  bool emit_to(core::WindowLabel label, std::string_view event,
               std::string_view payload_json) override;
  void quit(int exit_code) override;
  void open_file_dialog(core::WindowLabel parent, const shell::OpenDialogOptions& options,
                        core::ReplyChannel reply) override;
  void save_file_dialog(core::WindowLabel parent, const shell::SaveDialogOptions& options,
                        core::ReplyChannel reply) override;

  // The tray's left click: the popover next to the tray icon.
  void toggle_popover();

  // Creates the window from its definition, with its web view on our page.
  GtkWindow* create_window(core::WindowLabel label, const shell::WindowDefinition& def);
  [[nodiscard]] GtkWindow* window(core::WindowLabel label) const;
  [[nodiscard]] WebKitWebView* web_view(core::WindowLabel label) const;
  [[nodiscard]] WebKitWebContext* web_context() const { return web_context_; }
  [[nodiscard]] const AppContext& context() const { return context_; }
  [[nodiscard]] core::Services& services() const { return services_; }
  [[nodiscard]] int exit_code() const { return exit_code_; }

 private:
  struct Window {
    GtkWindow* window = nullptr;
    WebKitWebView* view = nullptr;
  };
  void place_quick_access(GtkWindow* window);
  void place_popover(GtkWindow* window);
  // Visible: hide. Hidden or missing (then created): place, show and focus.
  void toggle_small_window(core::WindowLabel label, const shell::WindowDefinition& def,
                           void (GtkShell::*place)(GtkWindow*));

  GtkApplication* app_;
  const AppContext& context_;
  core::Services& services_;
  WebKitWebContext* web_context_;
  std::map<core::WindowLabel, Window> windows_;
  int exit_code_ = 0;
};

}  // namespace wenvara_ui_lib::platform
