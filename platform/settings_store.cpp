#include "platform/settings_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <strings.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <system_error>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Long enough to ride out another connection's commit, short enough not to stall a frame for long.
constexpr int kBusyTimeoutMs = 250;
// Files SQLite keeps beside the store; they travel with it when it is moved aside.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

struct CloseDb {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStatement {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using DbPtr = std::unique_ptr<sqlite3, CloseDb>;
using StatementPtr = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Whose fault a failed open is: the file's content (it is moved aside) or its surroundings
// (locked by another process, full disk, no permission: the file stays for the next start).
enum class Fault { kNone, kContent, kSurroundings };

struct Attempt {
  Fault fault = Fault::kNone;
  std::string reason;
  DbPtr db;  // declared before the statements, so it is closed after them
  StatementPtr begin, upsert, commit, rollback;
  std::vector<std::pair<std::string, int>> rows;
};

Attempt Failed(Fault fault, std::string reason) {
  Attempt attempt;
  attempt.fault = fault;
  attempt.reason = std::move(reason);
  return attempt;
}

Fault FaultOf(int rc) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
      return Fault::kContent;
    default:
      return Fault::kSurroundings;
  }
}

std::string ErrorText(sqlite3* db, int rc) {
  return db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

bool EqualsNoCase(const std::string& a, const char* b) {
  return strcasecmp(a.c_str(), b) == 0;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
  const unsigned char* text = sqlite3_column_text(stmt, column);
  if (text == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
}

// Runs sql and hands each row to onRow; returns SQLITE_DONE on success.
template <class OnRow>
int Query(sqlite3* db, const char* sql, OnRow&& onRow) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  const StatementPtr stmt(raw);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) onRow(raw);
  return rc;
}

int Prepare(sqlite3* db, const char* sql, StatementPtr* out) {
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  out->reset(raw);
  return rc;
}

// SQLite takes some short files for empty databases and would write over them.
bool HasForeignHeader(const std::string& path) {
  static constexpr char kMagic[] = "SQLite format 3";  // with its terminating zero: 16 bytes
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;  // missing, or unreadable: SQLite reports that
  char header[sizeof kMagic] = {};
  in.read(header, sizeof header);
  const std::streamsize got = in.gcount();
  return got > 0 && (got < static_cast<std::streamsize>(sizeof header) ||
                     std::memcmp(header, kMagic, sizeof header) != 0);
}

