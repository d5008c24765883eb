#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tovrik_proto/audit.hpp"
#include "tovrik_proto/codec/record.hpp"
#include "tovrik_proto/codec/tagged.hpp"
#include "tovrik_proto/ipc/reply_records.hpp"
#include "tovrik_proto/merge_plan.hpp"
#include "tovrik_proto/party.hpp"
#include "tovrik_proto/project.hpp"
#include "tovrik_proto/secret_meta.hpp"
#include "tovrik_proto/secret_stats.hpp"
#include "tovrik_proto/secret_string.hpp"
#include "tovrik_proto/space.hpp"

// The payload of each of the daemon's 47 reply kinds, and the kind-tagged
// body of a successful reply. The program only reads these; what a kind's
// values mean belongs to the command that accepts it.
namespace tovrik_proto::ipc::reply {

struct StrengthReport {
  std::uint64_t checked = 0;  // a count
  std::vector<StrengthEntry> entries;
  friend bool operator==(const StrengthReport&, const StrengthReport&) = default;
};

struct Status {
  std::uint32_t protocol_version = 0;
  bool unlocked = false;
  std::string vault_path;
  friend bool operator==(const Status&, const Status&) = default;
};

struct Ok {
  std::optional<std::string> detail;
  friend bool operator==(const Ok&, const Ok&) = default;
};

struct List {
  std::vector<SecretMeta> secrets;
  friend bool operator==(const List&, const List&) = default;
};

struct Describe {
  SecretMeta secret;
  SecretStats stats;  // the empty statistics when absent
  friend bool operator==(const Describe&, const Describe&) = default;
};

struct Party {
  tovrik_proto::Party party;
  friend bool operator==(const Party&, const Party&) = default;
};

struct PartyView {
  tovrik_proto::PartyView party;
  friend bool operator==(const PartyView&, const PartyView&) = default;
};

struct Parties {
  std::vector<tovrik_proto::Party> parties;
  friend bool operator==(const Parties&, const Parties&) = default;
};

struct PartyViews {
  std::vector<tovrik_proto::PartyView> parties;
  friend bool operator==(const PartyViews&, const PartyViews&) = default;
};

struct Project {
  tovrik_proto::Project project;
  friend bool operator==(const Project&, const Project&) = default;
};

struct ProjectView {
  tovrik_proto::ProjectView project;
  friend bool operator==(const ProjectView&, const ProjectView&) = default;
};

struct Projects {
  std::vector<tovrik_proto::Project> projects;
  friend bool operator==(const Projects&, const Projects&) = default;
};

struct Spaces {
  std::vector<SpaceWithMembers> spaces;
  friend bool operator==(const Spaces&, const Spaces&) = default;
};

struct SpaceViews {
  std::vector<SpaceViewWithMembers> spaces;
  friend bool operator==(const SpaceViews&, const SpaceViews&) = default;
};

struct Space {
  tovrik_proto::Space space;
  friend bool operator==(const Space&, const Space&) = default;
};

struct SpaceView {
  tovrik_proto::SpaceView space;
  friend bool operator==(const SpaceView&, const SpaceView&) = default;
};

struct MergePlan {
  tovrik_proto::MergePlan plan;
  friend bool operator==(const MergePlan&, const MergePlan&) = default;
};

struct ProjectViews {
  std::vector<tovrik_proto::ProjectView> projects;
  friend bool operator==(const ProjectViews&, const ProjectViews&) = default;
};

// A revealed value; the one-time-code fields only for codes.
struct Resolved {
  SecretString value_b64;
  std::optional<std::uint32_t> totp_period;
  std::optional<std::uint64_t> totp_expires_at;
  friend bool operator==(const Resolved&, const Resolved&) = default;
};

struct Audit {
  std::vector<AuditEntry> entries;
  friend bool operator==(const Audit&, const Audit&) = default;
};

struct SecretHistory {
  std::string name;
  std::vector<SecretHistoryEntry> entries;
  friend bool operator==(const SecretHistory&, const SecretHistory&) = default;
};

struct ScrubSet {
  std::vector<ScrubValue> values;
  friend bool operator==(const ScrubSet&, const ScrubSet&) = default;
};

struct PendingApprovals {
  std::vector<PendingApprovalInfo> requests;
  friend bool operator==(const PendingApprovals&, const PendingApprovals&) = default;
};

struct PendingRevealRequests {
  std::vector<PendingRevealInfo> requests;
  friend bool operator==(const PendingRevealRequests&, const PendingRevealRequests&) = default;
};

struct Grants {
  std::vector<GrantInfo> grants;
  friend bool operator==(const Grants&, const Grants&) = default;
};

struct Rendered {
  std::string dest_path;
  std::vector<std::string> secrets_used;
  bool gitignored = false;
  friend bool operator==(const Rendered&, const Rendered&) = default;
};

struct TaintStatus {
  bool tainted = false;
  std::vector<std::string> names;
  friend bool operator==(const TaintStatus&, const TaintStatus&) = default;
};

struct Captured {
  std::string name;
  std::uint64_t bytes = 0;  // a count
  friend bool operator==(const Captured&, const Captured&) = default;
};

struct PurgeToken {
  std::string token;
  std::string expires_at;
  friend bool operator==(const PurgeToken&, const PurgeToken&) = default;
};

struct BackupImportReport {
  std::uint32_t added = 0;
  std::uint32_t overwritten = 0;
  std::uint32_t skipped = 0;
  friend bool operator==(const BackupImportReport&, const BackupImportReport&) = default;
};

// The pairing code (and the QR text that carries it) lets another device
// join the vault, so both live in wiping storage.
struct PairInitStarted {
  std::string pair_session;
  std::vector<SecretString> pairing_code;
  std::string outbound_msg_b64;
  SecretString qr_uri;
  friend bool operator==(const PairInitStarted&, const PairInitStarted&) = default;
};

// Pairing material as well: it completes the other device's joining.
struct PairInitFinished {
  SecretString sealed_handoff_b64;
  std::string repo_id;
  friend bool operator==(const PairInitFinished&, const PairInitFinished&) = default;
};

struct PairAcceptStarted {
  std::string pair_session;
  std::string outbound_msg_b64;
  friend bool operator==(const PairAcceptStarted&, const PairAcceptStarted&) = default;
};

struct PairAcceptFinished {
  std::string repo_id;
  friend bool operator==(const PairAcceptFinished&, const PairAcceptFinished&) = default;
};

struct SyncStatus {
  bool paired = false;
  std::optional<std::string> repo_id;
  std::string device_id;
  std::optional<std::string> paired_at;
  std::optional<std::string> relay_url;
  bool bearer_set = false;
  friend bool operator==(const SyncStatus&, const SyncStatus&) = default;
};

struct SyncReport {
  std::uint32_t pulled = 0;
  std::uint32_t pushed = 0;
  std::uint32_t kept_local = 0;
  std::uint32_t rejected_remote = 0;
  friend bool operator==(const SyncReport&, const SyncReport&) = default;
};

struct Capabilities {
  std::string os;
  std::string arch;
  bool biometric_keystore = false;
  bool os_keystore_usable = false;
  bool ever_installed = false;
  bool vault_present = false;
  friend bool operator==(const Capabilities&, const Capabilities&) = default;
};

struct FirstRunResult {
  bool vault_initialized = false;
  std::string unlock_outcome;
  bool first_secret_added = false;
  bool hooks_registered = false;
  bool mcp_registered = false;
  friend bool operator==(const FirstRunResult&, const FirstRunResult&) = default;
};

struct RestashResult {
  std::string unlock_outcome;
  friend bool operator==(const RestashResult&, const RestashResult&) = default;
};

struct BreachReport {
  std::vector<BreachFinding> results;
  std::uint32_t failed = 0;
  friend bool operator==(const BreachReport&, const BreachReport&) = default;
};

// The two flags are none when the daemon cannot tell.
struct UnlockMethodStatus {
  std::string configured_mode;
  std::optional<bool> configured_biometric;
  std::optional<bool> keystore_entry_present;
  bool biometric_available = false;
  std::string os;
  friend bool operator==(const UnlockMethodStatus&, const UnlockMethodStatus&) = default;
};

struct BrowserCandidates {
  std::vector<BrowserCandidate> exact;
  std::vector<BrowserCandidate> related;
  std::vector<BrowserCandidate> others;
  friend bool operator==(const BrowserCandidates&, const BrowserCandidates&) = default;
};

struct BrowserFillValues {
  std::vector<BrowserFillValue> values;
  std::optional<std::string> otp_expires_at;
  friend bool operator==(const BrowserFillValues&, const BrowserFillValues&) = default;
};

struct BrowserSaved {
  std::string name;
  friend bool operator==(const BrowserSaved&, const BrowserSaved&) = default;
};

struct BrowserTaint {
  bool dom = false;
  bool network = false;
  std::optional<std::string> origin;
  std::optional<std::string> expires_at;
  friend bool operator==(const BrowserTaint&, const BrowserTaint&) = default;
};

struct BrowserFillRequested {
  std::string request_id;
  friend bool operator==(const BrowserFillRequested&, const BrowserFillRequested&) = default;
};

struct BrowserRequests {
  std::vector<BrowserFillRequestInfo> requests;
  friend bool operator==(const BrowserRequests&, const BrowserRequests&) = default;
};

}  // namespace tovrik_proto::ipc::reply

