// The completeness scan: five detectors over the secret list.

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "tovrik_proto/codec/value.hpp"
#include "tovrik_proto/completeness/scan.hpp"
#include "tovrik_proto/templates.hpp"

namespace tovrik_proto::completeness {

namespace {

// Name endings of the half of a credential that holds the secret; the
// longest that fits is taken.
constexpr std::array<std::string_view, 10> kSecretHalfSuffixes = {
    "_SECRET_ACCESS_KEY", "_CLIENT_SECRET", "_AUTH_TOKEN", "_API_TOKEN", "_API_KEY",
    "_PASSWORD",          "_SECRET",        "_TOKEN",      "_PASS",      "_KEY"};

// Name endings of the identity half and the field it becomes on the secret
// half; the first that fits is taken.
struct IdentitySuffix {
  std::string_view suffix;
  std::string_view field;
};
// Order matters where one ending contains another. AWS_SECRET_ACCESS_KEY_ID must meet the longer
// entry first to leave the stem AWS; with _ACCESS_KEY_ID ahead of it the stem would be AWS_SECRET.
constexpr std::array<IdentitySuffix, 9> kIdentityHalfSuffixes = {{
    {"_SECRET_ACCESS_KEY_ID", "access_key_id"},
    {"_ACCESS_KEY_ID", "access_key_id"},
    {"_ACCOUNT_SID", "account_id"},
    {"_ACCOUNT_ID", "account_id"},
    {"_CLIENT_ID", "client_id"},
    {"_USERNAME", "username"},
    {"_EMAIL", "username"},
    {"_USER", "username"},
    {"_LOGIN", "username"},
}};

// Only a-z change: names are matched, never shown, in this form.
std::string ascii_upper(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// A suffix fits when the name ends with it and something is left before it.
bool fits(std::string_view upper, std::string_view suffix) {
  // The strict comparison keeps stems non-empty. A secret named just _TOKEN would otherwise leave
  // an empty stem, which is a prefix of any other and would pair with unrelated names.
  return upper.size() > suffix.size() && upper.ends_with(suffix);
}

bool has_field(const SecretMeta& secret, std::string_view name) {
  return std::ranges::any_of(secret.fields,
                             [&](const SecretFieldMeta& f) { return f.name == name; });
}

std::string_view kind_label(SecretKind kind) {
  return template_for(kind).label;
}

// Points into the list given to scan, so it must not outlive that list. The stem is the
// upper-cased name without its suffix.
struct SecretHalf {
  const SecretMeta* secret;
  std::string stem;
};

// Collects the names that look like the secret half of a credential. The longest suffix is sought
// explicitly, so table order has no effect: APP_CLIENT_SECRET fits both _CLIENT_SECRET and
// _SECRET, and the 14-character one wins, leaving APP rather than APP_CLIENT.
std::vector<SecretHalf> secret_halves(std::span<const SecretMeta> secrets) {
  std::vector<SecretHalf> halves;
  for (const SecretMeta& s : secrets) {
    const std::string upper = ascii_upper(s.name);
    std::string_view longest;
    for (std::string_view suffix : kSecretHalfSuffixes) {
      if (suffix.size() > longest.size() && fits(upper, suffix)) longest = suffix;
    }
    if (!longest.empty()) halves.push_back({&s, upper.substr(0, upper.size() - longest.size())});
  }
  return halves;
}

// The orphan finding of a field-less identity half, when exactly one secret
// half shares its stem.
std::optional<Finding> orphan_pair(const SecretMeta& secret, std::span<const SecretHalf> halves) {
  const std::string upper = ascii_upper(secret.name);
  const auto identity = std::ranges::find_if(
      kIdentityHalfSuffixes, [&](const IdentitySuffix& s) { return fits(upper, s.suffix); });
  if (identity == kIdentityHalfSuffixes.end()) return std::nullopt;
  const std::string_view stem =
      std::string_view(upper).substr(0, upper.size() - identity->suffix.size());

  const SecretHalf* match = nullptr;
  std::size_t candidates = 0;
  for (const SecretHalf& half : halves) {
    if (half.secret->name == secret.name) continue;
    // Either stem may be a prefix of the other: APP_BOT_USER (APP_BOT) matches APP_TOKEN (APP),
    // and APP_USER matches APP_BOT_TOKEN.
    if (!stem.starts_with(half.stem) && !std::string_view(half.stem).starts_with(stem)) continue;
    match = &half;
    ++candidates;
  }
  // With several candidates there is no telling which one the identity belongs to, so nothing is
  // reported: APP_USER beside both APP_TOKEN and APP_PASSWORD gives two. Past this check, match is
  // the sole candidate.
  if (candidates != 1) return std::nullopt;

  const std::string& target = match->secret->name;
  // In the format string a doubled brace prints as one, so for the target APP_PASSWORD the message
  // shows {{APP_PASSWORD}} and {{APP_PASSWORD.username}}.
  return Finding{
      .secret = secret.name,
      .detector = Detector::OrphanPair,
      .confidence = Confidence::High,
      .detail = fmt::format("`{}` and `{}` are two halves of one credential stored as two "
                            "secrets. Merged, it becomes `{{{{{}}}}}` + `{{{{{}.{}}}}}`.",
                            secret.name, target, target, target, identity->field),
      .fix = fix::MergeInto{.target = target,
                            .field = std::string(identity->field),
                            .field_kind = FieldKind::Text},
  };
}

// Yields one of two findings when the purpose holds an address: redact it if the identity already
// has a field, or else move it into the username field.
std::optional<Finding> email_finding(const SecretMeta& secret) {
  if (!secret.purpose) return std::nullopt;
  const std::optional<ByteRange> span = find_email(*secret.purpose);
  if (!span) return std::nullopt;
  std::optional<std::string> after = strip_span(*secret.purpose, span->start, span->end);
  // No text left is recorded as no purpose. current_identity does the same before comparing, so
  // the two must change together.
  if (after->empty()) after.reset();

  // Extracting here could overwrite a username already stored, so the fix only removes the address
  // from the text.
  if (has_field(secret, "email") || has_field(secret, "username")) {
    return Finding{
        .secret = secret.name,
        .detector = Detector::PiiInPurpose,
        .confidence = Confidence::Low,
        .detail = fmt::format("`{}` already keeps its identity in a field, but its purpose text "
                              "still contains an email address \u2014 which the model reads on "
                              "every listing.",
                              secret.name),
        .fix = fix::RedactPurpose{.span = *span, .purpose_after = std::move(after)},
    };
  }
  std::optional<SecretKind> retype_to;
  // Only these two kinds are turned into a login; for other kinds retype_to stays empty and
  // repair_steps adds no Retype step.
  if (secret.kind == SecretKind::Password || secret.kind == SecretKind::Generic)
    retype_to = SecretKind::Login;
  return Finding{
      .secret = secret.name,
      .detector = Detector::IdentityInPurpose,
      .confidence = Confidence::High,
      .detail = fmt::format("`{}` keeps its account identity in the purpose text, where the model "
                            "can read it and `{{{{{}.username}}}}` cannot.",
                            secret.name, secret.name),
      .fix = fix::ExtractIdentity{.field = "username",
                                  .span = *span,
                                  .purpose_after = std::move(after),
                                  .retype_to = retype_to},
  };
}

// Adds one finding for each required template field the secret lacks, in template order. These
// carry CollectField, which repair_steps answers with NeedsHuman.
void append_template_gaps(const SecretMeta& secret, std::vector<Finding>& out) {
  const KindTemplate& tmpl = template_for(secret.kind);
  for (const TemplateField& f : tmpl.fields) {
    if (f.optional || has_field(secret, f.slug)) continue;
    out.push_back(Finding{
        .secret = secret.name,
        .detector = Detector::TemplateGap,
        .confidence = Confidence::Low,
        .detail = fmt::format("`{}` is a `{}` with no `{}` \u2014 only the human can supply that "
                              "value.",
                              secret.name, tmpl.label, f.slug),
        .fix =
            fix::CollectField{
                .field = std::string(f.slug), .field_kind = f.kind, .label = std::string(f.label)},
    });
  }
}

}  // namespace

// Reports at most one mismatch, from the first rule that fits, so rule order decides when several
// do: a Generic secret with both username and access_key_id is suggested as Login, not Cloud.
std::optional<Finding> kind_mismatch(const SecretMeta& secret) {
  struct Rule {
    SecretKind current;
    std::string_view field;
    SecretKind suggested;
  };
  static constexpr std::array<Rule, 6> kRules = {{
      {SecretKind::Password, "username", SecretKind::Login},
      {SecretKind::Password, "email", SecretKind::Login},
      {SecretKind::Generic, "username", SecretKind::Login},
      {SecretKind::Generic, "email", SecretKind::Login},
      {SecretKind::Generic, "access_key_id", SecretKind::Cloud},
      {SecretKind::Token, "access_key_id", SecretKind::Cloud},
  }};
  for (const Rule& rule : kRules) {
    if (rule.current != secret.kind || !has_field(secret, rule.field)) continue;
    return Finding{
        .secret = secret.name,
        .detector = Detector::KindMismatch,
        .confidence = Confidence::High,
        .detail = fmt::format("`{}` carries the fields of a `{}` but is typed `{}`, so the app "
                              "lays it out wrong and nothing reports it as incomplete.",
                              secret.name, kind_label(rule.suggested), kind_label(secret.kind)),
        .fix = fix::Retype{.to = rule.suggested},
    };
  }
  return std::nullopt;
}

// Works in two passes, because whether a secret gets its own findings depends on whether it is
// about to be merged into another. The result is sorted at the end, so the order in which findings
// are appended matters only among equals.
std::vector<Finding> scan(std::span<const SecretMeta> secrets) {
  const std::vector<SecretHalf> halves = secret_halves(secrets);

  // Keyed by the identity half's name; iterated in byte order of the keys.
  std::map<std::string, Finding> orphans;
  for (const SecretMeta& s : secrets) {
    // A secret that has fields of its own is more than a bare identity half, so it is not offered
    // for merging.
    if (!s.fields.empty() || s.name.empty()) continue;
    if (auto found = orphan_pair(s, halves)) orphans.insert_or_assign(s.name, std::move(*found));
  }

  std::vector<Finding> findings;
  for (const SecretMeta& s : secrets) {
    // An identity half about to be merged away needs no other repair.
    if (orphans.contains(s.name)) continue;
    // Independent of the kind check: a Password secret with an email field and an address in its
    // purpose gets both a RedactPurpose and a Retype finding.
    if (auto email = email_finding(s)) findings.push_back(std::move(*email));
    if (auto mismatch = kind_mismatch(s)) {
      findings.push_back(std::move(*mismatch));
    } else {
      // Gaps are measured against the current kind's template, so they are reported only when no
      // rule disputes that kind.
      append_template_gaps(s, findings);
    }
  }
  for (auto& [name, finding] : orphans)
    findings.push_back(std::move(finding));

  // Sorts by secret name, then by the declaration order of the detectors. Stability keeps several
  // template gaps of one secret in template order.
  std::ranges::stable_sort(findings, [](const Finding& a, const Finding& b) {
    const int order = a.secret.compare(b.secret);
    if (order != 0) return order < 0;
    return a.detector < b.detector;
  });
  return findings;
}

}  // namespace tovrik_proto::completeness