Attempt TryOpen(const std::string& path) {
  if (HasForeignHeader(path)) return Failed(Fault::kContent, "it is not an SQLite database");
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  DbPtr db(raw);
  if (rc != SQLITE_OK) return Failed(FaultOf(rc), ErrorText(raw, rc));
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);

  // Only read until the file is known to be a store, so a foreign file is moved aside unchanged.
  std::string check;
  rc = Query(raw, "PRAGMA quick_check", [&](sqlite3_stmt* s) {
    if (check.empty()) check = ColumnText(s, 0);
  });
  if (rc != SQLITE_DONE) return Failed(FaultOf(rc), ErrorText(raw, rc));
  if (check != "ok") return Failed(Fault::kContent, "integrity check: " + check);

  int columns = 0;
  bool keyFits = false;
  bool valueFits = false;
  rc = Query(raw, "PRAGMA table_info(prefs)", [&](sqlite3_stmt* s) {
    ++columns;
    const std::string name = ColumnText(s, 1);
    const std::string type = ColumnText(s, 2);
    const bool notNull = sqlite3_column_int(s, 3) != 0;
    const int primaryKeyPart = sqlite3_column_int(s, 5);
    if (EqualsNoCase(name, "key")) keyFits = EqualsNoCase(type, "TEXT") && primaryKeyPart == 1;
    if (EqualsNoCase(name, "value"))
      valueFits = EqualsNoCase(type, "INTEGER") && notNull && primaryKeyPart == 0;
  });
  if (rc != SQLITE_DONE) return Failed(FaultOf(rc), ErrorText(raw, rc));

  Attempt opened;
  bool createTable = false;
  if (columns == 0) {
    int objects = 0;
    rc = Query(raw, "SELECT count(*) FROM sqlite_master",
               [&](sqlite3_stmt* s) { objects = sqlite3_column_int(s, 0); });
    if (rc != SQLITE_DONE) return Failed(FaultOf(rc), ErrorText(raw, rc));
    // Some other program's database: not ours to add a table to.
    if (objects != 0) return Failed(Fault::kContent, "it has no prefs table");
    createTable = true;
  } else if (columns != 2 || !keyFits || !valueFits) {
    return Failed(Fault::kContent, "its prefs table has another shape");
  } else {
    bool rowsFit = true;
    rc = Query(raw, "SELECT key, value FROM prefs", [&](sqlite3_stmt* s) {
      // Ask the types before reading, as reading may convert.
      const bool fits =
          sqlite3_column_type(s, 0) == SQLITE_TEXT && sqlite3_column_type(s, 1) == SQLITE_INTEGER;
      const sqlite3_int64 value = fits ? sqlite3_column_int64(s, 1) : 0;
      if (!fits || value < std::numeric_limits<int>::min() ||
          value > std::numeric_limits<int>::max()) {
        rowsFit = false;
        return;
      }
      opened.rows.emplace_back(ColumnText(s, 0), static_cast<int>(value));
    });
    if (rc != SQLITE_DONE) return Failed(FaultOf(rc), ErrorText(raw, rc));
    if (!rowsFit)
      return Failed(Fault::kContent, "its prefs table holds a value that is not a 32-bit integer");
  }

  // From here on the file is ours and may be written.
  std::string mode;
  rc = Query(raw, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt* s) { mode = ColumnText(s, 0); });
  if (rc != SQLITE_DONE) return Failed(FaultOf(rc), ErrorText(raw, rc));
  if (!EqualsNoCase(mode, "wal"))
    return Failed(Fault::kSurroundings, "write-ahead logging is not available for it");
  if (sqlite3_db_readonly(raw, "main") == 1) return Failed(Fault::kSurroundings, "it is read-only");
  // Frame commits need not wait for the disk; Save() syncs.
  rc = sqlite3_exec(raw, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK && createTable) {
    rc = sqlite3_exec(
        raw, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)",
        nullptr, nullptr, nullptr);
  }
  if (rc == SQLITE_OK) rc = Prepare(raw, "BEGIN IMMEDIATE", &opened.begin);
  if (rc == SQLITE_OK) {
    rc = Prepare(raw,
                 "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                 "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                 &opened.upsert);
  }
  if (rc == SQLITE_OK) rc = Prepare(raw, "COMMIT", &opened.commit);
  if (rc == SQLITE_OK) rc = Prepare(raw, "ROLLBACK", &opened.rollback);
  if (rc != SQLITE_OK) return Failed(FaultOf(rc), ErrorText(raw, rc));
  opened.db = std::move(db);
  return opened;
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

std::string UnusedAsideName(const std::string& path) {
  for (int n = 1;; ++n) {
    const std::string candidate = path + ".corrupt-" + std::to_string(n);
    bool used = Exists(candidate);
    for (const char* suffix : kCompanionSuffixes) used = used || Exists(candidate + suffix);
    if (!used) return candidate;
  }
}

// Makes a newly created file's name itself survive a power cut, not only its content.
void SyncFolderOf(const std::string& path) {
  fs::path folder = fs::path(path).parent_path();
  if (folder.empty()) folder = ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Steps a prepared statement once and makes it ready for the next use.
bool Run(sqlite3_stmt* stmt, std::string* error) {
  const int rc = sqlite3_step(stmt);
  if (rc != SQLITE_DONE && error->empty()) *error = sqlite3_errmsg(sqlite3_db_handle(stmt));
  sqlite3_reset(stmt);
  return rc == SQLITE_DONE;
}

}  // namespace

std::unique_ptr<SettingsStore> SettingsStore::InMemory() {
  return std::unique_ptr<SettingsStore>(new SettingsStore());
}

