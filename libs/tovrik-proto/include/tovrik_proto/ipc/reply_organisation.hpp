/*
 * Wraps the organisation records, single or in lists, as replies, so that each can be sent under a
 * `tag` of its own. A wrapper has exactly one member besides the tag, and its `RecordTraits` lists
 * that member under one required key. Several wrappers share their name with the record inside,
 * and the full `tovrik_proto::` spelling is what keeps the two apart. The view replies use the
 * same keys as their plain counterparts, so a reader has to choose the type by the tag and not by
 * the key.
 */
#pragma once

#include <string_view>
#include <vector>

#include "tovrik_proto/codec/record.hpp"
#include "tovrik_proto/merge_plan.hpp"
#include "tovrik_proto/party.hpp"
#include "tovrik_proto/project.hpp"
#include "tovrik_proto/space.hpp"

namespace tovrik_proto::ipc::reply {

// Replies about parties, projects and spaces, and the plan of a merge. Each
// kind wraps the record of the same name.

struct Party {
  static constexpr std::string_view tag = "party";
  // The qualifier is needed: inside this struct a bare `Party` names the struct itself, which is
  // still incomplete and cannot be its own member.
  tovrik_proto::Party party;
  friend bool operator==(const Party&, const Party&) = default;
};

struct PartyView {
  static constexpr std::string_view tag = "party_view";
  // Uses the same member name as the `Party` reply but holds the view record, a different type.
  tovrik_proto::PartyView party;
  friend bool operator==(const PartyView&, const PartyView&) = default;
};

struct Parties {
  static constexpr std::string_view tag = "parties";
  // Without the qualifier this would still compile, but as a list of the reply wrappers declared
  // above, not of the records.
  std::vector<tovrik_proto::Party> parties;
  friend bool operator==(const Parties&, const Parties&) = default;
};

struct PartyViews {
  static constexpr std::string_view tag = "party_views";
  std::vector<tovrik_proto::PartyView> parties;
  friend bool operator==(const PartyViews&, const PartyViews&) = default;
};

struct Project {
  static constexpr std::string_view tag = "project";
  tovrik_proto::Project project;
  friend bool operator==(const Project&, const Project&) = default;
};

struct ProjectView {
  static constexpr std::string_view tag = "project_view";
  // Holds a view where the `Project` reply holds the plain record; no conversion between the two
  // takes place here.
  tovrik_proto::ProjectView project;
  friend bool operator==(const ProjectView&, const ProjectView&) = default;
};

struct Projects {
  static constexpr std::string_view tag = "projects";
  std::vector<tovrik_proto::Project> projects;
  friend bool operator==(const Projects&, const Projects&) = default;
};

struct Spaces {
  static constexpr std::string_view tag = "spaces";
  // The elements are `SpaceWithMembers`, not the bare record that the single `Space` reply
  // carries. No reply here has that name, so it needs no qualifier.
  std::vector<SpaceWithMembers> spaces;
  friend bool operator==(const Spaces&, const Spaces&) = default;
};

struct SpaceViews {
  static constexpr std::string_view tag = "space_views";
  // Like `Spaces`, this pairs each element with its members, while the single `SpaceView` reply
  // holds a view alone.
  std::vector<SpaceViewWithMembers> spaces;
  friend bool operator==(const SpaceViews&, const SpaceViews&) = default;
};

struct Space {
  static constexpr std::string_view tag = "space";
  tovrik_proto::Space space;
  friend bool operator==(const Space&, const Space&) = default;
};

struct SpaceView {
  static constexpr std::string_view tag = "space_view";
  tovrik_proto::SpaceView space;
  friend bool operator==(const SpaceView&, const SpaceView&) = default;
};

struct MergePlan {
  static constexpr std::string_view tag = "merge_plan";
  // The wrapper and the record are both called `MergePlan`; the qualifier picks the record, as in
  // the other wrappers of that kind.
  tovrik_proto::MergePlan plan;
  friend bool operator==(const MergePlan&, const MergePlan&) = default;
};

// Stands apart from the other project replies, and its traits are likewise last. The order of
// these declarations carries no meaning, since each reply is known by its tag.
struct ProjectViews {
  static constexpr std::string_view tag = "project_views";
  std::vector<tovrik_proto::ProjectView> projects;
  friend bool operator==(const ProjectViews&, const ProjectViews&) = default;
};

}  // namespace tovrik_proto::ipc::reply

