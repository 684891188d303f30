#include "platform/settings_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace engine {
namespace {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "settings_store_test.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

struct ErrorLog {
  std::vector<std::string> lines;
  SettingsStore::Logger Sink() {
    return [this](const std::string& line) { lines.push_back(line); };
  }
};

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Builds a database with plain SQLite, as another program (or an older build) would.
void WriteDatabase(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
  sqlite3_free(error);
  sqlite3_close(db);
}

// The file was not usable: it must sit untouched under a fresh ".corrupt-N" name, one error line
// must name both places, and an empty, working store must stand at the old path.
void ExpectMovedAside(const std::string& path, const std::string& originalBytes,
                      const std::string& aside, SettingsStore& store, const ErrorLog& log) {
  EXPECT_EQ(ReadBytes(aside), originalBytes);
  ASSERT_EQ(log.lines.size(), 1u);
  std::string line = log.lines[0];
  const size_t asideAt = line.find(aside);
  ASSERT_NE(asideAt, std::string::npos) << line;
  line.erase(asideAt, aside.size());
  EXPECT_NE(line.find(path), std::string::npos) << log.lines[0];

  EXPECT_EQ(store.path(), path);
  EXPECT_TRUE(store.All().empty());
  store.SetInt("StagePoint1", 150);
  store.CommitFrame();
  ErrorLog reopenLog;
  const auto reopened = SettingsStore::OpenFile(path, reopenLog.Sink());
  EXPECT_EQ(reopened->GetInt("StagePoint1"), 150);
  EXPECT_TRUE(reopenLog.lines.empty());
}

TEST(SettingsStoreTest, AbsentKeyYieldsTheDefault) {
  const auto store = SettingsStore::InMemory();
  EXPECT_FALSE(store->HasKey("StagePoint1"));
  EXPECT_EQ(store->GetInt("StagePoint1"), 0);
  EXPECT_EQ(store->GetInt("StagePoint1", -7), -7);
  EXPECT_EQ(store->path(), "");
}

TEST(SettingsStoreTest, WritesAreReadBackAtOnce) {
  const auto store = SettingsStore::InMemory();
  store->SetInt("SoundStateNumber", 1);
  EXPECT_TRUE(store->HasKey("SoundStateNumber"));
  EXPECT_EQ(store->GetInt("SoundStateNumber", 5), 1);
  store->SetInt("SoundStateNumber", 0);
  EXPECT_EQ(store->GetInt("SoundStateNumber", 5), 0);
  store->CommitFrame();
  EXPECT_EQ(store->GetInt("SoundStateNumber", 5), 0);
}

TEST(SettingsStoreTest, AllListsEveryKeySortedByKey) {
  const auto store = SettingsStore::InMemory();
  store->SetInt("StagePoint2", 100);
  store->SetInt("AgreeSceneCheck", 1);
  store->SetInt("StagePoint10", 50);
  store->SetInt("LanguageStats", 3);
  const std::vector<std::pair<std::string, int>> expected = {
      {"AgreeSceneCheck", 1}, {"LanguageStats", 3}, {"StagePoint10", 50}, {"StagePoint2", 100}};
  EXPECT_EQ(store->All(), expected);
}

TEST(SettingsStoreTest, CommittedWritesReachTheFile) {
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  ErrorLog log;
  auto writer = SettingsStore::OpenFile(path, log.Sink());
  EXPECT_EQ(writer->path(), path);
  writer->SetInt("Lowest", INT_MIN);
  writer->SetInt("Highest", INT_MAX);
  writer->SetInt("StageSwich1", 1);
  writer->CommitFrame();
  {
    const auto reader = SettingsStore::OpenFile(path, log.Sink());
    const std::vector<std::pair<std::string, int>> expected = {
        {"Highest", INT_MAX}, {"Lowest", INT_MIN}, {"StageSwich1", 1}};
    EXPECT_EQ(reader->All(), expected);
  }
  // Left pending at the end: the store's end commits it.
  writer->SetInt("StageSwich1", 0);
  writer->SetInt("StageSwich2", 1);
  writer.reset();
  const auto reader = SettingsStore::OpenFile(path, log.Sink());
  EXPECT_EQ(reader->GetInt("StageSwich1", 9), 0);
  EXPECT_EQ(reader->GetInt("StageSwich2"), 1);
  EXPECT_EQ(reader->GetInt("Lowest"), INT_MIN);
  EXPECT_TRUE(log.lines.empty());
}

TEST(SettingsStoreTest, SaveLeavesEverythingInTheMainFile) {
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  const auto store = SettingsStore::OpenFile(path, nullptr);
  store->SetInt("AgreeSceneCheck", 1);
  store->Save();
  // A copy of the main file alone, without the write-ahead log, already holds the key.
  const std::string copy = dir.File("copy.db");
  fs::copy_file(path, copy);
  const auto fromCopy = SettingsStore::OpenFile(copy, nullptr);
  EXPECT_EQ(fromCopy->GetInt("AgreeSceneCheck"), 1);
}

TEST(SettingsStoreTest, ReadsAStoreWrittenByPlainSqlite) {
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  WriteDatabase(path,
                "create table prefs (key text primary key, value integer not null);"
                "insert into prefs values ('LanguageStats', 7), ('BannerCount', -2147483648);");
  ErrorLog log;
  const auto store = SettingsStore::OpenFile(path, log.Sink());
  const std::vector<std::pair<std::string, int>> expected = {{"BannerCount", INT_MIN},
                                                             {"LanguageStats", 7}};
  EXPECT_EQ(store->All(), expected);
  EXPECT_TRUE(log.lines.empty());
}

// Child process: commits frames 1..3, then dies with frame 4 written to memory only.
[[noreturn]] void RunAndDie(const std::string& path, bool bySignal) {
  auto store = SettingsStore::OpenFile(path, nullptr);
  for (int frame = 1; frame <= 4; ++frame) {
    store->SetInt("frame", frame);
    for (int i = 0; i < 10; ++i)
      store->SetInt("frame" + std::to_string(frame) + "_" + std::to_string(i), frame);
    if (frame < 4) store->CommitFrame();
  }
  if (bySignal) raise(SIGKILL);
  _exit(0);
}

TEST(SettingsStoreTest, AKilledRunKeepsEveryCommittedFrameAndNothingElse) {
  for (const bool bySignal : {false, true}) {
    SCOPED_TRACE(bySignal ? "SIGKILL" : "_exit");
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) RunAndDie(path, bySignal);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (bySignal) {
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    } else {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    ErrorLog log;
    const auto store = SettingsStore::OpenFile(path, log.Sink());
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(store->GetInt("frame"), 3);
    for (int frame = 1; frame <= 4; ++frame) {
      for (int i = 0; i < 10; ++i) {
        const std::string key = "frame" + std::to_string(frame) + "_" + std::to_string(i);
        EXPECT_EQ(store->GetInt(key, -1), frame < 4 ? frame : -1) << key;
      }
    }
  }
}

// Child process: commits frames forever, each setting every slot to the frame number; reports
// on the pipe once the first frame is in.
[[noreturn]] void CommitForever(const std::string& path, int reportFd) {
  auto store = SettingsStore::OpenFile(path, nullptr);
  for (int frame = 1;; ++frame) {
    store->SetInt("frame", frame);
    for (int slot = 0; slot < 50; ++slot) store->SetInt("slot" + std::to_string(slot), frame);
    store->CommitFrame();
    if (frame == 1 && write(reportFd, "1", 1) != 1) _exit(1);
  }
}

TEST(SettingsStoreTest, AKillAtAnyMomentLeavesWholeFrames) {
  // Different delays land the kill at different points of the commit cycle.
  for (const int delayMicroseconds : {0, 300, 2000, 15000}) {
    SCOPED_TRACE(delayMicroseconds);
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      CommitForever(path, fds[1]);
    }
    close(fds[1]);
    char byte = 0;
    ASSERT_EQ(read(fds[0], &byte, 1), 1);
    close(fds[0]);
    usleep(delayMicroseconds);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    ErrorLog log;
    const auto store = SettingsStore::OpenFile(path, log.Sink());
    EXPECT_TRUE(log.lines.empty());
    const int frame = store->GetInt("frame");
    EXPECT_GE(frame, 1);
    for (int slot = 0; slot < 50; ++slot)
      EXPECT_EQ(store->GetInt("slot" + std::to_string(slot)), frame);
  }
}