std::unique_ptr<SettingsStore> SettingsStore::OpenFile(const std::string& path, Logger logError) {
  std::unique_ptr<SettingsStore> store(new SettingsStore());
  store->logError_ = std::move(logError);
  const std::string keptInMemory = "; settings are kept in memory only";

  std::error_code ec;
  const fs::path folder = fs::path(path).parent_path();
  if (!folder.empty()) fs::create_directories(folder, ec);  // a failure shows when opening

  Attempt attempt = TryOpen(path);
  if (attempt.fault == Fault::kContent) {
    const std::string aside = UnusedAsideName(path);
    fs::rename(path, aside, ec);
    if (ec) {
      store->LogError("SettingsStore: \"" + path + "\" is not a usable store (" + attempt.reason +
                      ") and could not be moved to \"" + aside + "\" (" + ec.message() + ")" +
                      keptInMemory);
      return store;
    }
    for (const char* suffix : kCompanionSuffixes) {
      if (Exists(path + suffix)) fs::rename(path + suffix, aside + suffix, ec);
    }
    store->LogError("SettingsStore: \"" + path + "\" is not a usable store (" + attempt.reason +
                    "); moved it to \"" + aside + "\" and started an empty store");
    attempt = TryOpen(path);
  }
  if (attempt.fault != Fault::kNone) {
    store->LogError("SettingsStore: cannot use \"" + path + "\" (" + attempt.reason + ")" +
                    keptInMemory);
    return store;
  }

  store->path_ = path;
  for (auto& [key, value] : attempt.rows)
    store->values_.emplace(std::move(key), Entry{value, false});
  store->begin_ = attempt.begin.release();
  store->upsert_ = attempt.upsert.release();
  store->commit_ = attempt.commit.release();
  store->rollback_ = attempt.rollback.release();
  store->db_ = attempt.db.release();
  return store;
}

SettingsStore::~SettingsStore() {
  CommitFrame();
  for (sqlite3_stmt* stmt : {begin_, upsert_, commit_, rollback_}) sqlite3_finalize(stmt);
  sqlite3_close_v2(db_);
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
  const auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second.value;
}

bool SettingsStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void SettingsStore::SetInt(std::string_view key, int value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    it = values_.emplace(std::string(key), Entry{value, false}).first;
  } else if (it->second.value == value) {
    return;  // already stored or already waiting for the commit
  } else {
    it->second.value = value;
  }
  if (!it->second.dirty) {
    it->second.dirty = true;
    dirty_.push_back(it);
  }
}

void SettingsStore::CommitFrame() {
  if (dirty_.empty()) return;
  if (db_ != nullptr) {
    std::string error;
    bool ok = Run(begin_, &error);
    for (size_t i = 0; ok && i < dirty_.size(); ++i) {
      const std::string& key = dirty_[i]->first;
      // Keys are never erased, so the bound text outlives the statement's use of it.
      sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      sqlite3_bind_int(upsert_, 2, dirty_[i]->second.value);
      ok = Run(upsert_, &error);
    }
    if (ok) ok = Run(commit_, &error);
    if (!ok) {
      if (sqlite3_get_autocommit(db_) == 0) Run(rollback_, &error);
      // The keys stay dirty and go with the next commit.
      if (!commitFailing_) {
        LogError("SettingsStore: could not write to \"" + path_ + "\" (" + error +
                 "); will try again");
      }
      commitFailing_ = true;
      return;
    }
    commitFailing_ = false;
  }
  for (const auto& it : dirty_) it->second.dirty = false;
  dirty_.clear();
}

void SettingsStore::Save() {
  CommitFrame();
  if (db_ == nullptr) return;
  // A full checkpoint syncs the log, copies it into the file and syncs the file.
  const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    LogError("SettingsStore: could not sync \"" + path_ + "\" to disk (" + sqlite3_errmsg(db_) +
             ")");
    return;
  }
  if (!folderSynced_) {
    SyncFolderOf(path_);
    folderSynced_ = true;
  }
}

std::vector<std::pair<std::string, int>> SettingsStore::All() const {
  std::vector<std::pair<std::string, int>> all;
  all.reserve(values_.size());
  for (const auto& [key, entry] : values_) all.emplace_back(key, entry.value);
  return all;
}

void SettingsStore::LogError(const std::string& line) const {
  if (logError_) logError_(line);
}

}  // namespace engine
