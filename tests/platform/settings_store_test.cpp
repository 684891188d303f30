/*
 * Checks a store of integer settings kept in an SQLite file, from plain reads and writes to killed
 * processes, locks and damaged files. A write is readable at once, CommitFrame takes it to the
 * file, Save also folds the write-ahead log into the main file, and FinalCommit returns the keys
 * it could not save in the time given. The usual test prepares a file in a TempDir, opens it with
 * an ErrorLog as sink, and opens it again to see what lasted. Work that must end abruptly or run
 * without root's rights happens in a forked child.
 */
#include "platform/settings_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <thread>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Tests declare the folder before the stores in it, so the stores are closed before the folder is
// removed. Forked children end with _exit or a kill, which skips this destructor and leaves the
// parent's folder in place.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "settings_store_test.XXXXXX").string();
    // mkdtemp replaces the X's in the buffer itself, so the pattern must be a writable string and
    // is the real path only after the call.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~TempDir() {
    // The error code overload keeps a failed removal from throwing out of a destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

struct ErrorLog {
  std::vector<std::string> lines;
  // The returned function holds a pointer to this object, so the ErrorLog must outlive the store
  // that logs to it and must not be moved meanwhile.
  SettingsStore::Logger Sink() {
    return [this](const std::string& line) { lines.push_back(line); };
  }
};

// A file that cannot be opened reads as an empty string, so a caller that must tell missing from
// empty has to ask fs::exists first.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  // The stream is a temporary: the old content is cut off on opening, and the new bytes are
  // flushed and closed when this statement ends.
  std::ofstream(path, std::ios::binary) << bytes;
}

// Builds a database with plain SQLite, as another program (or an older build) would.
void WriteDatabase(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  // ASSERT_EQ leaves only this helper when it fails; the calling test goes on. That is also why
  // the helper returns void.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
  // The message stays null when the statements succeed, and sqlite3_free takes null.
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
  // The aside name begins with the store's path, so a search for the path would succeed inside
  // "prefs.db.corrupt-1" alone. With that name cut out first, a match proves that the line gives
  // the old path as well.
  line.erase(asideAt, aside.size());
  EXPECT_NE(line.find(path), std::string::npos) << log.lines[0];

  EXPECT_EQ(store.path(), path);
  EXPECT_TRUE(store.All().empty());
  store.SetInt("StagePoint1", 150);
  store.CommitFrame();
  ErrorLog reopenLog;
  // The first store is still open here, so the value must come through the file after CommitFrame,
  // not from a commit made when the store closes.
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
  // The default of 5 tells a stored 0 from an absent key, which would give 5.
  EXPECT_EQ(store->GetInt("SoundStateNumber", 5), 0);
  store->CommitFrame();
  EXPECT_EQ(store->GetInt("SoundStateNumber", 5), 0);
}

// The order is that of the text, not of the numbers in it: "StagePoint10" comes before
// "StagePoint2" because '1' sorts before '2'.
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
  // The two ends of the 32-bit range must survive the trip through SQLite, whose integers are
  // wider.
  writer->SetInt("Lowest", INT_MIN);
  writer->SetInt("Highest", INT_MAX);
  writer->SetInt("StageSwich1", 1);
  writer->CommitFrame();
  {
    // This reader opens the file while the writer still has it open, so it sees what CommitFrame
    // wrote and nothing that depends on closing.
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
  // No CommitFrame comes first: Save has to write the pending key itself before it empties the log
  // into the main file.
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
  // The table is made with lower-case SQL and other spacing than kPrefs, so a store is to be
  // accepted for its columns, not for the text that created it. The second value is INT_MIN, the
  // lowest that still fits.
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
    // Frame 4 is set but not committed, so its 11 keys exist only in this process's memory.
    if (frame < 4) store->CommitFrame();
  }
  // Neither way out runs destructors. An ordinary return would end the store, which commits what
  // is pending, and frame 4 would reach the file after all.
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
    // RunAndDie does not return, which matters in a forked child: coming back would run the rest
    // of the test a second time.
    if (child == 0) RunAndDie(path, bySignal);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (bySignal) {
      // The way the child ended is checked first, since a child that failed for another reason
      // would make the checks on the file meaningless.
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
        // The default of -1 shows absence: "frame2_0" must give 2, while "frame4_0" must give -1
        // because its frame was never committed.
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
    // The byte goes out after the first commit, so a parent that has read it knows that the file
    // holds at least frame 1.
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
    // The parent drops its copy of the write end. If the child dies before reporting, read then
    // returns 0 and the test fails instead of waiting for a byte that cannot come.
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
    // The frame number and the 50 slots are written in one commit, so they must agree. With frame
    // at 37, a slot holding 36 or 38 would mean that part of a commit had reached the file.
    const int frame = store->GetInt("frame");
    EXPECT_GE(frame, 1);
    for (int slot = 0; slot < 50; ++slot)
      EXPECT_EQ(store->GetInt("slot" + std::to_string(slot)), frame);
  }
}