TEST(SettingsStoreTest, AFileThatIsNotADatabaseIsMovedAside) {
  std::mt19937 random(42);
  std::string noise(4096, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"random bytes", noise},
      {"text file", "StagePoint1=150\nStageSwich1=1\n"},
      {"one byte", "x"},
      {"database header over garbage", std::string("SQLite format 3\0", 16) + noise},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    WriteBytes(path, c.bytes);
    // An earlier casualty keeps its name; the new one takes the next free number.
    WriteBytes(path + ".corrupt-1", "older");
    ErrorLog log;
    const auto store = SettingsStore::OpenFile(path, log.Sink());
    ExpectMovedAside(path, c.bytes, path + ".corrupt-2", *store, log);
    EXPECT_EQ(ReadBytes(path + ".corrupt-1"), "older");
  }
}

TEST(SettingsStoreTest, ADatabaseThatIsNotAStoreIsMovedAside) {
  const char* const cases[] = {
      "CREATE TABLE prefs(name TEXT PRIMARY KEY, amount INTEGER NOT NULL)",
      "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL, extra INTEGER)",
      "CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL)",
      "CREATE TABLE prefs(key TEXT, value INTEGER NOT NULL)",
      "CREATE TABLE scores(player TEXT, points INTEGER)",
      "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
      "INSERT INTO prefs VALUES('StagePoint1', 'many')",
      "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
      "INSERT INTO prefs VALUES('StagePoint1', 4294967296)",
      "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
      "INSERT INTO prefs VALUES(NULL, 1)",
  };
  for (const char* sql : cases) {
    SCOPED_TRACE(sql);
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    WriteDatabase(path, sql);
    const std::string original = ReadBytes(path);
    ErrorLog log;
    const auto store = SettingsStore::OpenFile(path, log.Sink());
    ExpectMovedAside(path, original, path + ".corrupt-1", *store, log);
  }
}

