/*
 * Declares the requests about parties, projects and spaces, and describes to the codec how each is
 * laid out when encoded. A request is a plain aggregate that the caller fills in; the RecordTraits
 * specialisation for the same type then supplies a constexpr table that pairs its members with
 * keys and presence rules. Struct and table are kept in step by hand: a member added to a struct
 * but not to its table still compiles, yet the codec has no row for it. Nothing here checks ids or
 * roles, so they stay as the caller set them.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tovrik_proto/codec/record.hpp"
#include "tovrik_proto/ipc/caller_role.hpp"
#include "tovrik_proto/ipc/request_enums.hpp"
#include "tovrik_proto/party.hpp"
#include "tovrik_proto/project.hpp"
#include "tovrik_proto/space.hpp"

namespace tovrik_proto::ipc::method {

// Requests about parties, projects and spaces. Drafts and patches are written by their
// own rules, which leave absent members out.

struct PartyCreate {
  // Being static, `tag` is not part of the object: operator== ignores it, aggregate initialisation
  // skips it, and it has no row in the field table. The table alone therefore does not say which
  // request it belongs to.
  static constexpr std::string_view tag = "party_create";
  PartyDraft draft;
  CallerRole role = CallerRole::Ui;

  // The defaulted comparison goes through the members in declaration order and needs each of their
  // types to be comparable. If PartyDraft lost its operator==, this one would become deleted, and
  // the error would show only where two requests are compared.
  friend bool operator==(const PartyCreate&, const PartyCreate&) = default;
};

struct PartyList {
  static constexpr std::string_view tag = "party_list";
  // The role is the only member, so two PartyList values are equal exactly when their roles are.
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const PartyList&, const PartyList&) = default;
};

struct PartyDescribe {
  static constexpr std::string_view tag = "party_describe";
  std::string id;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const PartyDescribe&, const PartyDescribe&) = default;
};

struct PartyUpdate {
  static constexpr std::string_view tag = "party_update";
  // The id stands beside the patch, not inside it: it selects the party, while the patch holds the
  // changes.
  std::string id;
  PartyPatch patch;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const PartyUpdate&, const PartyUpdate&) = default;
};

struct ProjectCreate {
  static constexpr std::string_view tag = "project_create";
  // The draft's type is what separates this from PartyCreate; the two structs have otherwise the
  // same shape, and passing a PartyDraft here is caught at compile time only as long as the draft
  // types do not convert into each other.
  ProjectDraft draft;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const ProjectCreate&, const ProjectCreate&) = default;
};

struct ProjectList {
  static constexpr std::string_view tag = "project_list";
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const ProjectList&, const ProjectList&) = default;
};

struct ProjectDescribe {
  static constexpr std::string_view tag = "project_describe";
  std::string id;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const ProjectDescribe&, const ProjectDescribe&) = default;
};

struct ProjectUpdate {
  static constexpr std::string_view tag = "project_update";
  // An empty string is a valid value for this member, so a forgotten id is not caught here; it is
  // encoded as an empty string.
  std::string id;
  ProjectPatch patch;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const ProjectUpdate&, const ProjectUpdate&) = default;
};

struct SpaceCreate {
  static constexpr std::string_view tag = "space_create";
  SpaceDraft draft;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const SpaceCreate&, const SpaceCreate&) = default;
};

struct SpaceList {
  static constexpr std::string_view tag = "space_list";
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const SpaceList&, const SpaceList&) = default;
};

struct SpaceUpdate {
  static constexpr std::string_view tag = "space_update";
  std::string id;
  SpacePatch patch;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const SpaceUpdate&, const SpaceUpdate&) = default;
};

struct SpaceDelete {
  static constexpr std::string_view tag = "space_delete";
  // Ids are plain strings for parties, projects and spaces alike. The compiler cannot tell a space
  // id from a party id, so the choice of request type is what gives the id its meaning.
  std::string id;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const SpaceDelete&, const SpaceDelete&) = default;
};

struct EntityMerge {
  static constexpr std::string_view tag = "entity_merge";
  // The ids below do not show what sort of entity they name, so `kind` has to. It starts as Party,
  // which means a merge of any other kind must set it explicitly.
  MergeEntityKind kind = MergeEntityKind::Party;
  std::string survivor_id;
  // Order and duplicates are kept as given and count in the comparison: requests with {"a", "b"}
  // and {"b", "a"} are unequal.
  std::vector<std::string> absorbed_ids;
  // Starts as false, so a caller that wants the merge applied must say so; leaving the member
  // alone never turns it on.
  bool apply = false;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const EntityMerge&, const EntityMerge&) = default;
};

struct ProjectDelete {
  static constexpr std::string_view tag = "project_delete";
  std::string id;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const ProjectDelete&, const ProjectDelete&) = default;
};

struct PartyDelete {
  static constexpr std::string_view tag = "party_delete";
  std::string id;
  CallerRole role = CallerRole::Ui;

  friend bool operator==(const PartyDelete&, const PartyDelete&) = default;
};

}  // namespace tovrik_proto::ipc::method

namespace tovrik_proto::codec {

// The namespace changes here because a specialisation must be declared in a namespace that
// encloses its primary template. It must also be visible before RecordTraits is first used with
// this type, which is why it shares a header with the struct.
template <>
struct RecordTraits<ipc::method::PartyCreate> {
  using R = ipc::method::PartyCreate;
  // The member pointer is a template argument, so a misspelt member fails to compile. The key is
  // an ordinary string and gets no such check: a typo in it changes the encoded form without any
  // error.
  static constexpr FieldDesc fields[] = {
      field<&R::draft>("draft", Presence::Required),
      field<&R::role>("role", Presence::Required),
  };
  // `desc` has to follow `fields`, since its initialiser uses that name. The text spells out the
  // type's name by hand and is separate from `tag`, so renaming the struct means changing it here
  // too.
  static constexpr RecordDesc desc{"struct variant Method::PartyCreate", fields};
};

template <>
struct RecordTraits<ipc::method::PartyList> {
  using R = ipc::method::PartyList;
  static constexpr FieldDesc fields[] = {
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::PartyList", fields};
};

template <>
struct RecordTraits<ipc::method::PartyDescribe> {
  using R = ipc::method::PartyDescribe;
  static constexpr FieldDesc fields[] = {
      field<&R::id>("id", Presence::Required),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::PartyDescribe", fields};
};

template <>
struct RecordTraits<ipc::method::PartyUpdate> {
  using R = ipc::method::PartyUpdate;
  // The patch is one nested value under its own key, so its members cannot collide with "id" or
  // "role" at this level.
  static constexpr FieldDesc fields[] = {
      field<&R::id>("id", Presence::Required),
      field<&R::patch>("patch", Presence::Required),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::PartyUpdate", fields};
};

template <>
struct RecordTraits<ipc::method::ProjectCreate> {
  using R = ipc::method::ProjectCreate;
  static constexpr FieldDesc fields[] = {
      field<&R::draft>("draft", Presence::Required),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::ProjectCreate", fields};
};

template <>
struct RecordTraits<ipc::method::ProjectList> {
  using R = ipc::method::ProjectList;
  static constexpr FieldDesc fields[] = {
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::ProjectList", fields};
};

template <>
struct RecordTraits<ipc::method::ProjectDescribe> {
  using R = ipc::method::ProjectDescribe;
  static constexpr FieldDesc fields[] = {
      field<&R::id>("id", Presence::Required),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::ProjectDescribe", fields};
};

template <>
struct RecordTraits<ipc::method::ProjectUpdate> {
  using R = ipc::method::ProjectUpdate;
  static constexpr FieldDesc fields[] = {
      field<&R::id>("id", Presence::Required),
      field<&R::patch>("patch", Presence::Required),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::ProjectUpdate", fields};
};

template <>
struct RecordTraits<ipc::method::SpaceCreate> {
  using R = ipc::method::SpaceCreate;
  static constexpr FieldDesc fields[] = {
      field<&R::draft>("draft", Presence::Required),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::SpaceCreate", fields};
};

template <>
struct RecordTraits<ipc::method::SpaceList> {
  using R = ipc::method::SpaceList;
  static constexpr FieldDesc fields[] = {
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::SpaceList", fields};
};

template <>
struct RecordTraits<ipc::method::SpaceUpdate> {
  using R = ipc::method::SpaceUpdate;
  // No row has a skip rule, so a patch without changes still appears under its key; only the
  // members inside it can be left out.
  static constexpr FieldDesc fields[] = {
      field<&R::id>("id", Presence::Required),
      field<&R::patch>("patch", Presence::Required),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::SpaceUpdate", fields};
};

template <>
struct RecordTraits<ipc::method::SpaceDelete> {
  using R = ipc::method::SpaceDelete;
  static constexpr FieldDesc fields[] = {
      field<&R::id>("id", Presence::Required),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::SpaceDelete", fields};
};

template <>
struct RecordTraits<ipc::method::EntityMerge> {
  using R = ipc::method::EntityMerge;
  // The rows follow the struct's declaration order. `apply` is written even when false, so the
  // encoded request states outright whether the merge is to be applied.
  static constexpr FieldDesc fields[] = {
      field<&R::kind>("kind", Presence::Required),
      field<&R::survivor_id>("survivor_id", Presence::Required),
      field<&R::absorbed_ids>("absorbed_ids", Presence::Required),
      field<&R::apply>("apply", Presence::Required),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::EntityMerge", fields};
};

template <>
struct RecordTraits<ipc::method::ProjectDelete> {
  using R = ipc::method::ProjectDelete;
  static constexpr FieldDesc fields[] = {
      field<&R::id>("id", Presence::Required),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::ProjectDelete", fields};
};

template <>
struct RecordTraits<ipc::method::PartyDelete> {
  using R = ipc::method::PartyDelete;
  // These rows match those of ProjectDelete and SpaceDelete, keys included. Once encoded, the
  // three can be told apart only by their tags.
  static constexpr FieldDesc fields[] = {
      field<&R::id>("id", Presence::Required),
      field<&R::role>("role", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Method::PartyDelete", fields};
};

}  // namespace tovrik_proto::codec
