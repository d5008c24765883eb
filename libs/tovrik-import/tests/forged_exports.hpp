#pragma once

// Exports whose lists of fields and URLs hold nothing a draft keeps: junk
// objects under the keys of such lists outside the entries (a folder, a root
// key, a collection, a vault's attributes), blank objects inside entries, and
// CSV URL and fields cells padded with pieces past what an entry keeps. Beside
// them, where room is left, a member no reader uses spends what the junk might
// have bought. Room goes only to what the drafts keep, so each is refused as
// too large, or read within the bound counted by what is kept. Keys written
// with escapes are keys all the same: an export so written is read.

#include <cstddef>
#include <string>
#include <vector>

#include "hostile_exports.hpp"

namespace tovrik_import::forged {

// A junk object: it has a member, and nothing a reader keeps.
inline constexpr std::string_view kJunk = R"({"":0})";

// `n` junk objects, comma separated.
inline std::string junk(std::size_t n) {
  return hostile::numbered(
      "", n, [](std::size_t) { return std::string(kJunk); }, ",", "");
}

// A member `"unused":[[0,...],...]` of about `bytes`, then a comma: each zero a
// value of its own, so it spends about eight times its bytes when parsed.
inline std::string unused(std::size_t bytes) {
  const std::string row = hostile::repeated("[", "0", ",", "]", 4096);
  return hostile::repeated(R"("unused":[)", row, ",", "],", bytes);
}

// The unused member for `junk_bytes` of junk: as large as the room the junk's
// objects, were they counted as fields, would let it be parsed in.
inline std::size_t spender_bytes(std::size_t junk_bytes) {
  return junk_bytes * 17 / 10 + (std::size_t{8} << 20);
}

// `n` logins of a Bitwarden JSON export that keep no field or URL.
inline std::string bare_logins(std::size_t n) {
  return hostile::numbered(
      "", n,
      [](std::size_t i) {
        return R"({"type":1,"name":"t)" + std::to_string(i) + R"(","login":{"password":"p)" +
               std::to_string(i) + R"("}})";
      },
      ",", "");
}

// `n` items of a 1PUX export that keep no field or URL.
inline std::string bare_items(std::size_t n) {
  return hostile::numbered(
      "", n,
      [](std::size_t i) {
        return R"({"overview":{"title":"t)" + std::to_string(i) + R"("},"details":{"password":"p)" +
               std::to_string(i) + R"("}})";
      },
      ",", "");
}

// A 1PUX archive of `member`, holding `entries` entries that keep `kept`
// fields and URLs.
inline hostile::Made onepux(const std::string& member, std::size_t entries, std::size_t kept = 0) {
  return {hostile::zip_archive("export.data", member), member.size(), entries, kept};
}

// Entries of `entry_bytes` each in about `bytes`, at most as many as a file may hold.
inline std::size_t entries_in(std::size_t bytes, std::size_t entry_bytes) {
  return std::min<std::size_t>(50'000, bytes / entry_bytes);
}

// A URL of about `bytes`: a host, then control characters, which the reply
// writes as six bytes each.
inline std::string escaped_url(std::size_t row, std::size_t n, std::size_t bytes) {
  const std::string host =
      "https://h" + std::to_string(n) + ".s" + std::to_string(row) + ".example/";
  return host + std::string(bytes > host.size() ? bytes - host.size() : 0, '\x01');
}

// `rows` rows of a CSV export whose URL cell holds 8 URLs of `url_bytes`,
// then `pieces` pieces "a", joined by `separator`, and whose fields cell holds
// `fields_lines` lines "k:", which keep nothing. Each row keeps its 8 URLs and
// a field for each.
inline std::string padded_url_rows(std::string_view header, std::size_t rows, char separator,
                                   std::size_t url_bytes, std::size_t pieces,
                                   std::size_t fields_lines) {
  return hostile::numbered(
      std::string(header), rows,
      [&](std::size_t i) {
        std::string urls;
        for (std::size_t u = 0; u < 8; ++u) {
          if (u > 0) urls += separator;
          urls += escaped_url(i, u, url_bytes);
        }
        for (std::size_t p = 0; p < pieces; ++p) {
          urls += separator;
          urls += 'a';
        }
        const std::string fields = hostile::repeated("", "k:", "\n", "", 3 * fields_lines);
        return "t" + std::to_string(i) + ",p" + std::to_string(i) + ",\"" + urls + "\",\"" +
               (fields_lines > 0 ? fields : std::string()) + "\"";
      },
      "\n", "\n");
}

// `n` Bitwarden logins with a user name, `fields` short custom fields, which
// need the room a kept field is allowed, and a URL, their keys `fields` and
// `uris` written with escapes.
inline std::string escaped_key_logins(std::size_t n, std::size_t fields) {
  return hostile::numbered(R"({"encrypted":false,"items":[)", n,
                           [fields](std::size_t i) {
                             const std::string k = std::to_string(i);
                             return R"({"type":1,"name":"Service )" + k + R"(","fi\u0065lds":[)" +
                                    hostile::numbered(
                                        "", fields,
                                        [&](std::size_t f) {
                                          return R"({"name":"f)" + std::to_string(f) +
                                                 R"(","value":"v)" + std::to_string(f) + R"("})";
                                        },
                                        ",", "") +
                                    R"(],"login":{"username":"user)" + k + R"(","password":"pw-)" +
                                    k + R"(","ur\u0069s":[{"uri":"https://s)" + k +
                                    R"(.example.com/login"}]}})";
                           },
                           ",", "]}");
}

