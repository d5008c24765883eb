#pragma once

// Exports swept over how many custom fields and URLs each entry carries, at
// the most entries a file may hold (fewer only where the file would pass the
// most a reader takes): every form must be previewed within the bound, which
// grows with the fields and URLs the drafts keep.

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "dense_exports.hpp"
#include "hostile_exports.hpp"

namespace tovrik_import::density {

// Custom fields and URLs of each entry.
struct Density {
  std::size_t fields = 0;
  std::size_t urls = 0;
};

enum class Form { BitwardenJson, BitwardenJsonIndented, BitwardenCsv, OnePux, OnePuxIndented };

inline std::string url(std::size_t i, std::size_t u) {
  return "https://h" + std::to_string(u) + ".s" + std::to_string(i) + ".example.com/login";
}

// One Bitwarden JSON login, compact.
inline std::string bitwarden_item(std::size_t i, Density d) {
  const std::string k = std::to_string(i);
  std::string out = R"({"id":"0f6b3c1e-)" + k + R"(","type":1,"name":"Service )" + k +
                    R"(","notes":null,"favorite":false,"fields":[)";
  for (std::size_t f = 0; f < d.fields; ++f) {
    if (f > 0) out += ',';
    out += R"({"name":"Field )" + std::to_string(f) + R"(","value":"v-)" + k + "-" +
           std::to_string(f) + R"(","type":)" + (f % 4 == 1 ? "1" : "0") + R"(,"linkedId":null})";
  }
  out += R"(],"login":{"uris":[)";
  for (std::size_t u = 0; u < d.urls; ++u) {
    if (u > 0) out += ',';
    out += R"({"match":null,"uri":")" + url(i, u) + R"("})";
  }
  out += R"(],"username":"user)" + k + R"(@example.com","password":"pw-)" + k +
         R"(-Zq8!x","totp":null}})";
  return out;
}

// One row of a Bitwarden CSV export: the fields as `name: value` lines, the
// URLs joined by commas.
inline std::string bitwarden_row(std::size_t i, Density d) {
  const std::string k = std::to_string(i);
  std::string out = ",,login,Service " + k + ",,\"";
  for (std::size_t f = 0; f < d.fields; ++f) {
    if (f > 0) out += '\n';
    out += "Field " + std::to_string(f) + ": v-" + k + "-" + std::to_string(f);
  }
  out += "\",0,\"";
  for (std::size_t u = 0; u < d.urls; ++u) {
    if (u > 0) out += ',';
    out += url(i, u);
  }
  return out + "\",user" + k + "@example.com,pw-" + k + "-Zq8!x,";
}

// One 1PUX login item, compact: its fields in one section.
inline std::string onepux_item(std::size_t i, Density d) {
  const std::string k = std::to_string(i);
  std::string out =
      R"({"uuid":"u)" + k +
      R"(","state":"active","categoryUuid":"001","details":{"loginFields":[{"value":"user)" + k +
      R"(@example.com","name":"username","fieldType":"T","designation":"username"},{"value":"pw-)" +
      k +
      R"(-Zq8!x","name":"password","fieldType":"P","designation":"password"}],"notesPlain":"","sections":[{"title":"More","name":"more","fields":[)";
  for (std::size_t f = 0; f < d.fields; ++f) {
    if (f > 0) out += ',';
    out += R"({"title":"Field )" + std::to_string(f) + R"(","id":"f)" + std::to_string(f) +
           R"(","value":{"string":"v-)" + k + "-" + std::to_string(f) + R"("}})";
  }
  out += R"(]}]},"overview":{"title":"Service )" + k + R"(","urls":[)";
  for (std::size_t u = 0; u < d.urls; ++u) {
    if (u > 0) out += ',';
    out += R"({"label":"","url":")" + url(i, u) + R"("})";
  }
  return out + "]}}";
}