TEST(SettingsStoreTest, MissingFoldersAreCreated) {
  TempDir dir;
  const std::string path = dir.File("user/data/prefs.db");
  ErrorLog log;
  {
    const auto store = SettingsStore::OpenFile(path, log.Sink());
    EXPECT_EQ(store->path(), path);
    store->SetInt("AgreeSceneCheck", 1);
  }
  EXPECT_EQ(SettingsStore::OpenFile(path, log.Sink())->GetInt("AgreeSceneCheck"), 1);
  EXPECT_TRUE(log.lines.empty());
}

TEST(SettingsStoreTest, WithNoUsableFileTheStoreLivesInMemory) {
  TempDir dir;
  WriteBytes(dir.File("plain"), "a file where a folder should be");
  ErrorLog log;
  const auto store = SettingsStore::OpenFile(dir.File("plain/prefs.db"), log.Sink());
  EXPECT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(store->path(), "");
  store->SetInt("StagePoint3", 100);
  store->CommitFrame();
  store->Save();
  EXPECT_EQ(store->GetInt("StagePoint3"), 100);
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST(SettingsStoreTest, AStoreLockedByAnotherProgramIsLeftInPlace) {
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  WriteDatabase(path,
                "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                "INSERT INTO prefs VALUES('StageSwich1', 1)");
  const std::string original = ReadBytes(path);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

  ErrorLog log;
  const auto locked = SettingsStore::OpenFile(path, log.Sink());
  EXPECT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(locked->path(), "");
  EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
  EXPECT_EQ(ReadBytes(path), original);

  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(SettingsStore::OpenFile(path, nullptr)->GetInt("StageSwich1"), 1);
}

TEST(SettingsStoreTest, AFailedCommitIsLoggedOnceAndRetried) {
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  ErrorLog log;
  auto store = SettingsStore::OpenFile(path, log.Sink());
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  store->SetInt("StagePoint1", 50);
  store->CommitFrame();
  store->SetInt("StagePoint2", 100);
  store->CommitFrame();
  EXPECT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(store->GetInt("StagePoint1"), 50);

  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  store->CommitFrame();
  const auto reader = SettingsStore::OpenFile(path, log.Sink());
  EXPECT_EQ(reader->GetInt("StagePoint1"), 50);
  EXPECT_EQ(reader->GetInt("StagePoint2"), 100);
  EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace
}  // namespace engine
