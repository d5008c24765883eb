// Turning a finding into the daemon changes that repair it.

#include <algorithm>
#include <string>
#include <type_traits>
#include <utility>

#include "tovrik_proto/completeness/repair.hpp"
#include "tovrik_proto/completeness/scan.hpp"

namespace tovrik_proto::completeness {

namespace {

// Returns a pointer into the caller's list, valid only as long as that storage is. Among equal
// names the first entry wins; null means the name is absent.
const SecretMeta* find_secret(std::span<const SecretMeta> secrets, std::string_view name) {
  const auto it = std::ranges::find(secrets, name, &SecretMeta::name);
  return it == secrets.end() ? nullptr : &*it;
}

using Planned = std::expected<std::vector<RepairStep>, RepairError>;

}  // namespace

// The empty string after the switch is reached only by a value that no case names.
std::string_view display(RepairError error) noexcept {
  switch (error) {
    case RepairError::SecretVanished:
      return "secret vanished between scan and fix";
    case RepairError::PurposeChanged:
      return "purpose changed since the scan \u2014 re-run the scan";
    case RepairError::NeedsHuman:
      return "only you can supply this value";
  }
  return "";
}

// Checks a finding against the secret as it stands now: the address is handed out only if the span
// found again and the text left without it both equal what the finding recorded.
std::expected<SecretString, RepairError> current_identity(
    std::span<const SecretMeta> secrets, std::string_view name, const ByteRange& span,
    const std::optional<std::string>& purpose_after) {
  const SecretMeta* secret = find_secret(secrets, name);
  if (secret == nullptr) return std::unexpected(RepairError::SecretVanished);
  if (!secret->purpose) return std::unexpected(RepairError::PurposeChanged);
  const std::string& purpose = *secret->purpose;
  // An empty optional never equals a range, so a purpose that no longer holds an address fails
  // here too.
  if (find_email(purpose) != span) return std::unexpected(RepairError::PurposeChanged);
  std::optional<std::string> after = strip_span(purpose, span.start, span.end);
  // email_finding turns an emptied purpose into nullopt in the same way. Without this, a purpose
  // that was nothing but the address would compare "" with nullopt and be refused as changed.
  if (after->empty()) after.reset();
  if (after != purpose_after) return std::unexpected(RepairError::PurposeChanged);
  // The end is exclusive: a span of 8 to 23 yields 15 bytes.
  return SecretString(std::string_view(purpose).substr(span.start, span.end - span.start));
}

// Only plans: the steps are returned, not carried out, and an error comes back in place of a
// partial list.
std::expected<std::vector<RepairStep>, RepairError> repair_steps(
    const Finding& finding, std::span<const SecretMeta> secrets) {
  return std::visit(
      [&](const auto& f) -> Planned {
        using F = std::decay_t<decltype(f)>;
        std::vector<RepairStep> steps;
        if constexpr (std::is_same_v<F, fix::ExtractIdentity>) {
          auto address = current_identity(secrets, finding.secret, f.span, f.purpose_after);
          if (!address) return std::unexpected(address.error());
          // The field comes before the purpose, so steps applied in order store the address before
          // the text that held it is replaced.
          steps.push_back(step::SetField{.secret = finding.secret,
                                         .field = f.field,
                                         .value = std::move(*address),
                                         .kind = FieldKind::Text});
          steps.push_back(step::SetPurpose{.secret = finding.secret, .purpose = f.purpose_after});
          if (f.retype_to)
            steps.push_back(step::Retype{.secret = finding.secret, .kind = *f.retype_to});
        } else if constexpr (std::is_same_v<F, fix::RedactPurpose>) {
          // Called for its staleness check alone; the address itself is dropped.
          auto address = current_identity(secrets, finding.secret, f.span, f.purpose_after);
          if (!address) return std::unexpected(address.error());
          steps.push_back(step::SetPurpose{.secret = finding.secret, .purpose = f.purpose_after});
        } else if constexpr (std::is_same_v<F, fix::MergeInto>) {
          // Both ends of the merge must still exist, since the target may have gone while the
          // source stayed.
          if (find_secret(secrets, finding.secret) == nullptr ||
              find_secret(secrets, f.target) == nullptr)
            return std::unexpected(RepairError::SecretVanished);
          steps.push_back(step::Merge{.source = finding.secret,
                                      .target = f.target,
                                      .field = f.field,
                                      .kind = f.field_kind});
        } else if constexpr (std::is_same_v<F, fix::Retype>) {
          if (find_secret(secrets, finding.secret) == nullptr)
            return std::unexpected(RepairError::SecretVanished);
          steps.push_back(step::Retype{.secret = finding.secret, .kind = f.to});
        } else {
          // A new kind of fix stops the build here until it gets a branch of its own, rather than
          // passing as NeedsHuman.
          static_assert(std::is_same_v<F, fix::CollectField>);
          return std::unexpected(RepairError::NeedsHuman);
        }
        return steps;
      },
      finding.fix);
}

}  // namespace tovrik_proto::completeness