// The entries of `form` that fit: 50,000, or fewer where the file (or the
// 1PUX member) would pass the most a reader takes.
inline std::size_t entries_that_fit(Form form, Density d, std::size_t entries) {
  const bool onepux = form == Form::OnePux || form == Form::OnePuxIndented;
  const bool indented = form == Form::BitwardenJsonIndented || form == Form::OnePuxIndented;
  const std::size_t limit = (onepux ? std::size_t{127} : std::size_t{255}) << 20;
  const std::size_t sample = 1'000'000;  // the longest numbers make the longest entry
  std::string one = form == Form::BitwardenCsv ? bitwarden_row(sample, d)
                    : onepux                   ? onepux_item(sample, d)
                                               : bitwarden_item(sample, d);
  if (indented) one = dense::indented(one, 2);
  // Indented entries sit up to six levels deep: two spaces each on every line.
  const std::size_t lines = static_cast<std::size_t>(std::count(one.begin(), one.end(), '\n'));
  const std::size_t each = one.size() + (indented ? 12 * (lines + 1) : 0) + 2;
  return std::min(entries, limit / each);
}

// The fields and URLs one entry's draft keeps: its user name, custom fields
// and a field for each URL kept, 31 at most, and 8 URLs at most.
inline std::size_t kept(Density d) {
  const std::size_t urls = std::min<std::size_t>(d.urls, 8);
  return std::min<std::size_t>(1 + d.fields + urls, 31) + urls;
}

inline hostile::Made make(Form form, Density d, std::size_t n) {
  std::string text;
  const std::size_t counted = n * kept(d);
  switch (form) {
    case Form::BitwardenJson:
    case Form::BitwardenJsonIndented:
      text = hostile::numbered(R"({"encrypted":false,"folders":[],"items":[)", n,
                               [d](std::size_t i) { return bitwarden_item(i, d); }, ",", "]}");
      if (form == Form::BitwardenJsonIndented) text = dense::indented(text, 2);
      return {std::move(text), 0, n, counted};
    case Form::BitwardenCsv:
      text = hostile::numbered(
          "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,"
          "login_password,login_totp\n",
          n, [d](std::size_t i) { return bitwarden_row(i, d); }, "\n", "\n");
      return {std::move(text), 0, n, counted};
    case Form::OnePux:
    case Form::OnePuxIndented: {
      text =
          R"({"accounts":[{"attrs":{"name":"Work"},"vaults":[{"attrs":{"name":"Private"},"items":[)" +
          hostile::numbered(
              "", n, [d](std::size_t i) { return onepux_item(i, d); }, ",", "") +
          "]}]}]}";
      if (form == Form::OnePuxIndented) text = dense::indented(text, 2);
      const std::size_t member = text.size();
      return {hostile::zip_archive("export.data", text), member, n, counted};
    }
  }
  return {};
}

// Every form at each density, `entries` entries where the file fits.
inline std::vector<hostile::Shape> shapes(const std::vector<Density>& densities,
                                          std::size_t entries) {
  const struct {
    Form form;
    const char* name;
    const char* ext;
  } forms[] = {{Form::BitwardenJson, "Bitwarden JSON without white space", "json"},
               {Form::BitwardenJsonIndented, "Bitwarden JSON indented", "json"},
               {Form::BitwardenCsv, "Bitwarden CSV", "csv"},
               {Form::OnePux, "1PUX member without white space", "1pux"},
               {Form::OnePuxIndented, "1PUX member indented", "1pux"}};
  std::vector<hostile::Shape> out;
  for (const Density d : densities) {
    for (const auto& f : forms) {
      const std::size_t n = entries_that_fit(f.form, d, entries);
      const std::string shape =
          std::to_string(d.fields) + "f_" + std::to_string(d.urls) + "u_" + std::to_string(n);
      const bool indented = f.form == Form::BitwardenJsonIndented || f.form == Form::OnePuxIndented;
      out.push_back({std::string(f.name) + ", " + std::to_string(n) + " entries x " +
                         std::to_string(d.fields) + " fields, " + std::to_string(d.urls) + " URLs",
                     std::string("density_") + (indented ? "indented_" : "") + shape + "." + f.ext,
                     hostile::Outcome::Read, [form = f.form, d, n] { return make(form, d, n); }});
    }
  }
  return out;
}

}  // namespace tovrik_import::density