namespace tovrik_proto::ipc {

// Alternative order is the kinds' index order, which the daemon may send in
// place of a name.
using ResponseBody = std::variant<
    reply::StrengthReport, reply::Status, reply::Ok, reply::List, reply::Describe, reply::Party,
    reply::PartyView, reply::Parties, reply::PartyViews, reply::Project, reply::ProjectView,
    reply::Projects, reply::Spaces, reply::SpaceViews, reply::Space, reply::SpaceView,
    reply::MergePlan, reply::ProjectViews, reply::Resolved, reply::Audit, reply::SecretHistory,
    reply::ScrubSet, reply::PendingApprovals, reply::PendingRevealRequests, reply::Grants,
    reply::Rendered, reply::TaintStatus, reply::Captured, reply::PurgeToken,
    reply::BackupImportReport, reply::PairInitStarted, reply::PairInitFinished,
    reply::PairAcceptStarted, reply::PairAcceptFinished, reply::SyncStatus, reply::SyncReport,
    reply::Capabilities, reply::FirstRunResult, reply::RestashResult, reply::BreachReport,
    reply::UnlockMethodStatus, reply::BrowserCandidates, reply::BrowserFillValues,
    reply::BrowserSaved, reply::BrowserTaint, reply::BrowserFillRequested, reply::BrowserRequests>;

}  // namespace tovrik_proto::ipc

