#pragma once

#include <glib.h>

#include <functional>

#include "core/end_signals.hpp"

namespace wenvara_ui_lib::platform {

// The main loop's watch on the requests to end (core/end_signals.hpp):
// `on_end` runs once on the main thread when the first one comes. The watch
// leaves the loop when this goes.
class EndSignalWatch {
 public:
  EndSignalWatch(const core::EndSignals& signals, std::function<void()> on_end);
  ~EndSignalWatch();
  EndSignalWatch(const EndSignalWatch&) = delete;
  EndSignalWatch& operator=(const EndSignalWatch&) = delete;

 private:
  GSource* source_ = nullptr;
  std::function<void()> on_end_;
};

}  // namespace wenvara_ui_lib::platform
