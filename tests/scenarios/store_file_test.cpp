// What the game does with the file that --store names: a file that is not a store of this game is
// refused before the first frame and left alone, and a store taken away during a run is written
// again at its path.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/settings_store.h"
#include "tests/scenarios/game_process.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> ErrorLines(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("ERROR: ", 0) == 0) lines.push_back(line);
  }
  return lines;
}

bool Has(const std::string& line, const std::string& part) {
  return line.find(part) != std::string::npos;
}

// What a failure prints of a run: its lines that are not dumps, which fill most of the output.
std::string Shown(const GameProcess::Result& run) {
  std::string shown = "exit " + std::to_string(run.exitCode) + "\n";
  std::istringstream in(run.output);
  bool inDump = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("scene=", 0) == 0) inDump = true;
    if (!inDump) shown += line + "\n";
    if (line == "end of dump") inDump = false;
  }
  return shown;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The file as the game must leave it: kind, bytes and modification time.
struct Snapshot {
  explicit Snapshot(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return;
    mode = st.st_mode;
    mtime = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    if (S_ISREG(st.st_mode)) bytes = ReadBytes(path);
  }
  bool operator==(const Snapshot&) const = default;
  mode_t mode = 0;
  long long mtime = 0;
  std::string bytes;
};

const char* const kDumpOnly = "frames 1\ndump\n";

TEST(StoreFileScenario, AFileThatIsNotAStoreIsRefusedAndLeftAsItWas) {
  struct Case {
    const char* name;
    std::function<void(const std::string& store, const std::string& script)> make;
    bool storeIsScript;  // --store names the script file itself
  };
  const Case cases[] = {
      {"a FIFO",
       [](const std::string& store, const std::string&) {
         ASSERT_EQ(mkfifo(store.c_str(), 0600), 0);
       },
       false},
      {"a text file",
       [](const std::string& store, const std::string&) {
         std::ofstream(store) << "StagePoint1=150\n";
       },
       false},
      {"another program's database",
       [](const std::string& store, const std::string&) {
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
         EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE scores(player TEXT, points INTEGER)", nullptr,
                                nullptr, nullptr),
                   SQLITE_OK);
         sqlite3_close(db);
       },
       false},
      {"the script file", [](const std::string&, const std::string&) {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameProcess game("store_file_test");
    const std::string script = (game.dir() / "script.txt").string();
    const std::string named = c.storeIsScript ? script : game.store();
    c.make(game.store(), script);
    std::ofstream(script) << kDumpOnly;
    const Snapshot before(named);

    // A later --store wins; `timeout` turns a hang into a failure.
    const auto run = game.Run("--headless --script " + script + " --store " + named, "timeout 60 ");
    EXPECT_EQ(run.exitCode, 2) << Shown(run);
    EXPECT_FALSE(Has(run.output, "scene=")) << "a frame ran before the refusal";
    const auto errors = ErrorLines(run.output);
    ASSERT_EQ(errors.size(), 1u) << Shown(run);
    EXPECT_EQ(errors[0].rfind("ERROR: star-stages: ", 0), 0u) << errors[0];
    EXPECT_TRUE(Has(errors[0], "\"" + named + "\"")) << errors[0];
    EXPECT_TRUE(Has(errors[0], "--store") && Has(errors[0], "move")) << errors[0];
    EXPECT_TRUE(Snapshot(named) == before) << "the file changed";
    EXPECT_FALSE(fs::exists(named + ".corrupt-1"));
    EXPECT_FALSE(fs::exists(named + "-wal"));
  }
}

// Fills the pipe to the test with dumps, so that the game waits on its output while the store is
// taken away, and only then gives the consent.
std::string ConsentAfterDumps() {
  std::string script = "frames 1\ndump\n";
  for (int i = 0; i < 400; ++i) script += "dump\n";
  return script +
         "click agreeBtn1\n"
         "click agreeBtn2\n"
         "frames 30\n";
}

TEST(StoreFileScenario, AStoreTakenAwayDuringTheRunIsWrittenAgainAtItsPath) {
  struct Case {
    const char* name;
    std::function<void(const std::string& store)> takeAway;
  };
  const Case cases[] = {
      {"removed",
       [](const std::string& store) {
         for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(store + suffix);
       }},
      {"renamed", [](const std::string& store) { fs::rename(store, store + ".old"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameProcess game("store_file_test");
    {
      const auto store = engine::SettingsStore::OpenFile(game.store(), nullptr);
      store->SetInt("LanguageStats", 3);
    }
    bool takenAway = false;
    const auto run = game.Play("--headless", ConsentAfterDumps(), "", [&](const std::string& out) {
      if (takenAway || !Has(out, "scene=")) return;
      c.takeAway(game.store());
      takenAway = true;
    });
    ASSERT_TRUE(takenAway) << Shown(run);
    EXPECT_EQ(run.exitCode, 0) << Shown(run);
    const auto errors = ErrorLines(run.output);
    ASSERT_EQ(errors.size(), 1u) << Shown(run);
    EXPECT_TRUE(Has(errors[0], game.store()) && Has(errors[0], "every key")) << errors[0];

    const auto next = engine::SettingsStore::OpenFile(game.store(), nullptr);
    EXPECT_EQ(next->GetInt("AgreeSceneCheck", -1), 1);
    EXPECT_EQ(next->GetInt("LanguageStats", -1), 3);
  }
}

}  // namespace
