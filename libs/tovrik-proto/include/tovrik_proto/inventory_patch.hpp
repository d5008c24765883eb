/*
 * Carries one edit of a secret's inventory as a set of changes, not as a whole new inventory, and
 * defines the JSON object it is written as. Seven single texts can each be set or cleared, while
 * usages, links, party links and project ids change through separate add and remove lists. The
 * struct holds the values, and the table in its RecordTraits gives each one its key and says when
 * the key is left out.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tovrik_proto/codec/record.hpp"
#include "tovrik_proto/inventory.hpp"

namespace tovrik_proto {

// One change to a secret's inventory. A value and its clear flag are
// independent: both are passed on as given, and the daemon decides.
struct InventoryPatch {
  // None leaves the key out, while an empty text counts as set and is written as an empty string.
  std::optional<std::string> provider;
  bool clear_provider = false;
  std::optional<std::string> provider_account;
  bool clear_provider_account = false;
  std::optional<std::string> client;
  bool clear_client = false;
  std::optional<std::string> project;
  bool clear_project = false;
  std::optional<std::string> dashboard_url;
  bool clear_dashboard_url = false;
  std::optional<std::string> runbook_url;
  bool clear_runbook_url = false;
  std::optional<std::string> owner;
  bool clear_owner = false;
  // The lists have no clear flags. Additions carry whole records or ids, removals carry texts that
  // pick out an entry; UsageRef has no key member, so the form of a usage key is not settled here.
  std::vector<UsageRef> add_usages;
  std::vector<std::string> remove_usage_keys;
  std::vector<NamedLink> add_links;
  std::vector<std::string> remove_link_labels;
  std::vector<SecretPartyLink> add_party_links;
  std::vector<std::string> remove_party_link_ids;
  std::vector<std::string> add_project_ids;
  std::vector<std::string> remove_project_ids;

  // Lists compare in order, so the same additions in another order make an unequal patch.
  friend bool operator==(const InventoryPatch&, const InventoryPatch&) = default;
};

}  // namespace tovrik_proto

namespace tovrik_proto::codec {

// Values and lists only when set; the clear flags always, each right after
// the place of its value.
template <>
struct RecordTraits<InventoryPatch> {
  using R = InventoryPatch;
  // A default patch still writes seven keys, clear_provider to clear_owner, each false. Setting
  // provider to "x" adds "provider":"x" in front of its flag and changes nothing else.
  static constexpr FieldDesc fields[] = {
      field<&R::provider, skip_if_none>("provider", Presence::Defaulted),
      field<&R::clear_provider>("clear_provider", Presence::Defaulted),
      field<&R::provider_account, skip_if_none>("provider_account", Presence::Defaulted),
      field<&R::clear_provider_account>("clear_provider_account", Presence::Defaulted),
      field<&R::client, skip_if_none>("client", Presence::Defaulted),
      field<&R::clear_client>("clear_client", Presence::Defaulted),
      field<&R::project, skip_if_none>("project", Presence::Defaulted),
      field<&R::clear_project>("clear_project", Presence::Defaulted),
      field<&R::dashboard_url, skip_if_none>("dashboard_url", Presence::Defaulted),
      field<&R::clear_dashboard_url>("clear_dashboard_url", Presence::Defaulted),
      field<&R::runbook_url, skip_if_none>("runbook_url", Presence::Defaulted),
      field<&R::clear_runbook_url>("clear_runbook_url", Presence::Defaulted),
      field<&R::owner, skip_if_none>("owner", Presence::Defaulted),
      field<&R::clear_owner>("clear_owner", Presence::Defaulted),
      field<&R::add_usages, skip_if_empty>("add_usages", Presence::Defaulted),
      field<&R::remove_usage_keys, skip_if_empty>("remove_usage_keys", Presence::Defaulted),
      field<&R::add_links, skip_if_empty>("add_links", Presence::Defaulted),
      field<&R::remove_link_labels, skip_if_empty>("remove_link_labels", Presence::Defaulted),
      field<&R::add_party_links, skip_if_empty>("add_party_links", Presence::Defaulted),
      field<&R::remove_party_link_ids, skip_if_empty>("remove_party_link_ids", Presence::Defaulted),
      field<&R::add_project_ids, skip_if_empty>("add_project_ids", Presence::Defaulted),
      field<&R::remove_project_ids, skip_if_empty>("remove_project_ids", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct InventoryPatch", fields};
};

}  // namespace tovrik_proto::codec