namespace tovrik_proto::codec {

template <>
struct RecordTraits<ipc::reply::StrengthReport> {
  using R = ipc::reply::StrengthReport;
  static constexpr FieldDesc fields[] = {
      field<&R::checked, CountCodec>("checked", Presence::Required),
      field<&R::entries>("entries", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::StrengthReport",
                                   "struct variant ResponseBody::StrengthReport with 2 elements",
                                   fields};
};

template <>
struct RecordTraits<ipc::reply::Status> {
  using R = ipc::reply::Status;
  static constexpr FieldDesc fields[] = {
      field<&R::protocol_version>("protocol_version", Presence::Required),
      field<&R::unlocked>("unlocked", Presence::Required),
      field<&R::vault_path>("vault_path", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::Status",
                                   "struct variant ResponseBody::Status with 3 elements", fields};
};

template <>
struct RecordTraits<ipc::reply::Ok> {
  using R = ipc::reply::Ok;
  static constexpr FieldDesc fields[] = {
      field<&R::detail>("detail", Presence::Optional),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::Ok",
                                   "struct variant ResponseBody::Ok with 1 element", fields};
};

template <>
struct RecordTraits<ipc::reply::List> {
  using R = ipc::reply::List;
  static constexpr FieldDesc fields[] = {
      field<&R::secrets>("secrets", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::List",
                                   "struct variant ResponseBody::List with 1 element", fields};
};

template <>
struct RecordTraits<ipc::reply::Describe> {
  using R = ipc::reply::Describe;
  static constexpr FieldDesc fields[] = {
      field<&R::secret>("secret", Presence::Required),
      field<&R::stats>("stats", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::Describe",
                                   "struct variant ResponseBody::Describe with 2 elements", fields};
};

template <>
struct RecordTraits<ipc::reply::Party> {
  using R = ipc::reply::Party;
  static constexpr FieldDesc fields[] = {
      field<&R::party>("party", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::Party",
                                   "struct variant ResponseBody::Party with 1 element", fields};
};

template <>
struct RecordTraits<ipc::reply::PartyView> {
  using R = ipc::reply::PartyView;
  static constexpr FieldDesc fields[] = {
      field<&R::party>("party", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::PartyView",
                                   "struct variant ResponseBody::PartyView with 1 element", fields};
};

template <>
struct RecordTraits<ipc::reply::Parties> {
  using R = ipc::reply::Parties;
  static constexpr FieldDesc fields[] = {
      field<&R::parties>("parties", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::Parties",
                                   "struct variant ResponseBody::Parties with 1 element", fields};
};

template <>
struct RecordTraits<ipc::reply::PartyViews> {
  using R = ipc::reply::PartyViews;
  static constexpr FieldDesc fields[] = {
      field<&R::parties>("parties", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::PartyViews",
                                   "struct variant ResponseBody::PartyViews with 1 element",
                                   fields};
};

template <>
struct RecordTraits<ipc::reply::Project> {
  using R = ipc::reply::Project;
  static constexpr FieldDesc fields[] = {
      field<&R::project>("project", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::Project",
                                   "struct variant ResponseBody::Project with 1 element", fields};
};

template <>
struct RecordTraits<ipc::reply::ProjectView> {
  using R = ipc::reply::ProjectView;
  static constexpr FieldDesc fields[] = {
      field<&R::project>("project", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::ProjectView",
                                   "struct variant ResponseBody::ProjectView with 1 element",
                                   fields};
};

template <>
struct RecordTraits<ipc::reply::Projects> {
  using R = ipc::reply::Projects;
  static constexpr FieldDesc fields[] = {
      field<&R::projects>("projects", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::Projects",
                                   "struct variant ResponseBody::Projects with 1 element", fields};
};

template <>
struct RecordTraits<ipc::reply::Spaces> {
  using R = ipc::reply::Spaces;
  static constexpr FieldDesc fields[] = {
      field<&R::spaces>("spaces", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::Spaces",
                                   "struct variant ResponseBody::Spaces with 1 element", fields};
};

template <>
struct RecordTraits<ipc::reply::SpaceViews> {
  using R = ipc::reply::SpaceViews;
  static constexpr FieldDesc fields[] = {
      field<&R::spaces>("spaces", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::SpaceViews",
                                   "struct variant ResponseBody::SpaceViews with 1 element",
                                   fields};
};

template <>
struct RecordTraits<ipc::reply::Space> {
  using R = ipc::reply::Space;
  static constexpr FieldDesc fields[] = {
      field<&R::space>("space", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::Space",
                                   "struct variant ResponseBody::Space with 1 element", fields};
};

template <>
struct RecordTraits<ipc::reply::SpaceView> {
  using R = ipc::reply::SpaceView;
  static constexpr FieldDesc fields[] = {
      field<&R::space>("space", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::SpaceView",
                                   "struct variant ResponseBody::SpaceView with 1 element", fields};
};

template <>
struct RecordTraits<ipc::reply::MergePlan> {
  using R = ipc::reply::MergePlan;
  static constexpr FieldDesc fields[] = {
      field<&R::plan>("plan", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::MergePlan",
                                   "struct variant ResponseBody::MergePlan with 1 element", fields};
};

template <>
struct RecordTraits<ipc::reply::ProjectViews> {
  using R = ipc::reply::ProjectViews;
  static constexpr FieldDesc fields[] = {
      field<&R::projects>("projects", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::ProjectViews",
                                   "struct variant ResponseBody::ProjectViews with 1 element",
                                   fields};
};

template <>
struct RecordTraits<ipc::reply::Resolved> {
  using R = ipc::reply::Resolved;
  static constexpr FieldDesc fields[] = {
      field<&R::value_b64>("value_b64", Presence::Required),
      field<&R::totp_period>("totp_period", Presence::Defaulted),
      field<&R::totp_expires_at>("totp_expires_at", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::Resolved",
                                   "struct variant ResponseBody::Resolved with 3 elements", fields};
};

template <>
struct RecordTraits<ipc::reply::Audit> {
  using R = ipc::reply::Audit;
  static constexpr FieldDesc fields[] = {
      field<&R::entries>("entries", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::Audit",
                                   "struct variant ResponseBody::Audit with 1 element", fields};
};

template <>
struct RecordTraits<ipc::reply::SecretHistory> {
  using R = ipc::reply::SecretHistory;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::entries>("entries", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::SecretHistory",
                                   "struct variant ResponseBody::SecretHistory with 2 elements",
                                   fields};
};

template <>
struct RecordTraits<ipc::reply::ScrubSet> {
  using R = ipc::reply::ScrubSet;
  static constexpr FieldDesc fields[] = {
      field<&R::values>("values", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::ScrubSet",
                                   "struct variant ResponseBody::ScrubSet with 1 element", fields};
};

template <>
struct RecordTraits<ipc::reply::PendingApprovals> {
  using R = ipc::reply::PendingApprovals;
  static constexpr FieldDesc fields[] = {
      field<&R::requests>("requests", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::PendingApprovals",
                                   "struct variant ResponseBody::PendingApprovals with 1 element",
                                   fields};
};

template <>
struct RecordTraits<ipc::reply::PendingRevealRequests> {
  using R = ipc::reply::PendingRevealRequests;
  static constexpr FieldDesc fields[] = {
      field<&R::requests>("requests", Presence::Required),
  };
  static constexpr RecordDesc desc{
      "struct variant ResponseBody::PendingRevealRequests",
      "struct variant ResponseBody::PendingRevealRequests with 1 element", fields};
};

template <>
struct RecordTraits<ipc::reply::Grants> {
  using R = ipc::reply::Grants;
  static constexpr FieldDesc fields[] = {
      field<&R::grants>("grants", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::Grants",
                                   "struct variant ResponseBody::Grants with 1 element", fields};
};

template <>
struct RecordTraits<ipc::reply::Rendered> {
  using R = ipc::reply::Rendered;
  static constexpr FieldDesc fields[] = {
      field<&R::dest_path>("dest_path", Presence::Required),
      field<&R::secrets_used>("secrets_used", Presence::Required),
      field<&R::gitignored>("gitignored", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::Rendered",
                                   "struct variant ResponseBody::Rendered with 3 elements", fields};
};

template <>
struct RecordTraits<ipc::reply::TaintStatus> {
  using R = ipc::reply::TaintStatus;
  static constexpr FieldDesc fields[] = {
      field<&R::tainted>("tainted", Presence::Required),
      field<&R::names>("names", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::TaintStatus",
                                   "struct variant ResponseBody::TaintStatus with 2 elements",
                                   fields};
};

template <>
struct RecordTraits<ipc::reply::Captured> {
  using R = ipc::reply::Captured;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::bytes, CountCodec>("bytes", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::Captured",
                                   "struct variant ResponseBody::Captured with 2 elements", fields};
};

template <>
struct RecordTraits<ipc::reply::PurgeToken> {
  using R = ipc::reply::PurgeToken;
  static constexpr FieldDesc fields[] = {
      field<&R::token>("token", Presence::Required),
      field<&R::expires_at>("expires_at", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::PurgeToken",
                                   "struct variant ResponseBody::PurgeToken with 2 elements",
                                   fields};
};

template <>
struct RecordTraits<ipc::reply::BackupImportReport> {
  using R = ipc::reply::BackupImportReport;
  static constexpr FieldDesc fields[] = {
      field<&R::added>("added", Presence::Required),
      field<&R::overwritten>("overwritten", Presence::Required),
      field<&R::skipped>("skipped", Presence::Required),
  };
  static constexpr RecordDesc desc{
      "struct variant ResponseBody::BackupImportReport",
      "struct variant ResponseBody::BackupImportReport with 3 elements", fields};
};

template <>
struct RecordTraits<ipc::reply::PairInitStarted> {
  using R = ipc::reply::PairInitStarted;
  static constexpr FieldDesc fields[] = {
      field<&R::pair_session>("pair_session", Presence::Required),
      field<&R::pairing_code>("pairing_code", Presence::Required),
      field<&R::outbound_msg_b64>("outbound_msg_b64", Presence::Required),
      field<&R::qr_uri>("qr_uri", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::PairInitStarted",
                                   "struct variant ResponseBody::PairInitStarted with 4 elements",
                                   fields};
};

template <>
struct RecordTraits<ipc::reply::PairInitFinished> {
  using R = ipc::reply::PairInitFinished;
  static constexpr FieldDesc fields[] = {
      field<&R::sealed_handoff_b64>("sealed_handoff_b64", Presence::Required),
      field<&R::repo_id>("repo_id", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::PairInitFinished",
                                   "struct variant ResponseBody::PairInitFinished with 2 elements",
                                   fields};
};

template <>
struct RecordTraits<ipc::reply::PairAcceptStarted> {
  using R = ipc::reply::PairAcceptStarted;
  static constexpr FieldDesc fields[] = {
      field<&R::pair_session>("pair_session", Presence::Required),
      field<&R::outbound_msg_b64>("outbound_msg_b64", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::PairAcceptStarted",
                                   "struct variant ResponseBody::PairAcceptStarted with 2 elements",
                                   fields};
};

template <>
struct RecordTraits<ipc::reply::PairAcceptFinished> {
  using R = ipc::reply::PairAcceptFinished;
  static constexpr FieldDesc fields[] = {
      field<&R::repo_id>("repo_id", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::PairAcceptFinished",
                                   "struct variant ResponseBody::PairAcceptFinished with 1 element",
                                   fields};
};

// `repo_id` and `paired_at` must hold their place in the array form (as
// null); only the last two may be cut off.
template <>
struct RecordTraits<ipc::reply::SyncStatus> {
  using R = ipc::reply::SyncStatus;
  static constexpr FieldDesc fields[] = {
      field<&R::paired>("paired", Presence::Required),
      field<&R::repo_id>("repo_id", Presence::Optional),
      field<&R::device_id>("device_id", Presence::Required),
      field<&R::paired_at>("paired_at", Presence::Optional),
      field<&R::relay_url>("relay_url", Presence::Defaulted),
      field<&R::bearer_set>("bearer_set", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::SyncStatus",
                                   "struct variant ResponseBody::SyncStatus with 6 elements",
                                   fields};
};

template <>
struct RecordTraits<ipc::reply::SyncReport> {
  using R = ipc::reply::SyncReport;
  static constexpr FieldDesc fields[] = {
      field<&R::pulled>("pulled", Presence::Required),
      field<&R::pushed>("pushed", Presence::Required),
      field<&R::kept_local>("kept_local", Presence::Required),
      field<&R::rejected_remote>("rejected_remote", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::SyncReport",
                                   "struct variant ResponseBody::SyncReport with 4 elements",
                                   fields};
};

template <>
struct RecordTraits<ipc::reply::Capabilities> {
  using R = ipc::reply::Capabilities;
  static constexpr FieldDesc fields[] = {
      field<&R::os>("os", Presence::Required),
      field<&R::arch>("arch", Presence::Required),
      field<&R::biometric_keystore>("biometric_keystore", Presence::Required),
      field<&R::os_keystore_usable>("os_keystore_usable", Presence::Required),
      field<&R::ever_installed>("ever_installed", Presence::Required),
      field<&R::vault_present>("vault_present", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::Capabilities",
                                   "struct variant ResponseBody::Capabilities with 6 elements",
                                   fields};
};

template <>
struct RecordTraits<ipc::reply::FirstRunResult> {
  using R = ipc::reply::FirstRunResult;
  static constexpr FieldDesc fields[] = {
      field<&R::vault_initialized>("vault_initialized", Presence::Required),
      field<&R::unlock_outcome>("unlock_outcome", Presence::Required),
      field<&R::first_secret_added>("first_secret_added", Presence::Required),
      field<&R::hooks_registered>("hooks_registered", Presence::Required),
      field<&R::mcp_registered>("mcp_registered", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::FirstRunResult",
                                   "struct variant ResponseBody::FirstRunResult with 5 elements",
                                   fields};
};

template <>
struct RecordTraits<ipc::reply::RestashResult> {
  using R = ipc::reply::RestashResult;
  static constexpr FieldDesc fields[] = {
      field<&R::unlock_outcome>("unlock_outcome", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::RestashResult",
                                   "struct variant ResponseBody::RestashResult with 1 element",
                                   fields};
};

template <>
struct RecordTraits<ipc::reply::BreachReport> {
  using R = ipc::reply::BreachReport;
  static constexpr FieldDesc fields[] = {
      field<&R::results>("results", Presence::Required),
      field<&R::failed>("failed", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::BreachReport",
                                   "struct variant ResponseBody::BreachReport with 2 elements",
                                   fields};
};

// The two flags must hold their place in the array form, as null at least.
template <>
struct RecordTraits<ipc::reply::UnlockMethodStatus> {
  using R = ipc::reply::UnlockMethodStatus;
  static constexpr FieldDesc fields[] = {
      field<&R::configured_mode>("configured_mode", Presence::Required),
      field<&R::configured_biometric>("configured_biometric", Presence::Optional),
      field<&R::keystore_entry_present>("keystore_entry_present", Presence::Optional),
      field<&R::biometric_available>("biometric_available", Presence::Required),
      field<&R::os>("os", Presence::Required),
  };
  static constexpr RecordDesc desc{
      "struct variant ResponseBody::UnlockMethodStatus",
      "struct variant ResponseBody::UnlockMethodStatus with 5 elements", fields};
};

template <>
struct RecordTraits<ipc::reply::BrowserCandidates> {
  using R = ipc::reply::BrowserCandidates;
  static constexpr FieldDesc fields[] = {
      field<&R::exact>("exact", Presence::Required),
      field<&R::related>("related", Presence::Required),
      field<&R::others>("others", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::BrowserCandidates",
                                   "struct variant ResponseBody::BrowserCandidates with 3 elements",
                                   fields};
};

template <>
struct RecordTraits<ipc::reply::BrowserFillValues> {
  using R = ipc::reply::BrowserFillValues;
  static constexpr FieldDesc fields[] = {
      field<&R::values>("values", Presence::Required),
      field<&R::otp_expires_at>("otp_expires_at", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::BrowserFillValues",
                                   "struct variant ResponseBody::BrowserFillValues with 2 elements",
                                   fields};
};

template <>
struct RecordTraits<ipc::reply::BrowserSaved> {
  using R = ipc::reply::BrowserSaved;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::BrowserSaved",
                                   "struct variant ResponseBody::BrowserSaved with 1 element",
                                   fields};
};

template <>
struct RecordTraits<ipc::reply::BrowserTaint> {
  using R = ipc::reply::BrowserTaint;
  static constexpr FieldDesc fields[] = {
      field<&R::dom>("dom", Presence::Required),
      field<&R::network>("network", Presence::Required),
      field<&R::origin>("origin", Presence::Defaulted),
      field<&R::expires_at>("expires_at", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::BrowserTaint",
                                   "struct variant ResponseBody::BrowserTaint with 4 elements",
                                   fields};
};

template <>
struct RecordTraits<ipc::reply::BrowserFillRequested> {
  using R = ipc::reply::BrowserFillRequested;
  static constexpr FieldDesc fields[] = {
      field<&R::request_id>("request_id", Presence::Required),
  };
  static constexpr RecordDesc desc{
      "struct variant ResponseBody::BrowserFillRequested",
      "struct variant ResponseBody::BrowserFillRequested with 1 element", fields};
};

template <>
struct RecordTraits<ipc::reply::BrowserRequests> {
  using R = ipc::reply::BrowserRequests;
  static constexpr FieldDesc fields[] = {
      field<&R::requests>("requests", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant ResponseBody::BrowserRequests",
                                   "struct variant ResponseBody::BrowserRequests with 1 element",
                                   fields};
};

template <>
struct TaggedTraits<ipc::ResponseBody> {
  static constexpr std::string_view tag = "kind";
  static constexpr std::string_view expected = "internally tagged enum ResponseBody";
  static constexpr std::array<std::string_view, 47> names = {
      "strength_report",
      "status",
      "ok",
      "list",
      "describe",
      "party",
      "party_view",
      "parties",
      "party_views",
      "project",
      "project_view",
      "projects",
      "spaces",
      "space_views",
      "space",
      "space_view",
      "merge_plan",
      "project_views",
      "resolved",
      "audit",
      "secret_history",
      "scrub_set",
      "pending_approvals",
      "pending_reveal_requests",
      "grants",
      "rendered",
      "taint_status",
      "captured",
      "purge_token",
      "backup_import_report",
      "pair_init_started",
      "pair_init_finished",
      "pair_accept_started",
      "pair_accept_finished",
      "sync_status",
      "sync_report",
      "capabilities",
      "first_run_result",
      "restash_result",
      "breach_report",
      "unlock_method_status",
      "browser_candidates",
      "browser_fill_values",
      "browser_saved",
      "browser_taint",
      "browser_fill_requested",
      "browser_requests",
  };
};

}  // namespace tovrik_proto::codec

namespace tovrik_proto::ipc {

// A caller that expects one kind compares with these; any other kind is an
// unexpected response.
[[nodiscard]] inline std::size_t kind_index(const ResponseBody& body) {
  return body.index();
}
[[nodiscard]] inline std::string_view kind_name(const ResponseBody& body) {
  return codec::TaggedTraits<ResponseBody>::names[body.index()];
}

}  // namespace tovrik_proto::ipc