// Every forged shape at about `bytes` of junk (the CSV ones at four times
// that, where their replies pass what a preview may send).
inline std::vector<hostile::Shape> shapes(std::size_t bytes) {
  using hostile::Made;
  using hostile::Outcome;
  const std::size_t junk_objects = bytes / 2 / kJunk.size();
  const std::size_t spent = spender_bytes(junk_objects * kJunk.size());
  // Logins or items beside junk outside them.
  constexpr std::size_t kBeside = 10;
  auto bitwarden_outside = [=](std::string before_items) {
    return Made{
        std::move(before_items) + unused(spent) + R"("items":[)" + bare_logins(kBeside) + "]}", 0,
        kBeside, 0};
  };
  // Entries each holding `per_entry` junk objects, made by `entry(i, junk)`.
  auto inside = [=](std::size_t per_entry, auto entry) {
    const std::size_t n = entries_in(junk_objects * kJunk.size(), per_entry * kJunk.size());
    const std::string each = junk(per_entry);
    return std::make_pair(n, hostile::numbered(
                                 "", n, [&](std::size_t i) { return entry(i, each); }, ",", ""));
  };
  // Their replies five or six times the file; as many rows as fill four times `bytes`.
  const std::size_t url_rows = entries_in(bytes * 4, 8 * 8192 + 2 * 6'100);
  const std::size_t line_rows = entries_in(bytes * 4, 8 * 6144 + 3 * 4'000);
  return {
      {"Bitwarden JSON, junk objects in a folder's fields", "forged_folder.json", Outcome::TooLarge,
       [=] {
         return bitwarden_outside(R"({"folders":[{"id":"f","name":"F","fields":[)" +
                                  junk(junk_objects) + "]}],");
       }},
      {"Bitwarden JSON, junk objects under a root key", "forged_root.json", Outcome::TooLarge,
       [=] { return bitwarden_outside(R"({"uris":[)" + junk(junk_objects) + "],"); }},
      {"Bitwarden JSON, junk objects in a collection", "forged_collection.json", Outcome::TooLarge,
       [=] {
         return bitwarden_outside(R"({"collections":[{"id":"c","urls":[)" + junk(junk_objects) +
                                  "]}],");
       }},
      {"Bitwarden JSON, notes with 31 blank custom fields each", "forged_blank_fields.json",
       Outcome::TooLarge,
       [=] {
         const auto [n, items] = inside(31, [](std::size_t i, const std::string& each) {
           return R"({"type":2,"name":"t)" + std::to_string(i) + R"(","notes":"n","fields":[)" +
                  each + "]}";
         });
         return Made{"{" + unused(spent) + R"("items":[)" + items + "]}", 0, n, 0};
       }},
      {"Bitwarden JSON, logins with 64 junk URIs each", "forged_uris.json", Outcome::TooLarge,
       [=] {
         const auto [n, items] = inside(64, [](std::size_t i, const std::string& each) {
           return R"({"type":1,"name":"t)" + std::to_string(i) +
                  R"(","login":{"password":"p","uris":[)" + each + "]}}";
         });
         return Made{"{" + unused(spent) + R"("items":[)" + items + "]}", 0, n, 0};
       }},
      {"Bitwarden JSON, logins without a value, 31 custom fields each", "forged_skipped.json",
       Outcome::TooLarge,
       [=] {
         // Fields a draft would keep, dropped with the entry that has no value.
         const std::string fields = hostile::numbered(
             "", 31,
             [](std::size_t f) {
               return R"({"name":"k)" + std::to_string(f) + R"(","value":"v"})";
             },
             ",", "");
         const std::size_t n = entries_in(bytes, fields.size() + 40);
         const std::string items = hostile::numbered(
             "", n,
             [&](std::size_t i) {
               return R"({"type":1,"name":"t)" + std::to_string(i) + R"(","fields":[)" + fields +
                      "]}";
             },
             ",", "");
         return Made{"{" + unused(bytes + (std::size_t{8} << 20)) + R"("items":[)" + items + "]}",
                     0, n, 0};
       }},
      {"Bitwarden JSON, 20,000 logins x 20 fields, keys written with escapes", "escaped_keys.json",
       Outcome::Read,
       [] {
         // A user name, 20 custom fields, a URL and its field each.
         return Made{escaped_key_logins(20'000, 20), 0, 20'000, 20'000 * 23};
       }},
      {"1PUX, junk objects in a vault's and an account's attributes", "forged_attrs.1pux",
       Outcome::TooLarge,
       [=] {
         return onepux(
             R"({"accounts":[{"attrs":{"name":"A","loginFields":[)" + junk(junk_objects / 2) +
                 R"(]},"vaults":[{"attrs":{"name":"V","fields":[)" + junk(junk_objects / 2) +
                 R"(]},"items":[)" + bare_items(kBeside) + "]}]}]," + unused(spent) + R"("end":0})",
             kBeside);
       }},
      {"1PUX, items with 64 junk URLs each", "forged_urls.1pux", Outcome::TooLarge,
       [=] {
         const auto [n, items] = inside(64, [](std::size_t i, const std::string& each) {
           return R"({"overview":{"title":"t)" + std::to_string(i) + R"(","urls":[)" + each +
                  R"(]},"details":{"password":"p"}})";
         });
         return onepux(
             "{" + unused(spent) + R"("accounts":[{"vaults":[{"items":[)" + items + "]}]}]}", n);
       }},
      {"1PUX, items with 16 blank login fields and 15 blank section fields each",
       "forged_fields.1pux", Outcome::TooLarge,
       [=] {
         const std::string login = junk(16);
         const std::string section = junk(15);
         const auto [n, items] = inside(31, [&](std::size_t i, const std::string&) {
           return R"({"overview":{"title":"t)" + std::to_string(i) +
                  R"("},"details":{"password":"p","loginFields":[)" + login +
                  R"(],"sections":[{"fields":[)" + section + "]}]}}";
         });
         return onepux(
             "{" + unused(spent) + R"("accounts":[{"vaults":[{"items":[)" + items + "]}]}]}", n);
       }},
      {"Bitwarden CSV, 8 long URLs then 6,100 pieces in each URL cell", "forged_urls.csv",
       Outcome::Read,
       [=] {
         return Made{padded_url_rows("name,login_password,login_uri,fields\n", url_rows, ',', 8192,
                                     6'100, 0),
                     0, url_rows, url_rows * 16};
       },
       Outcome::TooLarge},
      {"Bitwarden CSV, 8 long URLs and 4,000 blank fields lines a row", "forged_fields.csv",
       Outcome::Read,
       [=] {
         return Made{padded_url_rows("name,login_password,login_uri,fields\n", line_rows, ',', 6144,
                                     0, 4'000),
                     0, line_rows, line_rows * 16};
       },
       Outcome::TooLarge},
      {"1Password CSV, 8 long URLs then 6,100 pieces in each URL cell", "forged_urls_1p.csv",
       Outcome::Read,
       [=] {
         return Made{
             padded_url_rows("title,password,website,notesPlain\n", url_rows, '\n', 8192, 6'100, 0),
             0, url_rows, url_rows * 16};
       },
       Outcome::TooLarge},
  };
}

}  // namespace tovrik_import::forged