TEST(SettingsStoreTest, AFileThatIsNotADatabaseIsMovedAside) {
  // A fixed seed gives the same noise in each run; the cast keeps the low 8 bits of each number.
  std::mt19937 random(42);
  std::string noise(4096, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The length of 16 is given so that the header keeps its closing zero byte; a string built from
  // the literal alone would stop after 15 characters.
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

// What a process sees when it opens a store file: rows, error lines, and what became of a write.
struct Seen {
  std::vector<std::pair<std::string, int>> rows;
  std::vector<std::string> lines;
  std::string path;
  // The keys that FinalCommit could not write; empty when the write was kept.
  std::vector<std::string> unsaved;
};

// The store ends with the inner block, before the log is copied, so lines written while closing
// are included. A FinalCommit of 0 ms tries without waiting for a lock.
Seen OpenAndWrite(const std::string& path) {
  Seen seen;
  ErrorLog log;
  {
    const auto store = SettingsStore::OpenFile(path, log.Sink());
    seen.rows = store->All();
    seen.path = store->path();
    store->SetInt("Written", 1);
    store->CommitFrame();
    seen.unsaved = store->FinalCommit(std::chrono::milliseconds(0));
  }
  seen.lines = log.lines;
  return seen;
}

// Root writes through any permission bits, so a read-only case opens the store as "nobody".
Seen OpenAndWriteAsNobody(const std::string& path) {
  if (geteuid() != 0) return OpenAndWrite(path);
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    // The group is changed first: once the user is no longer root, the process may not change its
    // group.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    const Seen seen = OpenAndWrite(path);
    // The result returns to the parent as lines of a kind, a tab and the rest, for example a row
    // line with "StagePoint1", a tab and "150". Keys and messages in these cases must therefore
    // hold no line break, and keys no tab.
    std::string out = "path\t" + seen.path + "\n";
    for (const auto& [key, value] : seen.rows)
      out += "row\t" + key + "\t" + std::to_string(value) + "\n";
    for (const auto& line : seen.lines) out += "line\t" + line + "\n";
    for (const auto& key : seen.unsaved) out += "unsaved\t" + key + "\n";
    const bool sent = write(fds[1], out.data(), out.size()) == static_cast<ssize_t>(out.size());
    _exit(sent ? 0 : 4);
  }
  // As long as the parent holds a write end, the loop below would not see the end of the data and
  // would wait forever.
  close(fds[1]);
  std::string text;
  char buffer[4096];
  // The pipe is drained before waitpid; the other way round, a child with more output than the
  // pipe can hold would block in write while the parent waits for it.
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  Seen seen;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const size_t tab = line.find('\t');
    const std::string kind = line.substr(0, tab);
    const std::string rest = line.substr(tab + 1);
    if (kind == "path") seen.path = rest;
    if (kind == "line") seen.lines.push_back(rest);
    if (kind == "unsaved") seen.unsaved.push_back(rest);
    if (kind == "row") {
      // A row still has a tab between key and value, so it is split once more.
      const size_t split = rest.find('\t');
      seen.rows.emplace_back(rest.substr(0, split), std::stoi(rest.substr(split + 1)));
    }
  }
  return seen;
}

