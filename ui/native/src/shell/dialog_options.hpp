#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tovrik_proto/codec/record.hpp"

namespace wenvara_ui_lib::shell {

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

}  // namespace wenvara_ui_lib::shell

namespace tovrik_proto::codec {

template <>
struct RecordTraits<wenvara_ui_lib::shell::DialogFilter> {
  using F = wenvara_ui_lib::shell::DialogFilter;
  static constexpr FieldDesc fields[] = {
      field<&F::name>("name", Presence::Required),
      field<&F::extensions>("extensions", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct DialogFilter", fields};
};

// Keys the page's dialog library sends that this shell does not use are
// ignored.
template <>
struct RecordTraits<wenvara_ui_lib::shell::OpenDialogOptions> {
  using F = wenvara_ui_lib::shell::OpenDialogOptions;
  static constexpr FieldDesc fields[] = {
      field<&F::title>("title", Presence::Defaulted),
      field<&F::default_path>("defaultPath", Presence::Defaulted),
      field<&F::filters>("filters", Presence::Defaulted),
      field<&F::multiple>("multiple", Presence::Defaulted),
      field<&F::directory>("directory", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct OpenDialogOptions", fields};
};

template <>
struct RecordTraits<wenvara_ui_lib::shell::SaveDialogOptions> {
  using F = wenvara_ui_lib::shell::SaveDialogOptions;
  static constexpr FieldDesc fields[] = {
      field<&F::title>("title", Presence::Defaulted),
      field<&F::default_path>("defaultPath", Presence::Defaulted),
      field<&F::filters>("filters", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct SaveDialogOptions", fields};
};

}  // namespace tovrik_proto::codec
