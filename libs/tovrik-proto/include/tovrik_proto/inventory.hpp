#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tovrik_proto/codec/record.hpp"

namespace tovrik_proto {

// One deployment of a secret.
struct UsageRef {
  std::string platform;
  std::optional<std::string> project_name;
  std::optional<std::string> project_id;
  std::optional<std::string> url;
  std::optional<std::string> env;  // free text, not SecretEnv
  std::optional<std::string> first_seen;
  std::optional<std::string> last_seen;

  friend bool operator==(const UsageRef&, const UsageRef&) = default;
};

// One labelled link.
struct NamedLink {
  std::string label;
  std::string url;

  friend bool operator==(const NamedLink&, const NamedLink&) = default;
};

// What a linked party is to a secret; the page offers them in this order.
enum class SecretPartyRole : std::uint8_t { Account, Owner, Billing, Technical, Security, Contact };

// A link from a secret to a party (by the party's id).
struct SecretPartyLink {
  std::string party_id;
  SecretPartyRole role = SecretPartyRole::Account;
  bool primary = false;
  std::optional<std::string> linked_at;

  friend bool operator==(const SecretPartyLink&, const SecretPartyLink&) = default;
};

// Where a secret is used and who it belongs to. Ids, addresses and times are
// opaque texts the daemon settles.
struct SecretInventory {
  std::optional<std::string> provider;
  std::optional<std::string> provider_account;
  std::optional<std::string> client;
  std::optional<std::string> project;
  std::optional<std::string> dashboard_url;
  std::optional<std::string> runbook_url;
  std::optional<std::string> owner;
  std::vector<UsageRef> usages;
  std::vector<NamedLink> links;
  std::vector<SecretPartyLink> party_links;
  std::vector<std::string> project_ids;

  // Holds nothing: every text none (an empty text counts as set) and every
  // list empty. Secret metadata leaves such an inventory out.
  [[nodiscard]] bool is_empty() const {
    return !provider && !provider_account && !client && !project && !dashboard_url &&
           !runbook_url && !owner && usages.empty() && links.empty() && party_links.empty() &&
           project_ids.empty();
  }

  friend bool operator==(const SecretInventory&, const SecretInventory&) = default;
};

}  // namespace tovrik_proto

namespace tovrik_proto::codec {

template <>
struct EnumTraits<SecretPartyRole> {
  static constexpr std::array<std::string_view, 6> names = {"account",   "owner",    "billing",
                                                            "technical", "security", "contact"};
};

template <>
struct RecordTraits<UsageRef> {
  using R = UsageRef;
  static constexpr FieldDesc fields[] = {
      field<&R::platform>("platform", Presence::Required),
      field<&R::project_name, skip_if_none>("project_name", Presence::Defaulted),
      field<&R::project_id, skip_if_none>("project_id", Presence::Defaulted),
      field<&R::url, skip_if_none>("url", Presence::Defaulted),
      field<&R::env, skip_if_none>("env", Presence::Defaulted),
      field<&R::first_seen, skip_if_none>("first_seen", Presence::Defaulted),
      field<&R::last_seen, skip_if_none>("last_seen", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct UsageRef", fields};
};

template <>
struct RecordTraits<NamedLink> {
  using R = NamedLink;
  static constexpr FieldDesc fields[] = {
      field<&R::label>("label", Presence::Required),
      field<&R::url>("url", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct NamedLink", fields};
};

template <>
struct RecordTraits<SecretPartyLink> {
  using R = SecretPartyLink;
  static constexpr FieldDesc fields[] = {
      field<&R::party_id>("party_id", Presence::Required),
      field<&R::role>("role", Presence::Required),
      field<&R::primary>("primary", Presence::Defaulted),
      field<&R::linked_at, skip_if_none>("linked_at", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct SecretPartyLink", fields};
};

// Nothing set is never written, not even as null or [].
template <>
struct RecordTraits<SecretInventory> {
  using R = SecretInventory;
  static constexpr FieldDesc fields[] = {
      field<&R::provider, skip_if_none>("provider", Presence::Defaulted),
      field<&R::provider_account, skip_if_none>("provider_account", Presence::Defaulted),
      field<&R::client, skip_if_none>("client", Presence::Defaulted),
      field<&R::project, skip_if_none>("project", Presence::Defaulted),
      field<&R::dashboard_url, skip_if_none>("dashboard_url", Presence::Defaulted),
      field<&R::runbook_url, skip_if_none>("runbook_url", Presence::Defaulted),
      field<&R::owner, skip_if_none>("owner", Presence::Defaulted),
      field<&R::usages, skip_if_empty>("usages", Presence::Defaulted),
      field<&R::links, skip_if_empty>("links", Presence::Defaulted),
      field<&R::party_links, skip_if_empty>("party_links", Presence::Defaulted),
      field<&R::project_ids, skip_if_empty>("project_ids", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct SecretInventory", fields};
};

}  // namespace tovrik_proto::codec
