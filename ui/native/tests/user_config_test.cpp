/*
 * Checks where the settings file lives, how it is loaded and how it is saved, on real files under
 * a temporary home. Loading does not report errors: a missing or faulty file gives the defaults.
 * Saving does report them: it writes a temporary file beside the target and renames it into place,
 * after first backing up an existing file that does not parse. Environment variables choose the
 * directory and are read again at each call, so the tests steer the code through scoped guards.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <ctime>
#include <utility>

#include <csignal>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "settings/user_config.hpp"
#include "temp_home.hpp"
#include "tovrik_proto/codec/codec.hpp"

namespace wenvara_ui_lib::settings {
namespace {

namespace fs = std::filesystem;
using wenvara_test::EnvGuard;
using wenvara_test::read_text;
using wenvara_test::TempHome;
using wenvara_test::write_text;

// As the exact-text test below shows, these are false, 900, 90 and false.
constexpr UserConfig kDefaults{};

// Comparing JSON texts lets a failed case show both settings field by field.
std::string text_of(const UserConfig& c) {
  return tovrik_proto::codec::to_json(c);
}

// The save's own temporary files ("<name>.tmp.<random>") left in `dir`.
std::vector<std::string> temporaries(const fs::path& dir) {
  // A plain `config.json.tmp` is not counted, since the marker needs a dot after `tmp`. The
  // directory must exist, or the iterator throws.
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".tmp.") != std::string::npos) found.push_back(name);
  }
  return found;
}

// The error text with the temporary file's random part as "*".
std::string masked(std::string text) {
  const std::string marker = "config.json.tmp.";
  if (const auto at = text.find(marker); at != std::string::npos) {
    const auto start = at + marker.size();
    // Replaces everything from the marker to the closing quote: `config.json.tmp.ab12": File`
    // becomes `config.json.tmp.*": File`. A text without the marker, such as a mkdir error, comes
    // back unchanged.
    text.replace(start, text.find('"', start) - start, "*");
  }
  return text;
}

fs::perms mode_of(const fs::path& p) {
  // Reads the entry itself and not a link's target, so a link left in place of a file cannot pass
  // with its target's mode.
  return fs::symlink_status(p).permissions() & fs::perms::mask;
}

TEST(ConfigPath, VaultDirOrToolFolder) {
  TempHome home;
  const fs::path in_tool = home.tool() / "config.json";
  struct Case {
    std::optional<std::string> vault_dir;
    fs::path expected;
  };
  // A usable value is joined with the file name as it stands. One that is not UTF-8 falls back to
  // the tool folder instead of giving an error.
  const Case cases[] = {
      {std::nullopt, in_tool},
      {"/srv/vault", "/srv/vault/config.json"},
      {"", "config.json"},                 // verbatim: the working directory
      {"rel/dir", "rel/dir/config.json"},  // not made absolute
      {"/srv/\xC3\xA9t\xC3\xA9", "/srv/\xC3\xA9t\xC3\xA9/config.json"},
      {"/srv/\xFF", in_tool},          // not UTF-8: as if unset
      {"/srv/\xED\xA0\x80", in_tool},  // an encoded surrogate is not UTF-8
      {"/srv/\xC0\xAF", in_tool},      // nor is an overlong form
  };
  for (const Case& c : cases) {
    EnvGuard dir("TOVRIK_VAULT_DIR", c.vault_dir);
    EXPECT_EQ(config_path(), std::optional<fs::path>(c.expected)) << c.vault_dir.value_or("unset");
  }
}

TEST(ConfigPath, EmptyHomeFallsBackToThePasswordDatabase) {
  TempHome home;
  // Set after the temporary home, so it overrides that home's own HOME until the test ends.
  EnvGuard empty("HOME", "");
  const auto path = config_path();
  // The password database answers instead of the empty variable.
  ASSERT_TRUE(path.has_value());
  // The home directory found this way depends on the account running the test, so only the shape
  // of the path can be checked.
  EXPECT_TRUE(path->is_absolute()) << *path;
  EXPECT_EQ(path->filename(), "config.json");
  EXPECT_EQ(path->parent_path().filename(), ".tovrik");
}

TEST(ConfigLoad, FileTexts) {
  struct Case {
    const char* file;
    UserConfig expected;
  };
  // An array is read by position in field order and may stop early, the rest keeping their
  // defaults: `[true,120]` sets the first two fields. A fifth element is a fault. Numbers must be
  // plain integers from 0 to 4294967295, so 300.0 and 3e2 fail although their value is whole.
  // Unknown keys are skipped, but a repeated key is a fault.
  const Case cases[] = {
      {R"({"idle_lock_secs":300})", {.idle_lock_secs = 300}},
      {"{\n  \"screen_record_block\": true,\n  \"idle_lock_secs\": 0,\n"
       "  \"otp_live_window_secs\": 600,\n  \"breach_check_enabled\": true\n}",
       {true, 0, 600, true}},
      {R"({"breach_check_enabled":true,"screen_record_block":true})",
       {.screen_record_block = true, .breach_check_enabled = true}},
      {R"({"idle_lock_secs":5})", {.idle_lock_secs = 5}},  // not clamped on load
      {R"({"idle_lock_secs":4294967295})", {.idle_lock_secs = 4294967295}},
      {R"({"theme":"dark","otp_live_window_secs":30})", {.otp_live_window_secs = 30}},
      {R"({"Idle_Lock_Secs":30})", kDefaults},  // another case is another key
      {"[true,120]", {.screen_record_block = true, .idle_lock_secs = 120}},
      {"[]", kDefaults},
      {"[false,1,2,true]", {false, 1, 2, true}},
      {"{}", kDefaults},
      {" \t\r\n{\"idle_lock_secs\":7}\n\n\r\n\t ", {.idle_lock_secs = 7}},
      // Any fault gives all four defaults, never a mix.
      {R"({"idle_lock_secs":300,"otp_live_window_secs":"90"})", kDefaults},
      {R"({"idle_lock_secs":300,"idle_lock_secs":300})", kDefaults},
      {R"({"idle_lock_secs":300}{"idle_lock_secs":300})", kDefaults},
      {R"({"idle_lock_secs":300} x)", kDefaults},
      {R"({"idle_lock_secs":-1})", kDefaults},
      {R"({"idle_lock_secs":4294967296})", kDefaults},
      {R"({"idle_lock_secs":300.0})", kDefaults},
      {R"({"idle_lock_secs":3e2})", kDefaults},
      {R"({"idle_lock_secs":null})", kDefaults},
      {R"({"screen_record_block":1,"idle_lock_secs":300})", kDefaults},
      {R"({"screen_record_block":"true","idle_lock_secs":300})", kDefaults},
      {"[true,120,90,false,1]", kDefaults},
      {"[true,null]", kDefaults},
      {"true", kDefaults},
      {"null", kDefaults},
      {R"({"idle_lock_secs":300)", kDefaults},
      {"", kDefaults},
      {"\xEF\xBB\xBF{\"idle_lock_secs\":300}", kDefaults},  // a byte-order mark is no white space
  };
  for (const Case& c : cases) {
    TempHome home;
    write_text(home.tool() / "config.json", c.file);
    EXPECT_EQ(text_of(load()), text_of(c.expected)) << c.file;
  }
}

TEST(ConfigLoad, NoFileOrNoReadableFileGivesDefaults) {
  TempHome home;
  EXPECT_EQ(load(), kDefaults);  // not even the tool folder exists
  // A directory can be opened but not read as a file, so this takes another path than a missing
  // file and must end in the same defaults.
  fs::create_directories(home.tool() / "config.json");
  EXPECT_EQ(load(), kDefaults);  // a directory in its place
}

TEST(ConfigLoad, FollowsVaultDirAtEveryCall) {
  TempHome home;
  // The values 61 and 62 differ from each other and from the default of 900, so the loaded number
  // tells which file was read.
  write_text(home.tool() / "config.json", R"({"idle_lock_secs":61})");
  write_text(home.root() / "other" / "config.json", R"({"idle_lock_secs":62})");
  EXPECT_EQ(load().idle_lock_secs, 61u);
  {
    EnvGuard dir("TOVRIK_VAULT_DIR", (home.root() / "other").string());
    EXPECT_EQ(load().idle_lock_secs, 62u);
  }
  {
    // A directory that is set but missing gives the defaults; it does not fall back to the tool
    // folder, which would yield 61.
    EnvGuard dir("TOVRIK_VAULT_DIR", (home.root() / "missing").string());
    EXPECT_EQ(load(), kDefaults);
  }
}

TEST(ConfigSave, ExactFileText) {
  TempHome home;
  ASSERT_TRUE(save(kDefaults));
  const std::string defaults = read_text(home.tool() / "config.json");
  // Keys come in field order with two spaces of indent, and no newline follows the closing brace.
  EXPECT_EQ(defaults,
            "{\n"
            "  \"screen_record_block\": false,\n"
            "  \"idle_lock_secs\": 900,\n"
            "  \"otp_live_window_secs\": 90,\n"
            "  \"breach_check_enabled\": false\n"
            "}");

  // Zero and the largest 32-bit value are written as given and survive the round trip: a save does
  // not clamp either.
  ASSERT_TRUE(save({true, 0, 4294967295, true}));
  EXPECT_EQ(read_text(home.tool() / "config.json"),
            "{\n"
            "  \"screen_record_block\": true,\n"
            "  \"idle_lock_secs\": 0,\n"
            "  \"otp_live_window_secs\": 4294967295,\n"
            "  \"breach_check_enabled\": true\n"
            "}");
  EXPECT_EQ(load(), (UserConfig{true, 0, 4294967295, true}));
}

TEST(ConfigSave, CreatesMissingDirectoriesAndLeavesNoTemporary) {
  TempHome home;
  // Two levels are missing, so the save has to create parents as well as the directory itself.
  const fs::path dir = home.root() / "a" / "b";
  EnvGuard vault_dir("TOVRIK_VAULT_DIR", dir.string());
  EXPECT_EQ(load(), kDefaults);
  ASSERT_TRUE(save({.idle_lock_secs = 120}));
  EXPECT_EQ(load().idle_lock_secs, 120u);
  EXPECT_EQ(temporaries(dir), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(home.tool()));  // the tool folder is not touched
}

TEST(ConfigSave, IgnoresAStaleTemporaryAndDropsUnknownKeys) {
  TempHome home;
  // This fixed name lacks the random part, so a save must neither use it as its own temporary nor
  // clear it away.
  write_text(home.tool() / "config.json.tmp", std::string(4096, 'x'));
  write_text(home.tool() / "config.json", R"({"theme":"dark","idle_lock_secs":5})");
  // A load followed by a save keeps the known value 5 but loses `theme`, because unknown keys have
  // no place in the settings object.
  UserConfig c = load();
  c.screen_record_block = true;
  ASSERT_TRUE(save(c));
  EXPECT_EQ(load(), (UserConfig{.screen_record_block = true, .idle_lock_secs = 5}));
  EXPECT_EQ(read_text(home.tool() / "config.json").find("theme"), std::string::npos);
  EXPECT_FALSE(fs::exists(home.tool() / "config.json.bak"));  // it parsed: nothing to keep
  EXPECT_EQ(read_text(home.tool() / "config.json.tmp"), std::string(4096, 'x'));
}

// A save cut short leaves "<name>.tmp.<twelve letters or digits>" behind;
// the next save, or the program's start, removes such files of its own once
// they are a minute old, and nothing else.
TEST(ConfigSave, RemovesTheTemporariesOfSavesCutShort) {
  enum class Kind { File, Link, Directory };
  struct Case {
    const char* name;
    Kind kind;
    bool old;
    bool removed;
  };
  // A file goes only if all of it fits: one of the two known base names, exactly twelve lower-case
  // letters or digits, a regular file and old enough. The first and third cases differ in age
  // alone.
  const Case cases[] = {
      {"config.json.tmp.abcdefghij01", Kind::File, true, true},
      {"config.json.bak.tmp.0123456789zz", Kind::File, true, true},
      {"config.json.tmp.abcdefghij01", Kind::File, false, false},  // a save in progress
      {"config.json.tmp.abcdefghij0", Kind::File, true, false},    // too short
      {"config.json.tmp.abcdefghij012", Kind::File, true, false},  // too long
      {"config.json.tmp.ABCDEFGHIJ01", Kind::File, true, false},
      {"config.json.tmp.abcdefghij-1", Kind::File, true, false},
      {"other.json.tmp.abcdefghij01", Kind::File, true, false},
      {"xconfig.json.tmp.abcdefghij01", Kind::File, true, false},
      {"config.json.tmp.abcdefghij01", Kind::Link, true, false},
      {"config.json.tmp.abcdefghij01", Kind::Directory, true, false},
  };
  // Both triggers run through the same cases, so they must agree on what may be removed.
  const std::pair<const char*, void (*)()> ways[] = {
      {"a save", [] { ASSERT_TRUE(save({.idle_lock_secs = 60})); }},
      {"the start", [] { remove_stray_temp_files(); }},
  };
  for (const auto& [way, run] : ways) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << way << ": " << c.name << (c.old ? ", old" : ", new"));
      TempHome home;
      const fs::path elsewhere = home.root() / "elsewhere";
      write_text(elsewhere, "not ours");
      const fs::path p = home.tool() / c.name;
      fs::create_directories(home.tool());
      switch (c.kind) {
        case Kind::File:
          write_text(p, R"({"idle_lock_secs":1)");
          break;
        case Kind::Link:
          fs::create_symlink(elsewhere, p);
          break;
        case Kind::Directory:
          fs::create_directories(p);
          break;
      }
      if (c.old) {
        // Sets the modification time 120 seconds back, twice the one-minute limit, and leaves the
        // access time alone. Not following links matters: otherwise the link's target would be
        // aged and the link itself would stay new, so that case would pass for the wrong reason.
        const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 120, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
      }
      run();
      // Looks at the entry itself, so a link counts as present whatever its target is.
      EXPECT_EQ(fs::exists(fs::symlink_status(p)), !c.removed);
      EXPECT_EQ(read_text(elsewhere), "not ours");
    }
  }
}

// Whatever a name the save might once have used holds, the save neither
// reuses nor follows it: the settings file is a new file of mode 0600.
TEST(ConfigSave, LeftOverFilesAreNeitherReusedNorFollowed) {
  struct Case {
    const char* name;
    const char* left_over;  // beside config.json
    void (*prepare)(const fs::path& left_over, const fs::path& elsewhere);
  };
  // The cases fall into two groups: something sits at the fixed temporary name, which the save
  // must leave as it is, or at the settings file's own name, which the save must replace.
  const Case cases[] = {
      {"readable temporary", "config.json.tmp",
       [](const fs::path& p, const fs::path&) {
         write_text(p, "old");
         fs::permissions(p, fs::perms(0644));
       }},
      {"temporary linked to another file", "config.json.tmp",
       [](const fs::path& p, const fs::path& elsewhere) { fs::create_symlink(elsewhere, p); }},
      {"temporary linked to nowhere", "config.json.tmp",
       [](const fs::path& p, const fs::path& elsewhere) {
         fs::create_symlink(elsewhere.parent_path() / "missing", p);
       }},
      {"temporary is a directory", "config.json.tmp",
       [](const fs::path& p, const fs::path&) { fs::create_directories(p / "keep"); }},
      {"readable settings file", "config.json",
       [](const fs::path& p, const fs::path&) {
         write_text(p, R"({"idle_lock_secs":300})");
         fs::permissions(p, fs::perms(0644));
       }},
      {"settings file linked to another file", "config.json",
       [](const fs::path& p, const fs::path& elsewhere) { fs::create_symlink(elsewhere, p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempHome home;
    const fs::path elsewhere = home.root() / "elsewhere.json";
    write_text(elsewhere, "not ours");
    // Mode 0644 differs from the 0600 that a save sets, so a mode change made through a link would
    // show up below.
    fs::permissions(elsewhere, fs::perms(0644));
    fs::create_directories(home.tool());
    const fs::path left_over = home.tool() / c.left_over;
    c.prepare(left_over, elsewhere);
    // Taken before the save without following links, so that a link which was replaced by a file
    // is noticed afterwards.
    const auto left_over_type = fs::symlink_status(left_over).type();

    ASSERT_TRUE(save({.idle_lock_secs = 60}));
    const fs::path settings = home.tool() / "config.json";
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(settings)));
    EXPECT_EQ(mode_of(settings), fs::perms(0600));
    EXPECT_EQ(load().idle_lock_secs, 60u);
    EXPECT_EQ(read_text(elsewhere), "not ours");
    EXPECT_EQ(mode_of(elsewhere), fs::perms(0644));
    // The settings file is left out here because the save is meant to replace it, even where it
    // was a link.
    if (std::string_view(c.left_over) != "config.json") {
      EXPECT_EQ(fs::symlink_status(left_over).type(), left_over_type);
    }
    EXPECT_EQ(temporaries(home.tool()), std::vector<std::string>{});
  }
}

// The backup is put in place the same way: a link at its name is replaced.
TEST(ConfigSave, BackupReplacesALinkInsteadOfFollowingIt) {
  TempHome home;
  const fs::path elsewhere = home.root() / "elsewhere.json";
  write_text(elsewhere, "not ours");
  // The text ends after a comma, so it does not parse and the save has to back it up.
  const std::string broken = R"({"idle_lock_secs":5,)";
  write_text(home.tool() / "config.json", broken);
  fs::create_symlink(elsewhere, home.tool() / "config.json.bak");

  ASSERT_TRUE(save(kDefaults));
  EXPECT_EQ(read_text(elsewhere), "not ours");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(home.tool() / "config.json.bak")));
  EXPECT_EQ(read_text(home.tool() / "config.json.bak"), broken);
  EXPECT_EQ(mode_of(home.tool() / "config.json.bak"), fs::perms(0600));
}

// Runs as root, so failures come from the file system's shape, not from modes.
TEST(ConfigSave, FailuresNameTheStepAndKeepTheOldFile) {
  TempHome home;
  const fs::path base = home.root() / "we\"ird\\dir";
  // Error texts quote paths with `"` and `\` escaped, so the expected form is spelt out here. The
  // closing quote is missing on purpose: each case appends the rest of its path first.
  const std::string q = "\"" + home.root().string() + "/we\\\"ird\\\\dir";  // quoted form, open
  struct Case {
    const char* name;
    fs::path vault_dir;
    void (*prepare)(const fs::path& dir);
    std::string expected;
  };
  // The first two cases fail while making the directory, because a regular file stands in the
  // path. In the third the temporary file is written and the rename then fails, since a file
  // cannot replace a directory. That the error names the rename also shows that a directory in the
  // settings file's place is not taken for an unparsable file to back up.
  const Case cases[] = {
      {"directory under a regular file", base / "file" / "sub",
       [](const fs::path& dir) { write_text(dir.parent_path(), "x"); },
       "mkdir " + q + "/file/sub\": Not a directory (os error 20)"},
      {"directory is a regular file", base / "file",
       [](const fs::path& dir) { write_text(dir, "x"); },
       "mkdir " + q + "/file\": Not a directory (os error 20)"},
      {"settings file is a directory", base / "e",
       [](const fs::path& dir) { fs::create_directories(dir / "config.json" / "keep"); },
       "rename " + q + "/e/config.json.tmp.*\" -> " + q +
           "/e/config.json\": Is a directory (os error 21)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare(c.vault_dir);
    EnvGuard vault_dir("TOVRIK_VAULT_DIR", c.vault_dir.string());
    auto saved = save({.idle_lock_secs = 60});
    ASSERT_FALSE(saved);
    EXPECT_EQ(masked(saved.error()), c.expected);
    // In the first two cases the path is not a directory, and listing it would throw.
    if (fs::is_directory(c.vault_dir)) {
      EXPECT_EQ(temporaries(c.vault_dir), std::vector<std::string>{});
    }
  }
}

// Lets a test make writes fail: files may grow to `limit` bytes at most.
class FileSizeLimit {
 public:
  // The limit holds for the whole process. Only the soft limit is lowered; keeping the hard limit
  // as it was lets the destructor raise the soft one again without privileges. The signal is
  // ignored first, so no write can meet the new limit while the signal would still end the
  // process.
  explicit FileSizeLimit(rlim_t limit) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);  // a failed write, not a signal
    const rlimit lowered{limit, saved_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  // Undoes the steps in reverse, so the signal's old handling returns once the limit no longer
  // applies.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, old_handler_);
  }
  // A copy would restore the limit and the handler a second time, perhaps in the middle of another
  // object's life.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*old_handler_)(int) = nullptr;
};

TEST(ConfigSave, FailedWriteLeavesTheSettingsFileUntouched) {
  TempHome home;
  const std::string old_text = R"({"idle_lock_secs":300})";
  write_text(home.tool() / "config.json", old_text);
  std::expected<void, std::string> saved;
  {
    // Eight bytes are fewer than any settings text needs, so the write of the temporary file
    // fails. The inner scope lifts the limit again before the results are checked.
    FileSizeLimit limit(8);
    saved = save({.idle_lock_secs = 60});
  }
  ASSERT_FALSE(saved);
  EXPECT_EQ(masked(saved.error()), "write \"" + (home.tool() / "config.json.tmp.*").string() +
                                       "\": File too large (os error 27)");
  EXPECT_EQ(read_text(home.tool() / "config.json"), old_text);
  EXPECT_EQ(load().idle_lock_secs, 300u);
  EXPECT_EQ(temporaries(home.tool()), std::vector<std::string>{});
}

TEST(ConfigSave, KeepsAnUnparsableFileAsBackup) {
  // An empty file counts as unparsable too, and so does valid JSON with a wrong type or a repeated
  // key.
  const char* broken[] = {
      R"({"idle_lock_secs":5,)",
      R"({"idle_lock_secs":300,"otp_live_window_secs":"90"})",
      R"({"idle_lock_secs":1,"idle_lock_secs":2})",
      "",
  };
  for (const char* text : broken) {
    SCOPED_TRACE(text);
    TempHome home;
    // An older backup is already there, so the case also shows that the newest unparsable text
    // replaces it.
    write_text(home.tool() / "config.json.bak", "an older backup");
    write_text(home.tool() / "config.json", text);
    ASSERT_TRUE(save({.otp_live_window_secs = 30}));
    EXPECT_EQ(read_text(home.tool() / "config.json.bak"), text);
    EXPECT_EQ(load(), (UserConfig{.otp_live_window_secs = 30}));
  }
}

TEST(ConfigSave, NoBackupWithoutAnUnparsableFile) {
  TempHome home;
  ASSERT_TRUE(save(kDefaults));  // no file yet
  // The second save finds the file written by the first, which must parse and therefore needs no
  // backup.
  ASSERT_TRUE(save(kDefaults));  // a valid file
  EXPECT_FALSE(fs::exists(home.tool() / "config.json.bak"));
}

TEST(ConfigSave, FailedBackupStopsTheSave) {
  TempHome home;
  const std::string broken = R"({"idle_lock_secs":5,)";
  write_text(home.tool() / "config.json", broken);
  // A directory at the backup's name cannot be replaced by a file, which forces the backup step to
  // fail.
  fs::create_directories(home.tool() / "config.json.bak");
  auto saved = save(kDefaults);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(), "backup \"" + (home.tool() / "config.json.bak").string() +
                               "\": Is a directory (os error 21)");
  // The save must stop before it replaces the settings file: with no backup made, this is the last
  // copy of the user's text.
  EXPECT_EQ(read_text(home.tool() / "config.json"), broken);
  EXPECT_EQ(temporaries(home.tool()), std::vector<std::string>{});
}

}  // namespace
}  // namespace wenvara_ui_lib::settings
