#pragma once
// The persistent store of 32-bit integers keyed by text. Every key lives in memory; changed keys
// reach SQLite once per frame in a single transaction. Used from the main thread only.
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

  static std::unique_ptr<SettingsStore> InMemory();
  // Opens (or creates) the store at path, creating missing parent folders. A file that holds no
  // usable store is moved aside to "<path>.corrupt-<N>" (never deleted), one error line is
  // logged, and an empty store starts at path. When no file can be used at all, the store lives
  // in memory only and an error line is logged.
  static std::unique_ptr<SettingsStore> OpenFile(const std::string& path, Logger logError);

  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;
  ~SettingsStore();  // commits what is pending

  int GetInt(std::string_view key, int defaultValue = 0) const;
  bool HasKey(std::string_view key) const;
  void SetInt(std::string_view key, int value);  // to memory at once, written at CommitFrame
  // End of frame: one transaction writing every changed key; nothing happens when none changed.
  // A failed commit is logged and retried at the next one.
  void CommitFrame();
  void Save();                                           // commits now and syncs the file to disk
  std::vector<std::pair<std::string, int>> All() const;  // sorted by key
  const std::string& path() const { return path_; }      // "" for a store in memory

 private:
  struct Entry {
    int value;
    bool dirty;
  };
  using Values = std::map<std::string, Entry, std::less<>>;

  SettingsStore() = default;
  void LogError(const std::string& line) const;

  std::string path_;
  Logger logError_;
  Values values_;
  std::vector<Values::iterator> dirty_;  // keys are never erased, so these stay valid
  bool commitFailing_ = false;           // log a failing commit once, not every frame
  bool folderSynced_ = false;

  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
};

}  // namespace engine