// Leaves a database with its write-ahead log and its index beside it, as a killed run does.
void WriteDatabaseWithLiveLog(const std::string& path, const std::string& sql) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) _exit(1);
    const std::string all = "PRAGMA journal_mode=WAL;" + sql;
    // The child leaves without sqlite3_close. Closing the last connection would move the log into
    // the main file and delete it, and the log has to stay behind.
    _exit(sqlite3_exec(db, all.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // This confirms that the setup worked: without a log that holds data, the cases built on this
  // helper would test an ordinary file.
  ASSERT_TRUE(fs::file_size(path + "-wal") > 0);
}

// It ends with a semicolon so that further statements can be appended. One side of the + has to be
// a std::string, hence the conversions where a literal follows.
constexpr const char* kPrefs = "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL);";

TEST(SettingsStoreTest, EachStoreFileIsUsedAsFarAsItCanBe) {
  enum class Kind { kWritable, kReadOnlyFile, kReadOnlyFolder, kMovedAside };
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    Kind kind;
    std::vector<std::pair<std::string, int>> rows;  // read at start
    std::vector<std::string> lines;                 // a part of each error line, in order
  };
  // The SQL is captured by value because the returned function runs later, when the argument is
  // gone.
  const auto plain = [](std::string sql) {
    return [sql](const std::string& path) { WriteDatabase(path, sql); };
  };
  // A store this game wrote and closed: in write-ahead-log mode, with no log left.
  const auto ours = [](const std::string& path) {
    const auto store = SettingsStore::OpenFile(path, nullptr);
    store->SetInt("AgreeSceneCheck", 1);
    store->SetInt("StagePoint1", 150);
  };
  const std::vector<std::pair<std::string, int>> kept = {{"AgreeSceneCheck", 1},
                                                         {"StagePoint1", 150}};
  const std::string good = "INSERT INTO prefs VALUES('AgreeSceneCheck', 1), ('StagePoint1', 150);";
  // A bad row costs only itself: 9999999999 is above 2147483647, so that key is logged and skipped
  // while the other rows are read and the store stays writable. Such rows can exist because SQLite
  // keeps 'many' and 1.5 in an INTEGER column as they are and allows NULL in a TEXT primary key. A
  // table of the wrong shape, in contrast, sends the whole file aside.
  const Case cases[] = {
      {"a value too big",
       plain(kPrefs + good + "INSERT INTO prefs VALUES('StagePoint2', 9999999999)"),
       Kind::kWritable,
       kept,
       {"\"StagePoint2\": its value 9999999999 is not a 32-bit integer"}},
      {"text, a fraction and no key",
       plain(kPrefs + good +
             "INSERT INTO prefs VALUES('StagePoint2', 'many'), ('StagePoint3', 1.5), (NULL, 1)"),
       Kind::kWritable,
       kept,
       {"\"StagePoint2\": its value 'many' is", "\"StagePoint3\": its value 1.5 is", "key NULL"}},
      {"read-only file", ours, Kind::kReadOnlyFile, kept, {"can be read but not written"}},
      {"read-only folder", ours, Kind::kReadOnlyFolder, kept, {"can be read but not written"}},
      {"other columns",
       plain("CREATE TABLE prefs(name TEXT PRIMARY KEY, amount INTEGER NOT NULL)"),
       Kind::kMovedAside,
       {},
       {"another shape"}},
      {"a third column",
       plain("CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL, extra INTEGER)"),
       Kind::kMovedAside,
       {},
       {"another shape"}},
      {"text values",
       plain("CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL)"),
       Kind::kMovedAside,
       {},
       {"another shape"}},
      {"no primary key",
       plain("CREATE TABLE prefs(key TEXT, value INTEGER NOT NULL)"),
       Kind::kMovedAside,
       {},
       {"another shape"}},
      {"another program's",
       plain("CREATE TABLE scores(player TEXT, points INTEGER)"),
       Kind::kMovedAside,
       {},
       {"no prefs table"}},
      {"another program's with a live log",
       [](const std::string& path) {
         WriteDatabaseWithLiveLog(path,
                                  "CREATE TABLE scores(player TEXT, points INTEGER);"
                                  "INSERT INTO scores VALUES('me', 5)");
       },
       Kind::kMovedAside,
       {},
       {"no prefs table"}},
      {"damaged, with a live log",
       [](const std::string& path) {
         // Every row checkpointed into the file, then one change left in the log only.
         WriteDatabaseWithLiveLog(
             path, std::string(kPrefs) +
                       "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < "
                       "399) INSERT INTO prefs SELECT 'StagePoint' || i, i FROM n;"
                       "PRAGMA wal_checkpoint(TRUNCATE);"
                       "UPDATE prefs SET value = 7 WHERE key = 'StagePoint399'");
         // The table's root page, which the log does not hold, is overwritten.
         std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
         // With pages of 4096 bytes the second page starts at byte 4096. The 64 bytes from 4104 on
         // are overwritten and the first 8 of its header are kept.
         file.seekp(4096 + 8);
         file << std::string(64, '\xff');
       },
       Kind::kMovedAside,
       {},
       {"not a usable store"}},
      {"empty beside a live log",
       [&good](const std::string& path) {
         // The order matters: the rows go into the log first, then the main file alone is cut to
         // nothing, which leaves a log with no database to belong to.
         WriteDatabaseWithLiveLog(path, std::string(kPrefs) + good);
         WriteBytes(path, "");
       },
       Kind::kMovedAside,
       {},
       {"empty beside a write-ahead log"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    c.make(path);
    // Taken before the store is opened, since opening a database may itself create or change the
    // log and its index.
    std::map<std::string, std::string> before;  // the file and its companions, byte for byte
    for (const char* suffix : {"", "-wal", "-shm"}) {
      if (fs::exists(path + suffix)) before[suffix] = ReadBytes(path + suffix);
    }

    Seen seen;
    if (c.kind == Kind::kReadOnlyFile || c.kind == Kind::kReadOnlyFolder) {
      // mkdtemp makes the folder for its owner alone, so it is opened up to let "nobody" reach the
      // file. In the folder case the file gets 0666, leaving the folder's 0555 as the only
      // obstacle.
      fs::permissions(dir.File(""), fs::perms(0755));
      fs::permissions(path, fs::perms(c.kind == Kind::kReadOnlyFile ? 0444 : 0666));
      if (c.kind == Kind::kReadOnlyFolder) fs::permissions(dir.File(""), fs::perms(0555));
      seen = OpenAndWriteAsNobody(path);
      // The owner needs write permission on the folder again for the reopening below and for the
      // removal by TempDir.
      fs::permissions(dir.File(""), fs::perms(0755));
    } else {
      seen = OpenAndWrite(path);
    }

    const std::string aside = path + ".corrupt-1";
    const bool moved = c.kind == Kind::kMovedAside;
    const bool writable = c.kind == Kind::kWritable || moved;
    EXPECT_EQ(seen.rows, c.rows);
    EXPECT_EQ(seen.path, writable ? path : "");
    EXPECT_EQ(seen.unsaved,
              writable ? std::vector<std::string>{} : std::vector<std::string>{"Written"});
    // A store that cannot keep the write says so when opening and names the key at the end.
    const size_t expectedLines = c.lines.size() + (writable ? 0 : 1);
    // An ASSERT, because the loop and the checks after it index into the lines.
    ASSERT_EQ(seen.lines.size(), expectedLines) << ::testing::PrintToString(seen.lines);
    for (size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_NE(seen.lines[i].find(c.lines[i]), std::string::npos) << seen.lines[i];
      EXPECT_NE(seen.lines[i].find(path), std::string::npos) << seen.lines[i];
    }
    if (!writable) {
      EXPECT_NE(seen.lines.back().find("Written"), std::string::npos);
    }
    if (moved) {
      EXPECT_NE(seen.lines[0].find(aside), std::string::npos) << seen.lines[0];
      // The log and its index must move under the same new name, as "prefs.db.corrupt-1-wal" and
      // so on, or SQLite would no longer find them beside their database.
      for (const auto& [suffix, bytes] : before) {
        // Compared whole, not printed: the index file alone is 32 KB.
        EXPECT_TRUE(ReadBytes(aside + suffix) == bytes) << "the file" << suffix << " changed";
      }
    } else {
      EXPECT_FALSE(fs::exists(aside));
    }
    if (!writable) {
      EXPECT_EQ(ReadBytes(path), before.at(""));
    }

    // What counts in the end is the file at the old path. A read-only store keeps its 150 and
    // lacks "Written"; one that was moved aside has "Written" and no longer the 150.
    const auto reopened = SettingsStore::OpenFile(path, nullptr);
    EXPECT_EQ(reopened->GetInt("Written"), writable ? 1 : 0);
    EXPECT_EQ(reopened->GetInt("StagePoint1"), moved ? 0 : 150);
  }
}

TEST(SettingsStoreTest, MissingFoldersAreCreated) {
  TempDir dir;
  // Neither "user" nor "data" exists yet, so two levels have to be made. The value is written with
  // no CommitFrame, by the store's end.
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
  // A plain file stands where the path needs a folder, so the store cannot be created there
  // whatever the user's rights.
  WriteBytes(dir.File("plain"), "a file where a folder should be");
  ErrorLog log;
  const auto store = SettingsStore::OpenFile(dir.File("plain/prefs.db"), log.Sink());
  EXPECT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(store->path(), "");
  store->SetInt("StagePoint3", 100);
  store->CommitFrame();
  store->Save();
  EXPECT_EQ(store->GetInt("StagePoint3"), 100);
  // Still one line: the failure is told on opening, and later commits and saves do not repeat it.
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
  // An exclusive transaction on a database without a write-ahead log shuts out readers too, so the
  // store cannot even look at the file.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

  ErrorLog log;
  const auto locked = SettingsStore::OpenFile(path, log.Sink());
  EXPECT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(locked->path(), "");
  // A lock is no sign of damage: the file stays under its name, and the run goes on without it.
  EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
  EXPECT_EQ(ReadBytes(path), original);

  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(SettingsStore::OpenFile(path, nullptr)->GetInt("StageSwich1"), 1);
}

// Another connection holds the write lock; it gives it up when asked.
class LockHolder {
 public:
  explicit LockHolder(const std::string& path) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) std::abort();
    // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first
    // write. Readers of a store in write-ahead-log mode can go on, so only commits fail.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
  }
  ~LockHolder() {
    // Release may have been called before. A ROLLBACK with no open transaction just returns an
    // error, which is ignored.
    Release();
    sqlite3_close(db_);
  }
  void Release() { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }

 private:
  sqlite3* db_ = nullptr;
};

