/*
 * Holds a compile-time table with one template per kind of secret: its labels, the label of its
 * main value and the extra fields it has. Field definitions used by several kinds are written once
 * and placed in per-kind arrays, which the table refers to. A second table maps each kind to its
 * template's position, and a compile-time check proves that no kind is left out. template_for()
 * then reads both tables, with no search and no failure case for a declared kind.
 */
#include "tovrik_proto/templates.hpp"

namespace tovrik_proto {

namespace {

using FK = FieldKind;
using SK = SecretKind;

// Named values for the last part of a TemplateField, so that the entries below do not end in a
// bare true or false.
constexpr bool kOptional = true;
constexpr bool kRequired = false;

// Labels shared by several templates: the same slug reads the same everywhere.
constexpr TemplateField username(bool optional) {
  // A function rather than a constant, because the field is required for some kinds and optional
  // for others. Shared fields with the same flag everywhere, such as kUrl, are constants.
  return {"username", "Username / email", "secrets.field.username", FK::Text, optional};
}
constexpr TemplateField kUrl{"url", "Website URL", "secrets.field.url", FK::Url, kOptional};
constexpr TemplateField access_key_id(bool optional) {
  return {"access_key_id", "Access key ID", "secrets.field.access_key_id", FK::Text, optional};
}
constexpr TemplateField kEndpoint{"endpoint", "Endpoint URL", "secrets.field.endpoint", FK::Url,
                                  kOptional};
constexpr TemplateField kAccountId{"account_id", "Account ID", "secrets.field.account_id", FK::Text,
                                   kOptional};
constexpr TemplateField host(bool optional) {
  return {"host", "Host", "secrets.field.host", FK::Text, optional};
}
constexpr TemplateField kPassphrase{"passphrase", "Passphrase", "secrets.field.passphrase",
                                    FK::Password, kOptional};

// The arrays list only what comes in addition to the main value, whose label stands in TEMPLATES;
// that is why a login has no password field here.
constexpr TemplateField kLoginFields[] = {
    username(kRequired),
    kUrl,
    // The stored slug is "otp" but the value is a TOTP seed.
    {"otp", "2FA secret (TOTP)", "secrets.field.otp", FK::Totp, kOptional},
    {"recovery_codes", "Recovery codes", "secrets.field.recovery_codes", FK::Note, kOptional},
};

// The same username field as for a login, but optional here.
constexpr TemplateField kPasswordFields[] = {username(kOptional), kUrl};

constexpr TemplateField kApiKeyFields[] = {access_key_id(kOptional), kEndpoint, kAccountId};

constexpr TemplateField kTokenFields[] = {kUrl};

// Host and username are required, while port and database name may be left out.
constexpr TemplateField kDatabaseFields[] = {
    username(kRequired),
    host(kRequired),
    {"port", "Port", "secrets.field.port", FK::Text, kOptional},
    {"database", "Database name", "secrets.field.database", FK::Text, kOptional},
    kUrl,
};

constexpr TemplateField kCloudFields[] = {
    access_key_id(kRequired),
    {"region", "Region", "secrets.field.region", FK::Text, kOptional},
    kAccountId,
    kEndpoint,
};

// The card number is the main value of this kind and so is labelled in TEMPLATES, not listed here.
constexpr TemplateField kCreditCardFields[] = {
    {"cardholder", "Cardholder", "secrets.field.cardholder", FK::Text, kRequired},
    {"cvv", "CVV", "secrets.field.cvv", FK::Password, kRequired},
    {"expiration", "Expiration (MM/YY)", "secrets.field.expiration", FK::Date, kRequired},
    {"pin", "PIN", "secrets.field.pin", FK::Password, kOptional},
};

// The private key is the main value. The passphrase is optional, as is the host, which a database
// requires.
constexpr TemplateField kSshKeyFields[] = {
    {"public_key", "Public key", "secrets.field.public_key", FK::Text, kOptional},
    kPassphrase,
    host(kOptional),
};

constexpr TemplateField kWifiFields[] = {
    {"ssid", "Network (SSID)", "secrets.field.ssid", FK::Text, kRequired},
    // One ellipsis character (U+2026), not three full stops.
    {"security", "Security (WPA2…)", "secrets.field.security", FK::Text, kOptional},
};

constexpr TemplateField kIdentityFields[] = {
    {"email", "Email", "secrets.field.email", FK::Email, kOptional},
    {"phone", "Phone", "secrets.field.phone", FK::Phone, kOptional},
    {"address", "Address", "secrets.field.address", FK::Note, kOptional},
};

constexpr TemplateField kCertFields[] = {kPassphrase};

// C++ has no arrays of length zero, so kinds without extra fields share this empty span.
constexpr std::span<const TemplateField> kNoFields{};

}  // namespace

// The order of entries does not matter to lookups, which go through kPositionOf. Entries are
// positional, so the two flags at the end must keep their order: the first is true for SSH key,
// certificate and secure note, the second for the four kinds whose main value is labelled
// "Password". A new kind needs an entry here, or the static_assert below stops the build.
constexpr std::array<KindTemplate, kKindCount> TEMPLATES = {{
    {SK::Login, "Login", "secrets.add.kind.login", "Password", "secrets.field.password",
     kLoginFields, false, true},
    {SK::Password, "Password", "secrets.add.kind.password", "Password", "secrets.field.password",
     kPasswordFields, false, true},
    {SK::ApiKey, "API key", "secrets.add.kind.api_key", "API key / secret",
     "secrets.field.api_secret", kApiKeyFields, false, false},
    {SK::Token, "Token", "secrets.add.kind.token", "Token", "secrets.field.token", kTokenFields,
     false, false},
    {SK::Database, "Database", "secrets.add.kind.database", "Password", "secrets.field.password",
     kDatabaseFields, false, true},
    {SK::Cloud, "Cloud credentials", "secrets.add.kind.cloud", "Secret access key",
     "secrets.field.secret_key", kCloudFields, false, false},
    {SK::CreditCard, "Credit card", "secrets.add.kind.credit_card", "Card number",
     "secrets.field.card_number", kCreditCardFields, false, false},
    {SK::SshKey, "SSH key", "secrets.add.kind.ssh_key", "Private key", "secrets.field.private_key",
     kSshKeyFields, true, false},
    {SK::Wifi, "Wi-Fi", "secrets.add.kind.wifi", "Password", "secrets.field.password", kWifiFields,
     false, true},
    {SK::Identity, "Identity", "secrets.add.kind.identity", "Full name", "secrets.field.full_name",
     kIdentityFields, false, false},
    {SK::Cert, "Certificate", "secrets.add.kind.cert", "Certificate", "secrets.field.cert",
     kCertFields, true, false},
    {SK::SecureNote, "Secure note", "secrets.add.kind.secure_note", "Note", "secrets.field.note",
     kNoFields, true, false},
    {SK::Env, "Env value", "secrets.add.kind.env", "Value", "secrets.field.value", kNoFields, false,
     false},
    {SK::Generic, "Generic", "secrets.add.kind.generic", "Value", "secrets.field.value", kNoFields,
     false, false},
}};

namespace {

constexpr std::size_t index_of(SecretKind kind) {
  // Assumes that the enumerators run from 0 to kKindCount - 1 without gaps, since the result is
  // used as an array index.
  return static_cast<std::size_t>(kind);
}

// Position in TEMPLATES of each kind's template, by kind index; built at
// compile time so that a lookup is one index.
constexpr std::array<std::size_t, kKindCount> kPositionOf = [] {
  std::array<std::size_t, kKindCount> out{};
  // kKindCount is one past the last valid position, so it can mark a kind for which no template
  // has been found.
  out.fill(kKindCount);
  for (std::size_t i = 0; i < TEMPLATES.size(); ++i)
    out[index_of(TEMPLATES[i].kind)] = i;
  return out;
}();

// The lookup is total only if every kind has exactly one template.
constexpr bool covers_every_kind() {
  for (std::size_t k = 0; k < kKindCount; ++k) {
    // The table has exactly kKindCount entries, so once each kind has at least one, none can have
    // two. A duplicated entry is caught as well, because it leaves another kind without a
    // template.
    if (kPositionOf[k] == kKindCount) return false;
    if (index_of(TEMPLATES[kPositionOf[k]].kind) != k) return false;
  }
  return true;
}
static_assert(covers_every_kind(), "every SecretKind needs exactly one template");

}  // namespace

const KindTemplate& template_for(SecretKind kind) noexcept {
  // The kind must be a declared enumerator, as the index is not checked at run time. The reference
  // points into the constant table and stays valid for the whole program.
  return TEMPLATES[kPositionOf[index_of(kind)]];
}

}  // namespace tovrik_proto
