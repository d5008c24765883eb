/*
 * Turns the first readable moment of the end signals' descriptor into one call of the given
 * function on the default main context.
 */
#include "platform/end_signal_watch.hpp"

#include <glib-unix.h>

#include <utility>

namespace wenvara_ui_lib::platform {

namespace {

gboolean on_readable(gint, GIOCondition, gpointer user_data) {
  (*static_cast<std::function<void()>*>(user_data))();
  return G_SOURCE_REMOVE;  // the pipe stays readable: once is all
}

}  // namespace

EndSignalWatch::EndSignalWatch(const core::EndSignals& signals, std::function<void()> on_end)
    : on_end_(std::move(on_end)) {
  // Without a descriptor there is nothing to watch, and source_ stays null.
  if (signals.fd() < 0) return;
  source_ = g_unix_fd_source_new(signals.fd(), G_IO_IN);
  g_source_set_callback(source_, G_SOURCE_FUNC(&on_readable), &on_end_, nullptr);
  g_source_attach(source_, nullptr);
}

EndSignalWatch::~EndSignalWatch() {
  if (source_ == nullptr) return;
  // Detached first, because the callback points into on_end_, which dies with this object.
  g_source_destroy(source_);
  g_source_unref(source_);
}

}  // namespace wenvara_ui_lib::platform