TEST(SettingsStoreTest, AFailedCommitIsLoggedWhenItStartsAndWhenItClears) {
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  ErrorLog log;
  auto store = SettingsStore::OpenFile(path, log.Sink());
  {
    // The lock lasts as long as this block. Two commits and a Save fail in it, yet only the first
    // may write a line.
    LockHolder other(path);
    store->SetInt("StagePoint1", 50);
    store->CommitFrame();
    store->SetInt("StagePoint2", 100);
    store->CommitFrame();
    store->Save();
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("database is locked"), std::string::npos) << log.lines[0];
    // A failed commit does not take the value back: it stays readable and pending.
    EXPECT_EQ(store->GetInt("StagePoint1"), 50);
  }
  // With the lock gone, one commit writes both pending keys and reports it; the other has nothing
  // to add, so the two calls bring the total to 2 lines.
  store->CommitFrame();
  store->CommitFrame();
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_NE(log.lines[1].find("written again"), std::string::npos) << log.lines[1];
  // The main file alone holds the keys: the Save() asked for under the lock has happened.
  const std::string copy = dir.File("copy.db");
  fs::copy_file(path, copy);
  const auto reader = SettingsStore::OpenFile(copy, log.Sink());
  EXPECT_EQ(reader->GetInt("StagePoint1"), 50);
  EXPECT_EQ(reader->GetInt("StagePoint2"), 100);
  EXPECT_EQ(log.lines.size(), 2u);
}

