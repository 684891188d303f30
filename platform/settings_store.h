#pragma once
// The persistent store of 32-bit integers keyed by text. Every key lives in memory; changed keys
// reach SQLite once per frame in a single transaction. Used from the main thread only.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SettingsStore {
 public:
  using Logger = std::function<void(const std::string& errorLine)>;  // error-level log sink

  // Where a store's path came from: the game's own place for it, or a file the player named.
  enum class Origin { kDefault, kNamed };

  static std::unique_ptr<SettingsStore> InMemory();
  // Opens (or creates) the store at path, creating missing parent folders. A row whose value is
  // not a 32-bit integer is skipped with an error line naming its key. A path that is not a
  // regular file (a FIFO, a device, a socket, a folder), or a file the player named that is not a
  // store of this game (not an SQLite database, or one without the game's table), is refused:
  // nothing is changed, the result is null and *refusal says why and how to start afresh. A
  // symbolic link is followed: the checks are made on the file it names. The game's own file that
  // cannot be read as a store (any file at the default place, or a database with the game's
  // table) is moved, with its -wal and -shm, unchanged to "<path>.corrupt-<N>" (never deleted),
  // one error line is logged, and an empty store starts at path. A file that can be read but not
  // written is read, and the store runs on its values in memory with an error line.
  static std::unique_ptr<SettingsStore> OpenFile(const std::string& path, Logger logError,
                                                 Origin origin = Origin::kDefault,
                                                 std::string* refusal = nullptr);

  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;
  ~SettingsStore();  // commits what is pending, without waiting

  int GetInt(std::string_view key, int defaultValue = 0) const;
  bool HasKey(std::string_view key) const;
  void SetInt(std::string_view key, int value);  // to memory at once, written at CommitFrame
  // End of frame: one transaction writing every changed key; nothing happens when none changed.
  // It never waits on another connection's lock: a failed commit is tried again at the next one.
  // A problem is logged once when it starts and once when it clears. When the path no longer
  // names the file opened (it was removed or renamed), every key is written to a store at the
  // path again, with an error line.
  void CommitFrame();
  void Save();  // commits now and syncs the file to disk, or goes on trying at each commit
  // The last commit before the process ends: waits up to `wait` for another connection's lock.
  // Returns the keys still unsaved then (sorted), which are also named on an error line. A store
  // that was to live in a file but runs in memory counts every changed key as unsaved.
  std::vector<std::string> FinalCommit(std::chrono::milliseconds wait);
  std::vector<std::pair<std::string, int>> All() const;  // sorted by key
  const std::string& path() const { return path_; }      // "" for a store in memory

 private:
  struct Entry {
    int value;
    bool dirty;
  };
  using Values = std::map<std::string, Entry, std::less<>>;

  // Which file a path names; unknown when nothing is there.
  struct FileId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool known = false;
    bool operator==(const FileId&) const = default;
  };

  SettingsStore() = default;
  static FileId IdOf(const std::string& path);
  void Attach(sqlite3* db, sqlite3_stmt* begin, sqlite3_stmt* upsert, sqlite3_stmt* commit,
              sqlite3_stmt* rollback);
  void Close();
  bool StillAtPath() const;
  bool Reopen(std::string* error);
  std::string Quoted() const;
  void LogError(const std::string& line) const;
  bool WriteDirty(std::string* error);
  bool Sync(std::string* error);
  void MarkClean();
  void Failing(const std::string& line);
  void Recovered();
  static int OnBusy(void* self, int attempts);

  std::string path_;
  std::string file_;  // the file asked for, kept even when the store runs in memory
  Logger logError_;
  Values values_;
  std::vector<Values::iterator> dirty_;  // keys are never erased, so these stay valid
  bool failing_ = false;                 // a problem was logged and has not cleared yet
  bool syncPending_ = false;             // Save() asked for a sync that has not happened yet
  bool folderSynced_ = false;
  bool lost_ = false;  // the file was taken away and no store could be written at path again yet
  FileId opened_;      // the file the connection writes, its log and the log's index
  FileId openedLog_;
  FileId openedIndex_;
  // Until then a busy database is waited for; in the past during frames, so they never wait.
  std::chrono::steady_clock::time_point busyDeadline_{};

  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
};

}  // namespace engine
