#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tovrik_proto/codec/record.hpp"

namespace tovrik_proto {

// Projects are what secrets serve; inventories and space anchors refer to them
// by `id`. Ids, slugs, paths and timestamps are the daemon's opaque text.

// Archived projects drop out of the page's pickers but keep their links.
enum class ProjectStatus : std::uint8_t { Active, Archived };

// The full record: read from replies, written to the page.
struct Project {
  std::string id;
  std::string name;
  std::string slug;
  std::vector<std::string> aliases;
  std::optional<std::string> party_id;
  std::optional<std::string> repo_path;
  ProjectStatus status = ProjectStatus::Active;
  bool confidential = false;
  std::string created_at;
  std::optional<std::string> updated_at;
  std::optional<std::string> device_id;
  std::optional<std::string> deleted_at;
  std::optional<std::string> merged_into;
  std::vector<std::string> merged_ids;

  friend bool operator==(const Project&, const Project&) = default;
};

// The compact form the daemon sends; read only. Unlike `Project`, name and
// slug may be missing while the status may not.
struct ProjectView {
  std::string id;
  std::optional<std::string> name;
  std::optional<std::string> slug;
  ProjectStatus status = ProjectStatus::Active;
  bool confidential = false;

  friend bool operator==(const ProjectView&, const ProjectView&) = default;
};

// A project to create: read from the page, written into the request.
struct ProjectDraft {
  std::string name;
  std::optional<std::string> party_id;
  std::optional<std::string> repo_path;
  std::vector<std::string> aliases;

  friend bool operator==(const ProjectDraft&, const ProjectDraft&) = default;
};

// A change to a project: none, a false flag or an empty list asks for no
// change. Aliases change through the two lists, never as a whole.
struct ProjectPatch {
  std::optional<std::string> name;
  std::optional<std::string> party_id;
  bool clear_party_id = false;
  std::optional<std::string> repo_path;
  bool clear_repo_path = false;
  std::optional<ProjectStatus> status;
  std::vector<std::string> add_aliases;
  std::vector<std::string> remove_aliases;
  std::optional<bool> confidential;

  friend bool operator==(const ProjectPatch&, const ProjectPatch&) = default;
};

}  // namespace tovrik_proto

namespace tovrik_proto::codec {

template <>
struct EnumTraits<ProjectStatus> {
  static constexpr std::array<std::string_view, 2> names = {"active", "archived"};
};

template <>
struct RecordTraits<Project> {
  using R = Project;
  static constexpr FieldDesc fields[] = {
      field<&R::id>("id", Presence::Required),
      field<&R::name>("name", Presence::Required),
      field<&R::slug>("slug", Presence::Required),
      field<&R::aliases, skip_if_empty>("aliases", Presence::Defaulted),
      field<&R::party_id, skip_if_none>("party_id", Presence::Defaulted),
      field<&R::repo_path, skip_if_none>("repo_path", Presence::Defaulted),
      field<&R::status>("status", Presence::Defaulted),
      field<&R::confidential>("confidential", Presence::Defaulted),
      field<&R::created_at>("created_at", Presence::Required),
      field<&R::updated_at, skip_if_none>("updated_at", Presence::Defaulted),
      field<&R::device_id, skip_if_none>("device_id", Presence::Defaulted),
      field<&R::deleted_at, skip_if_none>("deleted_at", Presence::Defaulted),
      field<&R::merged_into, skip_if_none>("merged_into", Presence::Defaulted),
      field<&R::merged_ids, skip_if_empty>("merged_ids", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct Project", fields};
};

template <>
struct RecordTraits<ProjectView> {
  using R = ProjectView;
  static constexpr FieldDesc fields[] = {
      field<&R::id>("id", Presence::Required),
      field<&R::name>("name", Presence::Defaulted),
      field<&R::slug>("slug", Presence::Defaulted),
      field<&R::status>("status", Presence::Required),
      field<&R::confidential>("confidential", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct ProjectView", fields};
};

template <>
struct RecordTraits<ProjectDraft> {
  using R = ProjectDraft;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::party_id, skip_if_none>("party_id", Presence::Defaulted),
      field<&R::repo_path, skip_if_none>("repo_path", Presence::Defaulted),
      field<&R::aliases, skip_if_empty>("aliases", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct ProjectDraft", fields};
};

template <>
struct RecordTraits<ProjectPatch> {
  using R = ProjectPatch;
  static constexpr FieldDesc fields[] = {
      field<&R::name, skip_if_none>("name", Presence::Defaulted),
      field<&R::party_id, skip_if_none>("party_id", Presence::Defaulted),
      field<&R::clear_party_id>("clear_party_id", Presence::Defaulted),
      field<&R::repo_path, skip_if_none>("repo_path", Presence::Defaulted),
      field<&R::clear_repo_path>("clear_repo_path", Presence::Defaulted),
      field<&R::status, skip_if_none>("status", Presence::Defaulted),
      field<&R::add_aliases, skip_if_empty>("add_aliases", Presence::Defaulted),
      field<&R::remove_aliases, skip_if_empty>("remove_aliases", Presence::Defaulted),
      field<&R::confidential, skip_if_none>("confidential", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct ProjectPatch", fields};
};

}  // namespace tovrik_proto::codec