TEST(SettingsStoreTest, TheLastCommitWaitsForTheLockButNotForever) {
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  ErrorLog log;
  auto store = SettingsStore::OpenFile(path, log.Sink());
  LockHolder other(path);
  store->SetInt("StageSwich2", 1);
  store->SetInt("AgreeSceneCheck", 1);
  // The lock outlasts the 50 ms, so the pending keys come back, sorted by name and not in the
  // order they were set.
  EXPECT_EQ(store->FinalCommit(std::chrono::milliseconds(50)),
            (std::vector<std::string>{"AgreeSceneCheck", "StageSwich2"}));
  ASSERT_EQ(log.lines.size(), 2u);  // the commit failing, then the keys left
  EXPECT_NE(log.lines[1].find("AgreeSceneCheck, StageSwich2"), std::string::npos) << log.lines[1];

  // The main thread does not touch the lock holder's connection until join, so only one thread at
  // a time uses it.
  std::thread release([&other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    other.Release();
  });
  // Long enough for a loaded machine to run the release; the wait ends as soon as it comes.
  EXPECT_TRUE(store->FinalCommit(std::chrono::seconds(60)).empty());
  // The thread refers to the lock holder, so it must have ended before that object is destroyed.
  release.join();
  ASSERT_EQ(log.lines.size(), 3u);
  EXPECT_NE(log.lines[2].find("written again"), std::string::npos) << log.lines[2];
  store.reset();
  EXPECT_EQ(SettingsStore::OpenFile(path, nullptr)->GetInt("StageSwich2"), 1);
}

TEST(SettingsStoreTest, AStoreTakenAwayDuringTheRunIsWrittenAgainAtItsPath) {
  struct Case {
    const char* name;
    // Runs while the store still has the file open, and by then the first two keys are committed.
    std::function<void(const std::string& path)> takeAway;
    bool renamed;  // the store still lives under path + ".old"
  };
  const Case cases[] = {
      {"removed with its log and index",
       [](const std::string& path) {
         for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix);
       },
       false},
      {"renamed alone", [](const std::string& path) { fs::rename(path, path + ".old"); }, true},
      {"renamed with its log and index",
       [](const std::string& path) {
         for (const char* suffix : {"", "-wal", "-shm"})
           fs::rename(path + suffix, path + ".old" + suffix);
       },
       true},
      {"its folder removed",
       [](const std::string& path) { fs::remove_all(fs::path(path).parent_path()); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // The extra folder lets one case remove the store's parent folder while the TempDir itself
    // stays.
    const std::string path = dir.File("data/prefs.db");
    ErrorLog log;
    auto store = SettingsStore::OpenFile(path, log.Sink());
    store->SetInt("AgreeSceneCheck", 1);
    store->SetInt("StagePoint1", 150);
    store->CommitFrame();
    c.takeAway(path);
    store->SetInt("StageSwich2", 1);
    store->CommitFrame();
    store->SetInt("StagePoint2", 100);
    store->CommitFrame();
    EXPECT_TRUE(store->FinalCommit(std::chrono::milliseconds(0)).empty());
    store.reset();
    // One line covers the whole event, although two commits and a FinalCommit follow the loss.
    ASSERT_EQ(log.lines.size(), 1u) << ::testing::PrintToString(log.lines);
    EXPECT_NE(log.lines[0].find("\"" + path + "\""), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("every key"), std::string::npos) << log.lines[0];

    ErrorLog reopenLog;
    const auto reopened = SettingsStore::OpenFile(path, reopenLog.Sink());
    // The first two keys were written to the file that is now gone, so the new one must be filled
    // with all the store holds, not just with the keys set since.
    const std::vector<std::pair<std::string, int>> all = {
        {"AgreeSceneCheck", 1}, {"StagePoint1", 150}, {"StagePoint2", 100}, {"StageSwich2", 1}};
    EXPECT_EQ(reopened->All(), all);
    EXPECT_TRUE(reopenLog.lines.empty()) << ::testing::PrintToString(reopenLog.lines);
    if (c.renamed) {
      // The renamed file keeps what the store held when it was renamed.
      const auto old = SettingsStore::OpenFile(path + ".old", nullptr);
      const std::vector<std::pair<std::string, int>> before = {{"AgreeSceneCheck", 1},
                                                               {"StagePoint1", 150}};
      // "StageSwich2" and "StagePoint2" must be absent here: after the rename, nothing more may go
      // to the file under its new name.
      EXPECT_EQ(old->All(), before);
    }
  }
}

TEST(SettingsStoreTest, AStoreThatCannotBeWrittenAgainNamesEveryKeyAtTheEnd) {
  TempDir dir;
  const std::string path = dir.File("prefs.db");
  ErrorLog log;
  auto store = SettingsStore::OpenFile(path, log.Sink());
  store->SetInt("AgreeSceneCheck", 1);
  store->CommitFrame();
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix);
  fs::create_directory(path);  // nothing can be written there now
  store->SetInt("StageSwich2", 1);
  store->CommitFrame();
  store->CommitFrame();
  // "AgreeSceneCheck" had been committed, but its file is gone, so it counts as unsaved again and
  // is named with the new key.
  EXPECT_EQ(store->FinalCommit(std::chrono::milliseconds(0)),
            (std::vector<std::string>{"AgreeSceneCheck", "StageSwich2"}));
  // The first line comes from the commit that fails, the second names the keys at the end; the
  // repeated commit adds none.
  ASSERT_EQ(log.lines.size(), 2u) << ::testing::PrintToString(log.lines);
  EXPECT_NE(log.lines[0].find("\"" + path + "\""), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[1].find("AgreeSceneCheck, StageSwich2"), std::string::npos) << log.lines[1];
  // The folder in the way is neither moved aside nor replaced.
  EXPECT_TRUE(fs::is_directory(path));
}

