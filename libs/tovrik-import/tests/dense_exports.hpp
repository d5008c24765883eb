#pragma once

// Exports dense with small values, as a managed-service vault keeps them:
// logins with several long login URLs, custom fields, a one-time code and a
// short note each, written indented or without white space. They make many
// more values per byte than string-heavy exports, up to the most entries a
// file may hold, and must be previewed within the same bound.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "hostile_exports.hpp"

namespace tovrik_import::dense {

// `compact` JSON as an exporter indents it: a line for each member and
// element, `indent` spaces a level, a space after each colon; empty arrays
// and objects stay on their line.
inline std::string indented(std::string_view compact, std::size_t indent) {
  std::string out;
  out.reserve(compact.size() * 2);
  std::size_t level = 0;
  auto new_line = [&] {
    out.push_back('\n');
    out.append(level * indent, ' ');
  };
  for (std::size_t i = 0; i < compact.size(); ++i) {
    const char c = compact[i];
    if (c == '"') {
      const std::size_t start = i++;
      while (compact[i] != '"')
        i += compact[i] == '\\' ? 2 : 1;
      out.append(compact.substr(start, i + 1 - start));
      continue;
    }
    if (c == '{' || c == '[') {
      out.push_back(c);
      if (compact[i + 1] == '}' || compact[i + 1] == ']') {
        out.push_back(compact[++i]);
        continue;
      }
      ++level;
      new_line();
    } else if (c == '}' || c == ']') {
      --level;
      new_line();
      out.push_back(c);
    } else if (c == ',') {
      out.push_back(c);
      new_line();
    } else if (c == ':') {
      out += ": ";
    } else {
      out.push_back(c);
    }
  }
  out.push_back('\n');
  return out;
}

inline std::string uuid(std::size_t kind, std::size_t i) {
  std::string k = std::to_string(i);
  k.insert(0, 12 - std::min<std::size_t>(12, k.size()), '0');
  return "5b0c" + std::to_string(1000 + kind) + "-9a3e-4d6f-b21c-" + k;
}

// A login URL of about 90 bytes.
inline std::string login_url(std::size_t i, std::size_t n) {
  static constexpr std::string_view kPaths[] = {
      "/admin/login?return_to=%2Fdashboard%2Foverview&lang=en-GB",
      "/sso/saml2/idp/SSOService.php?spentityid=portal-prod",
      "/auth/realms/customer-tenant/protocol/openid-connect/auth",
      "/console/sign-in?redirect_uri=https%3A%2F%2Fconsole",
      "/webmail/?_task=login&_action=plugin.oauth_redirect"};
  return "https://" + std::string(n % 2 == 0 ? "portal" : "mgmt") + std::to_string(n) + ".client" +
         std::to_string(i) + ".example.com" + std::string(kPaths[(i + n) % 5]);
}

// `n` logins of an organisation export, compact: 3 to 5 URLs, 4 to 6 custom
// fields, a one-time code and a short note each, in collections.
inline std::string org_export(std::size_t n) {
  std::string out;
  out.reserve(n * 1800 + 4096);
  out += R"({"encrypted":false,"collections":[)";
  for (std::size_t c = 0; c < 8; ++c) {
    if (c > 0) out += ',';
    out += R"({"id":")" + uuid(1, c) + R"(","organizationId":")" + uuid(0, 0) +
           R"(","name":"Clients/Region )" + std::to_string(c) + R"(","externalId":null})";
  }
  out += R"(],"items":[)";
  static constexpr std::string_view kFieldNames[] = {
      "Customer number", "Support PIN", "Admin e-mail", "Recovery code", "Tenant id", "Contract"};
  for (std::size_t i = 0; i < n; ++i) {
    const std::string k = std::to_string(i);
    if (i > 0) out += ',';
    out += R"({"passwordHistory":null,"revisionDate":"2024-06-03T08:15:42.117Z",)"
           R"("creationDate":"2023-11-20T14:02:09.380Z","deletedDate":null,"id":")" +
           uuid(2, i) + R"(","organizationId":")" + uuid(0, 0) +
           R"(","folderId":null,"type":1,"reprompt":0,"name":"Client )" + k +
           R"( - management portal","notes":"Escalation: ops on-call, ticket queue MSP-)" + k +
           R"(","favorite":false,"fields":[)";
    const std::size_t fields = 4 + i % 3;
    for (std::size_t f = 0; f < fields; ++f) {
      if (f > 0) out += ',';
      out += R"({"name":")" + std::string(kFieldNames[f]) + R"(","value":"v-)" + k + "-" +
             std::to_string(f * 7919 + i) + R"(","type":)" + (f == 1 ? "1" : "0") +
             R"(,"linkedId":null})";
    }
    out += R"(],"login":{"fido2Credentials":[],"uris":[)";
    const std::size_t urls = 3 + i % 3;
    for (std::size_t u = 0; u < urls; ++u) {
      if (u > 0) out += ',';
      out += R"({"match":null,"uri":")" + login_url(i, u) + R"("})";
    }
    out += R"(],"username":"svc-admin)" + k + R"(@client)" + k +
           R"(.example.com","password":"Xr7-)" + k +
           R"(-q2!Lm9#vT","totp":"otpauth://totp/Client%20)" + k +
           R"(:admin?secret=JBSWY3DPEHPK3PXP&issuer=Client%20)" + k +
           R"(","passwordRevisionDate":null},"collectionIds":[")" + uuid(1, i % 8) + R"("]})";
  }
  out += "]}";
  return out;
}

