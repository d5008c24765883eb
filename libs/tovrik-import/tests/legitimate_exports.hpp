#pragma once

// Exports as people really keep them, string-heavy: notes of 5 to 50 KiB
// with line breaks (SSH keys, certificate chains, recovery codes, pasted
// documents), written the way each program writes its export, from a few MiB
// up to the largest file or 1PUX member a reader takes. Each must be read
// within the same bound as the hostile shapes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hostile_exports.hpp"
#include "tovrik_proto/json/writer.hpp"
#include "tovrik_proto/secret_string.hpp"

namespace tovrik_import::legitimate {

// The same bytes on every run.
class Letters {
 public:
  explicit Letters(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 1) {}
  std::uint64_t next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return state_ >> 33;
  }
  char base64() {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    return kAlphabet[next() % 64];
  }
  void base64_line(std::string& out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
      out.push_back(base64());
    out.push_back('\n');
  }

 private:
  std::uint64_t state_;
};

// A note of 5 to 50 KiB, one of four kinds by `i`: an SSH private key, a
// certificate chain, recovery codes, a pasted document with quotes, tabs and
// accented letters.
inline std::string note_text(std::size_t i) {
  const std::size_t length = 5 * 1024 + (i * 2'654'435'761ULL) % (45 * 1024);
  Letters letters(i);
  std::string out;
  out.reserve(length + 128);
  switch (i % 4) {
    case 0:
      out += "-----BEGIN OPENSSH PRIVATE KEY-----\n";
      while (out.size() < length)
        letters.base64_line(out, 70);
      out += "-----END OPENSSH PRIVATE KEY-----\n";
      break;
    case 1:
      while (out.size() < length) {
        out += "-----BEGIN CERTIFICATE-----\n";
        for (int line = 0; line < 24; ++line)
          letters.base64_line(out, 64);
        out += "-----END CERTIFICATE-----\n";
      }
      break;
    case 2:
      out += "Recovery codes for account " + std::to_string(i) + "\n\n";
      while (out.size() < length) {
        for (int part = 0; part < 3; ++part) {
          for (int c = 0; c < 4; ++c)
            out.push_back(static_cast<char>('a' + letters.next() % 26));
          out.push_back(part < 2 ? '-' : '\n');
        }
      }
      break;
    default:
      while (out.size() < length) {
        out += "\tSection " + std::to_string(out.size()) + ": the \"primary\" café — ";
        for (int word = 0; word < 12; ++word) {
          const std::size_t n = 2 + letters.next() % 8;
          for (std::size_t c = 0; c < n; ++c)
            out.push_back(static_cast<char>('a' + letters.next() % 26));
          out.push_back(' ');
        }
        out += "end.\n";
      }
      break;
  }
  return out;
}

// `text` as a quoted CSV cell.
inline void append_csv_quoted(std::string& out, std::string_view text) {
  out.push_back('"');
  for (const char c : text) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

// A note as each export writes it.
struct WrittenNote {
  std::string json;  // a JSON string, quotes included
  std::string csv;   // a quoted CSV cell
};

// A few dozen notes of each kind, written once: the exports take them in
// turn, so that making a file of the largest size takes little more than
// copying it.
inline const WrittenNote& pooled_note(std::size_t i) {
  static const std::vector<WrittenNote> pool = [] {
    std::vector<WrittenNote> notes(64);
    for (std::size_t k = 0; k < notes.size(); ++k) {
      const std::string text = note_text(k);
      tovrik_proto::SecretString json;
      tovrik_proto::json::write_escaped(json, text);
      notes[k].json = std::string(json.view());
      append_csv_quoted(notes[k].csv, text);
    }
    return notes;
  }();
  return pool[i % pool.size()];
}

// Appends entries made by `entry(out, i)`, with `separator` between them,
// until `out` holds about `bytes`; how many were made.
template <class Entry>
std::size_t fill(std::string& out, std::size_t bytes, std::string_view separator, Entry entry) {
  std::size_t n = 0;
  for (; out.size() + 50 * 1024 < bytes; ++n) {
    if (n > 0) out += separator;
    entry(out, n);
  }
  return n;
}

// A Bitwarden JSON export as the app writes it (two-space indent): secure
// notes, logins with recovery codes and SSH keys, in two folders.
inline hostile::Made bitwarden_json(std::size_t bytes) {
  std::string out;
  out.reserve(bytes + 64 * 1024);
  out +=
      "{\n  \"encrypted\": false,\n  \"folders\": [\n    {\n      \"id\": \"f-keys\",\n"
      "      \"name\": \"Keys\"\n    },\n    {\n      \"id\": \"f-docs\",\n"
      "      \"name\": \"Documents\"\n    }\n  ],\n  \"items\": [\n";
  const std::size_t n = fill(out, bytes, ",\n", [](std::string& o, std::size_t i) {
    const std::string k = std::to_string(i);
    const WrittenNote& note = pooled_note(i);
    const int type = i % 4 == 0 ? 5 : i % 4 == 2 ? 1 : 2;
    o += "    {\n      \"passwordHistory\": null,\n"
         "      \"revisionDate\": \"2024-05-01T10:00:00.000Z\",\n"
         "      \"creationDate\": \"2024-05-01T10:00:00.000Z\",\n"
         "      \"deletedDate\": null,\n      \"id\": \"3c1e0f6b-" +
         k + "\",\n      \"organizationId\": null,\n      \"folderId\": \"" +
         (i % 2 == 0 ? "f-keys" : "f-docs") + "\",\n      \"type\": " + std::to_string(type) +
         ",\n      \"reprompt\": 0,\n      \"name\": \"Entry " + k + "\",\n      \"notes\": ";
    if (type == 5) {
      o += "null,\n      \"favorite\": false,\n      \"sshKey\": {\n        \"privateKey\": ";
      o += note.json;
      o += ",\n        \"publicKey\": \"ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAI" + k +
           "\",\n        \"keyFingerprint\": \"SHA256:" + k + "\"\n      },\n";
    } else {
      o += note.json;
      o += ",\n      \"favorite\": false,\n";
      if (type == 1) {
        o += "      \"login\": {\n        \"fido2Credentials\": [],\n        \"uris\": [\n"
             "          {\n            \"match\": null,\n            \"uri\": "
             "\"https://service" +
             k +
             ".example.com/login\"\n          }\n        ],\n"
             "        \"username\": \"user" +
             k + "@example.com\",\n        \"password\": \"pw-" + k +
             "-Zq8!x\",\n        \"totp\": null\n      },\n";
      } else {
        o += "      \"secureNote\": {\n        \"type\": 0\n      },\n";
      }
    }
    o += "      \"collectionIds\": null\n    }";
  });
  out += "\n  ]\n}\n";
  return {std::move(out), 0, n};
}

// A 1PUX archive whose export.data holds about `member_bytes`: secure notes,
// logins with notes and SSH keys, in one vault.
inline hostile::Made onepux(std::size_t member_bytes) {
  std::string text;
  text.reserve(member_bytes + 64 * 1024);
  text +=
      R"({"accounts":[{"attrs":{"accountName":"Family","name":"Family"},"vaults":[{"attrs":{"uuid":"v1","name":"Private","type":"P"},"items":[)";
  const std::size_t n = fill(text, member_bytes, ",", [](std::string& o, std::size_t i) {
    const std::string k = std::to_string(i);
    const WrittenNote& note = pooled_note(i);
    o += R"({"uuid":"u)" + k +
         R"(","favIndex":0,"createdAt":1714557600,"updatedAt":1714557600,"state":"active",)";
    if (i % 4 == 0) {
      o +=
          R"("categoryUuid":"114","details":{"loginFields":[],"notesPlain":"","sections":[{"title":"","name":"","fields":[{"title":"private key","id":"private_key","value":{"sshKey":{"privateKey":)";
      o += note.json;
      o += R"(,"metadata":{"publicKey":"ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAI)" + k +
           R"("}}}}]}],"passwordHistory":[]},)";
    } else {
      const bool login = i % 4 == 2;
      o += std::string(R"("categoryUuid":")") + (login ? "001" : "003") + R"(","details":{)";
      if (login) {
        o +=
            R"("loginFields":[{"value":"user)" + k +
            R"(@example.com","id":"","name":"username","fieldType":"T","designation":"username"},{"value":"pw-)" +
            k + R"(-Zq8!x","id":"","name":"password","fieldType":"P","designation":"password"}],)";
      } else {
        o += R"("loginFields":[],)";
      }
      o += R"("notesPlain":)";
      o += note.json;
      o += R"(,"sections":[],"passwordHistory":[]},)";
    }
    o += R"("overview":{"subtitle":"","title":"Entry )" + k + R"(","url":"",)" +
         R"("watchtowerExclusions":null}})";
  });
  text += "]}]}]}";
  const std::size_t member = text.size();
  return {hostile::zip_archive("export.data", text), member, n};
}