// Child process: opens store after store, each with a live log beside it, and never ends.
[[noreturn]] void OpenStoresForever(const std::vector<std::string>& paths, const std::string& tmp) {
  // Set in the child alone and before the first open, so that temporary files go to the folder the
  // parent looks into.
  setenv("TMPDIR", tmp.c_str(), 1);
  for (const std::string& path : paths) SettingsStore::OpenFile(path, nullptr).reset();
  // Waiting here keeps the process alive until the signal, even when it has opened all the stores
  // before the delay is over.
  for (;;) pause();
}

TEST(SettingsStoreTest, AKillWhileOpeningLeavesNoCopyOfTheStore) {
  TempDir dir;
  // A second folder used for nothing else, so that anything found in it after the kill is a
  // leftover.
  TempDir tmp;
  const std::string model = dir.File("model.db");
  WriteDatabaseWithLiveLog(
      model, std::string(kPrefs) +
                 "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n "
                 "WHERE i < 999) INSERT INTO prefs SELECT 'StagePoint' || i, i FROM n");
  // Different delays land the kill at different points of opening.
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::string> paths;
    for (int i = 0; i < 40; ++i) {
      const std::string path = dir.File(std::to_string(round) + "_" + std::to_string(i) + ".db");
      // The three files are copied together: without its log the copy would lack the rows and
      // would not look like the store of a killed run.
      for (const char* suffix : {"", "-wal", "-shm"}) fs::copy_file(model + suffix, path + suffix);
      paths.push_back(path);
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) OpenStoresForever(paths, tmp.File(""));
    // The delay grows from 1000 microseconds in round 0 to 1000 + 11 * 1700 = 19700 in round 11.
    usleep(1000 + round * 1700);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(fs::is_empty(tmp.File(""))) << "a copy was left in the temporary folder";
  }
}

// A path as the store must leave it: its kind, bytes and modification time.
struct Snapshot {
  explicit Snapshot(const std::string& path) {
    struct stat st {};
    // lstat looks at a link itself, not at its target. A path that does not exist keeps the zero
    // values, so missing before and missing after compare as equal.
    if (lstat(path.c_str(), &st) != 0) return;
    mode = st.st_mode;
    mtime = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    // Only regular files are read: opening a FIFO would wait for a writer, and a device has no
    // content to compare.
    if (S_ISREG(st.st_mode)) bytes = ReadBytes(path);
  }
  // Compares mode, time and bytes. The access time is left out, so reading the file is allowed but
  // rewriting the same bytes shows as a new modification time.
  bool operator==(const Snapshot&) const = default;
  mode_t mode = 0;
  long long mtime = 0;
  std::string bytes;
};

void MakeSocket(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path has a fixed size and must also hold the closing zero, so the length has to be smaller
  // than the array.
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  // The socket's file stays in the folder after the descriptor is closed, and that file is what
  // the test needs.
  close(fd);
}

