#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <variant>

#include "tovrik_proto/codec/tagged.hpp"
#include "tovrik_proto/ipc/reply_agents.hpp"
#include "tovrik_proto/ipc/reply_browser.hpp"
#include "tovrik_proto/ipc/reply_organisation.hpp"
#include "tovrik_proto/ipc/reply_secrets.hpp"
#include "tovrik_proto/ipc/reply_sync.hpp"
#include "tovrik_proto/ipc/reply_vault.hpp"

// The kind-tagged body of a successful reply. The payloads of the daemon's 47
// reply kinds stand in the reply_* headers, grouped like the method_* headers
// of the requests they answer. The program only reads these; what a kind's
// values mean belongs to the command that accepts it.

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
struct TaggedTraits<ipc::ResponseBody> {
  static constexpr std::string_view tag = "kind";
  static constexpr std::string_view expected = "internally tagged enum ResponseBody";
  static constexpr auto names = detail::KindTags<ipc::ResponseBody>::names;
  static_assert(detail::all_distinct(names));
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