// The CSV exports, each with a note on every row.
enum class Csv { OnePassword, Bitwarden, Browser };

inline hostile::Made csv(Csv kind, std::size_t bytes) {
  std::string out;
  out.reserve(bytes + 64 * 1024);
  switch (kind) {
    case Csv::OnePassword:
      out += "Title,Url,Username,Password,OTPAuth,Favorite,Archived,Tags,Notes\n";
      break;
    case Csv::Bitwarden:
      out +=
          "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,"
          "login_password,login_totp\n";
      break;
    case Csv::Browser:
      out += "name,url,username,password,note\n";
      break;
  }
  const std::size_t n = fill(out, bytes, "\n", [kind](std::string& o, std::size_t i) {
    const std::string k = std::to_string(i);
    const std::string url = "https://service" + k + ".example.com/login";
    const std::string user = "user" + k + "@example.com";
    const std::string password = "pw-" + k + "-Zq8!x";
    switch (kind) {
      case Csv::OnePassword:
        o += "\"Entry " + k + "\",\"" + url + "\",\"" + user + "\",\"" + password +
             "\",\"\",\"false\",\"false\",\"\",";
        o += pooled_note(i).csv;
        break;
      case Csv::Bitwarden:
        o += std::string(i % 2 == 0 ? "Keys" : "Documents") + ",,login,Entry " + k + ",";
        o += pooled_note(i).csv;
        o += ",\"recovery: rc-" + k + "\",0," + url + "," + user + "," + password + ",";
        break;
      case Csv::Browser:
        o += "\"Entry " + k + "\",\"" + url + "\",\"" + user + "\",\"" + password + "\",";
        o += pooled_note(i).csv;
        break;
    }
  });
  out += "\n";
  return {std::move(out), 0, n};
}