// `n` logins of a 1PUX export.data, compact: 3 to 5 URLs, login fields,
// 4 to 6 section fields, a one-time code and a short note each.
inline std::string onepux_member(std::size_t n) {
  std::string out;
  out.reserve(n * 2400 + 4096);
  out +=
      R"({"accounts":[{"attrs":{"accountName":"Operations","name":"Operations"},"vaults":[{"attrs":{"uuid":"v1","name":"Clients","type":"E"},"items":[)";
  for (std::size_t i = 0; i < n; ++i) {
    const std::string k = std::to_string(i);
    if (i > 0) out += ',';
    out +=
        R"({"uuid":"u)" + k +
        R"(","favIndex":0,"createdAt":1700488929,"updatedAt":1717402542,"state":"active","categoryUuid":"001","details":{"loginFields":[{"value":"svc-admin)" +
        k + R"(@client)" + k +
        R"(.example.com","id":"","name":"username","fieldType":"T","designation":"username"},{"value":"Xr7-)" +
        k +
        R"(-q2!Lm9#vT","id":"","name":"password","fieldType":"P","designation":"password"}],"notesPlain":"Escalation: ops on-call, ticket queue MSP-)" +
        k + R"(","sections":[{"title":"Tenant","name":"tenant","fields":[)";
    const std::size_t fields = 4 + i % 3;
    for (std::size_t f = 0; f < fields; ++f) {
      out +=
          R"({"title":"Field )" + std::to_string(f) + R"(","id":"f)" + std::to_string(f) +
          R"(","value":{"string":"v-)" + k + "-" + std::to_string(f * 7919 + i) +
          R"("},"indexAtSource":)" + std::to_string(f) +
          R"(,"guarded":false,"multiline":false,"dontGenerate":false,"inputTraits":{"keyboard":"default","correction":"default","capitalization":"default"}},)";
    }
    out +=
        R"({"title":"one-time password","id":"TOTP_)" + k +
        R"(","value":{"totp":"otpauth://totp/Client%20)" + k +
        R"(:admin?secret=JBSWY3DPEHPK3PXP"},"indexAtSource":9,"guarded":false,"multiline":false,"dontGenerate":false}]}],"passwordHistory":[]},"overview":{"subtitle":"svc-admin)" +
        k + R"(","urls":[)";
    const std::size_t urls = 3 + i % 3;
    for (std::size_t u = 0; u < urls; ++u) {
      if (u > 0) out += ',';
      out += R"({"label":"","url":")" + login_url(i, u) + R"("})";
    }
    out += R"(],"title":"Client )" + k + R"( - management portal","url":")" + login_url(i, 0) +
           R"(","ps":0,"pbe":0.0,"pgrng":false,"watchtowerExclusions":null}})";
  }
  out += "]}]}]}";
  return out;
}

// The dense shapes, at `entries` entries where the peak is measured (fewer
// where it is not).
inline std::vector<hostile::Shape> shapes(std::size_t entries_a, std::size_t entries_b,
                                          std::size_t compact_entries, std::size_t onepux_entries) {
  std::vector<hostile::Shape> out;
  for (const std::size_t n : {entries_a, entries_b}) {
    out.push_back({"Bitwarden organisation export, " + std::to_string(n) + " dense logins",
                   "org_" + std::to_string(n) + ".json", hostile::Outcome::Read, [n] {
                     return hostile::Made{indented(org_export(n), 2), 0, n};
                   }});
  }
  out.push_back(
      {"Bitwarden JSON without white space, " + std::to_string(compact_entries) + " dense logins",
       "compact_" + std::to_string(compact_entries) + ".json", hostile::Outcome::Read,
       [n = compact_entries] {
         return hostile::Made{org_export(n), 0, n};
       }});
  out.push_back(
      {"1PUX member without white space, " + std::to_string(onepux_entries) + " dense logins",
       "compact_" + std::to_string(onepux_entries) + ".1pux", hostile::Outcome::Read,
       [n = onepux_entries] {
         const std::string member = onepux_member(n);
         return hostile::Made{hostile::zip_archive("export.data", member), member.size(), n};
       }});
  return out;
}

}  // namespace tovrik_import::dense
