#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bridge/invocation.hpp"
#include "tovrik_proto/codec/record.hpp"

namespace wenvara_ui_lib::platform {

// One entry of a dialog's file-type choice: a label and the extensions
// (without the dot) it shows.
struct DialogFilter {
  std::string name;
  std::vector<std::string> extensions;
};

// The `options` of the page's open-file dialog.
struct OpenDialogOptions {
  std::optional<std::string> title;
  std::optional<std::string> default_path;
  std::vector<DialogFilter> filters;
  bool multiple = false;
  bool directory = false;
};

// The `options` of the page's save-file dialog.
struct SaveDialogOptions {
  std::optional<std::string> title;
  std::optional<std::string> default_path;
  std::vector<DialogFilter> filters;
};

// Both run on the GTK main thread and return at once; `reply` gets the
// chosen path (a list of paths for a multiple choice) or null when the user
// cancels. `parent` (may be null) is the calling window; the dialog is modal
// to it.
void open_file_dialog(GtkWindow* parent, const OpenDialogOptions& options,
                      std::function<void(bridge::Reply)> reply);
void save_file_dialog(GtkWindow* parent, const SaveDialogOptions& options,
                      std::function<void(bridge::Reply)> reply);

}  // namespace wenvara_ui_lib::platform

namespace tovrik_proto::codec {

template <>
struct RecordTraits<wenvara_ui_lib::platform::DialogFilter> {
  using F = wenvara_ui_lib::platform::DialogFilter;
  static constexpr FieldDesc fields[] = {
      field<&F::name>("name", Presence::Required),
      field<&F::extensions>("extensions", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct DialogFilter", "struct DialogFilter with 2 elements",
                                   fields};
};

// Keys the page's dialog library sends that this shell does not use are
// ignored.
template <>
struct RecordTraits<wenvara_ui_lib::platform::OpenDialogOptions> {
  using F = wenvara_ui_lib::platform::OpenDialogOptions;
  static constexpr FieldDesc fields[] = {
      field<&F::title>("title", Presence::Defaulted),
      field<&F::default_path>("defaultPath", Presence::Defaulted),
      field<&F::filters>("filters", Presence::Defaulted),
      field<&F::multiple>("multiple", Presence::Defaulted),
      field<&F::directory>("directory", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct OpenDialogOptions", "", fields};
};

template <>
struct RecordTraits<wenvara_ui_lib::platform::SaveDialogOptions> {
  using F = wenvara_ui_lib::platform::SaveDialogOptions;
  static constexpr FieldDesc fields[] = {
      field<&F::title>("title", Presence::Defaulted),
      field<&F::default_path>("defaultPath", Presence::Defaulted),
      field<&F::filters>("filters", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct SaveDialogOptions", "", fields};
};

}  // namespace tovrik_proto::codec