// Each format from a few MiB up to `largest` bytes of file (of member for
// 1PUX), never past the most a reader takes. The three CSV formats share one
// reader: one of them goes up to the limit, the others to 64 MiB.
inline std::vector<hostile::Shape> shapes(std::size_t largest) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  // The first size, then the last when it is larger.
  auto sizes = [&](std::size_t first, std::size_t last) {
    last = std::min(largest, last);
    return last > first ? std::vector<std::size_t>{first, last} : std::vector<std::size_t>{first};
  };
  auto named = [](const std::string& what, std::size_t bytes) {
    return what + ", " + std::to_string(bytes / kMiB) + " MiB of notes";
  };
  auto file_name = [](const std::string& stem, std::size_t bytes, const std::string& ext) {
    return stem + "_" + std::to_string(bytes / kMiB) + "mib." + ext;
  };
  std::vector<hostile::Shape> out;
  for (const std::size_t bytes : sizes(9 * kMiB, 255 * kMiB)) {
    out.push_back({named("Bitwarden JSON as exported", bytes),
                   file_name("notes_bitwarden", bytes, "json"), hostile::Outcome::Read,
                   [=] { return bitwarden_json(bytes); }});
  }
  for (const std::size_t bytes : sizes(24 * kMiB, 127 * kMiB)) {
    out.push_back({named("1PUX as exported", bytes), file_name("notes", bytes, "1pux"),
                   hostile::Outcome::Read, [=] { return onepux(bytes); }});
  }
  const struct {
    Csv kind;
    const char* name;
    const char* stem;
    std::size_t last;
  } csvs[] = {{Csv::OnePassword, "1Password CSV", "notes_1password", 64 * kMiB},
              {Csv::Bitwarden, "Bitwarden CSV", "notes_bitwarden", 255 * kMiB},
              {Csv::Browser, "browser CSV", "notes_browser", 64 * kMiB}};
  for (const auto& c : csvs) {
    for (const std::size_t bytes : sizes(9 * kMiB, c.last)) {
      out.push_back({named(c.name, bytes), file_name(c.stem, bytes, "csv"), hostile::Outcome::Read,
                     [=, kind = c.kind] { return csv(kind, bytes); }});
    }
  }
  return out;
}

}  // namespace tovrik_import::legitimate