TEST(SettingsStoreTest, APathThatIsNotAStoreOfTheGameIsRefusedAndLeftAsItWas) {
  using Origin = SettingsStore::Origin;
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
    Origin origin;
    const char* why;
    bool readByItsProgram = false;  // another connection reads it meanwhile
  };
  const auto bytes = [](std::string text) {
    return [text](const std::string& path) { WriteBytes(path, text); };
  };
  const auto plain = [](std::string sql) {
    return [sql](const std::string& path) { WriteDatabase(path, sql); };
  };
  // The origin decides little here: a FIFO or device is refused at the default place too, where a
  // damaged regular file would be moved aside. For a named path, other people's files are refused
  // as well, including text and databases of another shape.
  const Case cases[] = {
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
       Origin::kNamed, "it is a FIFO"},
      {"a FIFO at the default place",
       [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, Origin::kDefault,
       "it is a FIFO"},
      // The device itself is never renamed, whatever the link in front of it.
      {"a link to /dev/null at the default place",
       [](const std::string& p) { fs::create_symlink("/dev/null", p); }, Origin::kDefault,
       "it is a character device"},
      {"a folder", [](const std::string& p) { fs::create_directory(p); }, Origin::kNamed,
       "it is a folder"},
      {"a socket", MakeSocket, Origin::kNamed, "it is a socket"},
      {"a text file", bytes("StagePoint1=150\n"), Origin::kNamed, "not an SQLite database"},
      {"a database header over garbage",
       bytes(std::string("SQLite format 3\0", 16) + std::string(4000, '\x5a')), Origin::kNamed,
       "not a store of this game"},
      {"another program's database", plain("CREATE TABLE scores(player TEXT, points INTEGER)"),
       Origin::kNamed, "no prefs table"},
      {"another program's database with a live log",
       [](const std::string& p) {
         WriteDatabaseWithLiveLog(p,
                                  "CREATE TABLE scores(player TEXT, points INTEGER);"
                                  "INSERT INTO scores VALUES('me', 5)");
       },
       Origin::kNamed, "no prefs table"},
      {"another program's database with a live log, while it reads",
       [](const std::string& p) {
         WriteDatabaseWithLiveLog(p,
                                  "CREATE TABLE scores(player TEXT, points INTEGER);"
                                  "INSERT INTO scores VALUES('me', 5)");
       },
       Origin::kNamed, "no prefs table", true},
      {"a prefs table of another shape",
       plain("CREATE TABLE prefs(name TEXT PRIMARY KEY, amount INTEGER NOT NULL)"), Origin::kNamed,
       "another shape"},
      {"empty beside a live log",
       [](const std::string& p) {
         WriteDatabaseWithLiveLog(p, kPrefs);
         WriteBytes(p, "");
       },
       Origin::kNamed, "empty beside a write-ahead log"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    c.make(path);
    sqlite3* reader = nullptr;
    if (c.readByItsProgram) {
      // The SELECT inside an open transaction makes this connection hold a read on the database
      // for the whole test. In the other cases the pointer stays null, which sqlite3_close
      // accepts.
      ASSERT_EQ(sqlite3_open(path.c_str(), &reader), SQLITE_OK);
      ASSERT_EQ(
          sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM scores", nullptr, nullptr, nullptr),
          SQLITE_OK);
    }
    std::vector<Snapshot> before;
    // Taken after the reader has started, because its own opening may touch the log's index.
    for (const char* suffix : {"", "-wal", "-shm"}) before.emplace_back(path + suffix);

    ErrorLog log;
    std::string refusal;
    EXPECT_EQ(SettingsStore::OpenFile(path, log.Sink(), c.origin, &refusal).get(), nullptr);
    EXPECT_NE(refusal.find("\"" + path + "\""), std::string::npos) << refusal;
    EXPECT_NE(refusal.find(c.why), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("name another file with --store or move this one away"),
              std::string::npos)
        << refusal;
    // A refusal goes back through the string alone; the logger must hear nothing.
    EXPECT_TRUE(log.lines.empty()) << ::testing::PrintToString(log.lines);
    for (size_t i = 0; i < before.size(); ++i) {
      EXPECT_TRUE(Snapshot(path + std::vector<std::string>{"", "-wal", "-shm"}[i]) == before[i])
          << "file " << i << " changed";
    }
    // symlink_status does not follow links, so even a link moved aside that points nowhere would
    // be noticed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(path + ".corrupt-1")));
    sqlite3_close(reader);
  }
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// The game's own store with its table intact and a page of rows overwritten.
void WriteDamagedStore(const std::string& path) {
  WriteDatabase(path, std::string(kPrefs) +
                          "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i "
                          "< 399) INSERT INTO prefs SELECT 'StagePoint' || i, i FROM n");
  // The cell pointers of the third page: SQLite's check reports it, over two lines.
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  // The third page starts at 2 * 4096 = 8192, and 8 bytes of header are skipped. The first page,
  // with the table's definition, stays whole, so the file can still be recognized as the game's.
  file.seekp(2 * 4096 + 8);
  file << std::string(64, '\xff');
}

TEST(SettingsStoreTest, ANamedFileIsTakenOnlyWhenItIsTheGamesOwn) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
    bool movedAside;
  };
  // None of these belongs to another program: the damaged file has the game's table, and the other
  // two hold no tables at all. So a named path is taken here, where a foreign file would be
  // refused.
  const Case cases[] = {
      {"the game's store with a bad page", WriteDamagedStore, true},
      {"an empty file", [](const std::string& p) { WriteBytes(p, ""); }, false},
      {"an empty database", [](const std::string& p) { WriteDatabase(p, "PRAGMA user_version=0"); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    c.make(path);
    const std::string original = ReadBytes(path);
    ErrorLog log;
    std::string refusal;
    const auto store =
        SettingsStore::OpenFile(path, log.Sink(), SettingsStore::Origin::kNamed, &refusal);
    // Must stop the test on failure, as the store is dereferenced below.
    ASSERT_NE(store, nullptr) << refusal;
    if (c.movedAside) {
      ExpectMovedAside(path, original, path + ".corrupt-1", *store, log);
    } else {
      EXPECT_TRUE(log.lines.empty()) << ::testing::PrintToString(log.lines);
      EXPECT_EQ(store->path(), path);
      store->SetInt("StagePoint1", 150);
      store->CommitFrame();
      EXPECT_EQ(SettingsStore::OpenFile(path, nullptr)->GetInt("StagePoint1"), 150);
    }
  }
}

// The cast matters where char is signed: byte 0xC3 would be -61, below 0x20, and text in UTF-8
// would count as control characters.
bool OneLine(const std::string& line) {
  return std::none_of(line.begin(), line.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7f'; });
}

TEST(SettingsStoreTest, BytesFromOutsideAreEscapedAndEachLineStaysOneLine) {
  TempDir dir;
  // A line break and an escape sequence in the file name itself; the next string is how the name
  // must appear, with each such byte as \x and two hex digits.
  const std::string name = "bad\nname\x1b[31m.db";
  const std::string shown = "bad\\x0aname\\x1b[31m.db";
  ErrorLog log;
  {
    const std::string path = dir.File(name);
    WriteDatabase(path, std::string(kPrefs) +
                            "INSERT INTO prefs VALUES('StagePoint1', 150), "
                            "('Stage' || char(10) || 'Point2', 'ma' || char(27) || 'ny')");
    const auto store = SettingsStore::OpenFile(path, log.Sink());
    // Declared after the store and so destroyed before it. The FinalCommit below fails under the
    // lock; the store's own end then finds the lock free, writes the key and logs "written again".
    LockHolder other(path);
    store->SetInt("Stage\nSwich2", 1);
    store->FinalCommit(std::chrono::milliseconds(0));
  }
  {
    std::string refusal;
    WriteBytes(dir.File("text" + name), "StagePoint1=150\n");
    EXPECT_EQ(SettingsStore::OpenFile(dir.File("text" + name), nullptr,
                                      SettingsStore::Origin::kNamed, &refusal),
              nullptr);
    // The refusal does not pass through the logger, so it is added by hand to go through the same
    // checks in its place in the order.
    log.lines.push_back(refusal);
  }
  WriteDamagedStore(dir.File("damaged" + name));
  SettingsStore::OpenFile(dir.File("damaged" + name), log.Sink()).reset();

  // One part for each line, in the order the steps above produce them.
  const std::vector<std::string> parts = {
      "\"Stage\\x0aPoint2\": its value 'ma\\x1bny'",  // the skipped row
      "could not write",                              // the lock
      "Stage\\x0aSwich2",                             // the key left unsaved
      "written again",                                // the lock given up
      "text" + shown,                                 // the refusal
      "integrity check: ",                            // the report moved aside
  };
  ASSERT_EQ(log.lines.size(), parts.size()) << ::testing::PrintToString(log.lines);
  for (size_t i = 0; i < parts.size(); ++i) {
    EXPECT_TRUE(OneLine(log.lines[i])) << log.lines[i];
    EXPECT_NE(log.lines[i].find(parts[i]), std::string::npos) << log.lines[i];
    // Matching from the shown name to the closing quote works for the plain path and for the names
    // that begin with "text" or "damaged".
    EXPECT_NE(log.lines[i].find(shown + "\""), std::string::npos) << log.lines[i];
  }
  // SQLite's report runs over lines; its line breaks are shown, not written.
  EXPECT_NE(log.lines.back().find("\\x0a"), std::string::npos) << log.lines.back();
}

}  // namespace
}  // namespace engine