namespace tovrik_proto::codec {

// Describes the wrapper, not the record inside it. `ipc::reply::Party` and `tovrik_proto::Party`
// are different types, so a specialization for one does not serve the other.
template <>
struct RecordTraits<ipc::reply::Party> {
  using R = ipc::reply::Party;
  static constexpr FieldDesc fields[] = {
      field<&R::party>("party", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::Party", fields};
};

template <>
struct RecordTraits<ipc::reply::PartyView> {
  using R = ipc::reply::PartyView;
  static constexpr FieldDesc fields[] = {
      field<&R::party>("party", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::PartyView", fields};
};

template <>
struct RecordTraits<ipc::reply::Parties> {
  using R = ipc::reply::Parties;
  static constexpr FieldDesc fields[] = {
      field<&R::parties>("parties", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::Parties", fields};
};

// The key is `parties`, the same as for `Parties`, although the tag is `party_views`. Do not bring
// the key into line with the tag, or the message changes.
template <>
struct RecordTraits<ipc::reply::PartyViews> {
  using R = ipc::reply::PartyViews;
  static constexpr FieldDesc fields[] = {
      field<&R::parties>("parties", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::PartyViews", fields};
};

template <>
struct RecordTraits<ipc::reply::Project> {
  using R = ipc::reply::Project;
  static constexpr FieldDesc fields[] = {
      field<&R::project>("project", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::Project", fields};
};

template <>
struct RecordTraits<ipc::reply::ProjectView> {
  using R = ipc::reply::ProjectView;
  static constexpr FieldDesc fields[] = {
      field<&R::project>("project", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::ProjectView", fields};
};

template <>
struct RecordTraits<ipc::reply::Projects> {
  using R = ipc::reply::Projects;
  static constexpr FieldDesc fields[] = {
      field<&R::projects>("projects", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::Projects", fields};
};

// The key is plural because the member is a list; the `Space` and `SpaceView` replies use the
// singular `space`.
template <>
struct RecordTraits<ipc::reply::Spaces> {
  using R = ipc::reply::Spaces;
  static constexpr FieldDesc fields[] = {
      field<&R::spaces>("spaces", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::Spaces", fields};
};

template <>
struct RecordTraits<ipc::reply::SpaceViews> {
  using R = ipc::reply::SpaceViews;
  static constexpr FieldDesc fields[] = {
      field<&R::spaces>("spaces", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::SpaceViews", fields};
};

template <>
struct RecordTraits<ipc::reply::Space> {
  using R = ipc::reply::Space;
  static constexpr FieldDesc fields[] = {
      field<&R::space>("space", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::Space", fields};
};

template <>
struct RecordTraits<ipc::reply::SpaceView> {
  using R = ipc::reply::SpaceView;
  static constexpr FieldDesc fields[] = {
      field<&R::space>("space", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::SpaceView", fields};
};

// The key is `plan`, shorter than the tag `merge_plan`; it follows the member name, as the other
// keys here do.
template <>
struct RecordTraits<ipc::reply::MergePlan> {
  using R = ipc::reply::MergePlan;
  static constexpr FieldDesc fields[] = {
      field<&R::plan>("plan", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::MergePlan", fields};
};

// An empty list still goes under the required key `projects`, so having no projects is expressed
// by an empty list and not by leaving the key out.
template <>
struct RecordTraits<ipc::reply::ProjectViews> {
  using R = ipc::reply::ProjectViews;
  static constexpr FieldDesc fields[] = {
      field<&R::projects>("projects", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::ProjectViews", fields};
};

}  // namespace tovrik_proto::codec
