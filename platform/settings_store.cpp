#include "platform/settings_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <system_error>
#include <thread>

namespace engine {
namespace {

namespace fs = std::filesystem;

// At start-up only: long enough to ride out another connection's commit. Frames never wait.
constexpr int kOpenBusyTimeoutMs = 250;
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

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

bool NonEmpty(const std::string& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  return !ec && size > 0;
}

// A file URI for path, so that the probe can ask for read-only access without locks.
std::string FileUri(const std::string& path) {
  std::error_code ec;
  fs::path full = fs::absolute(path, ec);
  if (ec) full = path;
  std::string uri = "file://";
  for (const char c : full.string()) {
    if (c == '%' || c == '?' || c == '#') {
      static constexpr char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[(static_cast<unsigned char>(c) >> 4) & 0xf];
      uri += kHex[static_cast<unsigned char>(c) & 0xf];
    } else {
      uri += c;
    }
  }
  return uri;
}

// How a value that does not fit is shown on the line that skips its row.
std::string Describe(sqlite3_stmt* stmt, int column) {
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
      return "NULL";
    case SQLITE_BLOB:
      return "a blob";
    case SQLITE_TEXT: {
      std::string text = ColumnText(stmt, column);
      if (text.size() > 40) text = text.substr(0, 40) + "...";
      return "'" + text + "'";
    }
    default:
      return ColumnText(stmt, column);
  }
}

// What a store file holds, read through one connection.
struct Contents {
  Fault fault = Fault::kNone;
  std::string reason;
  bool needsTable = false;  // an empty database: the table is made when it is first written
  bool unchecked = false;   // could not be looked at safely: the writer's own read decides
  std::vector<std::pair<std::string, int>> rows;
  std::vector<std::string> skipped;  // one line per row that was left out
};

Contents Failed(Fault fault, std::string reason) {
  Contents contents;
  contents.fault = fault;
  contents.reason = std::move(reason);
  return contents;
}

Contents Read(sqlite3* db) {
  std::string check;
  int rc = Query(db, "PRAGMA quick_check", [&](sqlite3_stmt* s) {
    if (check.empty()) check = ColumnText(s, 0);
  });
  if (rc != SQLITE_DONE) return Failed(FaultOf(rc), ErrorText(db, rc));
  if (check != "ok") return Failed(Fault::kContent, "integrity check: " + check);

  int columns = 0;
  bool keyFits = false;
  bool valueFits = false;
  rc = Query(db, "PRAGMA table_info(prefs)", [&](sqlite3_stmt* s) {
    ++columns;
    const std::string name = ColumnText(s, 1);
    const std::string type = ColumnText(s, 2);
    const bool notNull = sqlite3_column_int(s, 3) != 0;
    const int primaryKeyPart = sqlite3_column_int(s, 5);
    if (EqualsNoCase(name, "key")) keyFits = EqualsNoCase(type, "TEXT") && primaryKeyPart == 1;
    if (EqualsNoCase(name, "value"))
      valueFits = EqualsNoCase(type, "INTEGER") && notNull && primaryKeyPart == 0;
  });
  if (rc != SQLITE_DONE) return Failed(FaultOf(rc), ErrorText(db, rc));

  Contents contents;
  if (columns == 0) {
    int objects = 0;
    rc = Query(db, "SELECT count(*) FROM sqlite_master",
               [&](sqlite3_stmt* s) { objects = sqlite3_column_int(s, 0); });
    if (rc != SQLITE_DONE) return Failed(FaultOf(rc), ErrorText(db, rc));
    // Some other program's database: not ours to add a table to.
    if (objects != 0) return Failed(Fault::kContent, "it has no prefs table");
    contents.needsTable = true;
    return contents;
  }
  if (columns != 2 || !keyFits || !valueFits)
    return Failed(Fault::kContent, "its prefs table has another shape");

  rc = Query(db, "SELECT key, value FROM prefs", [&](sqlite3_stmt* s) {
    // Ask the types before reading, as reading may convert.
    const bool keyIsText = sqlite3_column_type(s, 0) == SQLITE_TEXT;
    const bool valueIsInteger = sqlite3_column_type(s, 1) == SQLITE_INTEGER;
    const sqlite3_int64 value = valueIsInteger ? sqlite3_column_int64(s, 1) : 0;
    if (keyIsText && valueIsInteger && value >= std::numeric_limits<int>::min() &&
        value <= std::numeric_limits<int>::max()) {
      contents.rows.emplace_back(ColumnText(s, 0), static_cast<int>(value));
      return;
    }
    std::string why = keyIsText ? "key \"" + ColumnText(s, 0) + "\"" : "key " + Describe(s, 0);
    why += keyIsText ? ": its value " + Describe(s, 1) + " is not a 32-bit integer"
                     : ": the key is not text";
    contents.skipped.push_back(std::move(why));
  });
  if (rc != SQLITE_DONE) return Failed(FaultOf(rc), ErrorText(db, rc));
  return contents;
}

Contents OpenAndRead(const std::string& uri) {
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  const DbPtr db(raw);
  if (rc != SQLITE_OK) return Failed(FaultOf(rc), ErrorText(raw, rc));
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, kOpenBusyTimeoutMs);
  return Read(raw);
}

// A live log is replayed into a private copy of the file, never into the file itself.
Contents ReadCopyWithLog(const std::string& path) {
  Contents unchecked;
  unchecked.unchecked = true;
  std::error_code ec;
  std::string scratch = (fs::temp_directory_path(ec) / "star-stages-probe.XXXXXX").string();
  if (ec || mkdtemp(scratch.data()) == nullptr) return unchecked;
  const std::string copy = scratch + "/store.db";
  fs::copy_file(path, copy, ec);
  if (!ec) fs::copy_file(path + "-wal", copy + "-wal", ec);
  Contents contents = ec ? unchecked : OpenAndRead(FileUri(copy));
  // A copy that cannot be opened says nothing about the file.
  if (contents.fault == Fault::kSurroundings) contents = unchecked;
  fs::remove_all(scratch, ec);
  return contents;
}

// Reads the file without changing it or the files beside it, so that a file found unusable is
// moved aside exactly as it was.
Contents Probe(const std::string& path, bool* exists) {
  *exists = Exists(path);
  if (!*exists) return {};
  const bool logBeside = NonEmpty(path + "-wal");
  std::ifstream in(path, std::ios::binary);
  if (!in) return Failed(Fault::kSurroundings, "it cannot be read");
  static constexpr char kMagic[] = "SQLite format 3";  // with its terminating zero: 16 bytes
  char header[100] = {};
  in.read(header, sizeof header);
  const std::streamsize got = in.gcount();
  if (got == 0) {
    // SQLite would take this for a new database and delete the log.
    if (logBeside) return Failed(Fault::kContent, "it is empty beside a write-ahead log");
    *exists = false;
    return {};
  }
  // SQLite takes some short files for empty databases and would write over them.
  if (got < static_cast<std::streamsize>(sizeof kMagic) ||
      std::memcmp(header, kMagic, sizeof kMagic) != 0) {
    return Failed(Fault::kContent, "it is not an SQLite database");
  }
  const bool walMode = got >= 20 && (header[18] == 2 || header[19] == 2);
  if (!walMode) return OpenAndRead(FileUri(path) + "?mode=ro");  // shared lock, no writes
  // Opened even read-only, SQLite would rebuild the log's index in the -shm file.
  if (logBeside) return ReadCopyWithLog(path);
  return OpenAndRead(FileUri(path) + "?immutable=1");  // no log to miss: the file alone
}

// The connection the store writes through, once the file is known to be a store.
struct Writer {
  Fault fault = Fault::kNone;
  std::string reason;
  DbPtr db;  // declared before the statements, so it is closed after them
  StatementPtr begin, upsert, commit, rollback;
  Contents contents;
};

Writer CannotWrite(Fault fault, std::string reason) {
  Writer writer;
  writer.fault = fault;
  writer.reason = std::move(reason);
  return writer;
}

Writer OpenWriter(const std::string& path) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  DbPtr db(raw);
  if (rc != SQLITE_OK) return CannotWrite(FaultOf(rc), ErrorText(raw, rc));
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, kOpenBusyTimeoutMs);
  if (sqlite3_db_readonly(raw, "main") == 1) return CannotWrite(Fault::kSurroundings, "read-only");

  std::string mode;
  rc = Query(raw, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt* s) { mode = ColumnText(s, 0); });
  if (rc != SQLITE_DONE) return CannotWrite(FaultOf(rc), ErrorText(raw, rc));
  if (!EqualsNoCase(mode, "wal"))
    return CannotWrite(Fault::kSurroundings, "write-ahead logging is not available for it");
  // Read again under this connection's locks: the probe's view may be a moment old.
  Writer writer;
  writer.contents = Read(raw);
  if (writer.contents.fault != Fault::kNone)
    return CannotWrite(Fault::kSurroundings, writer.contents.reason);
  // Frame commits need not wait for the disk; Save() syncs.
  rc = sqlite3_exec(raw, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK && writer.contents.needsTable) {
    rc = sqlite3_exec(
        raw, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)",
        nullptr, nullptr, nullptr);
  }
  if (rc == SQLITE_OK) rc = Prepare(raw, "BEGIN IMMEDIATE", &writer.begin);
  if (rc == SQLITE_OK) {
    rc = Prepare(raw,
                 "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                 "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                 &writer.upsert);
  }
  if (rc == SQLITE_OK) rc = Prepare(raw, "COMMIT", &writer.commit);
  if (rc == SQLITE_OK) rc = Prepare(raw, "ROLLBACK", &writer.rollback);
  if (rc != SQLITE_OK) return CannotWrite(FaultOf(rc), ErrorText(raw, rc));
  writer.db = std::move(db);
  return writer;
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
  store->file_ = path;
  const std::string quoted = "\"" + path + "\"";

  std::error_code ec;
  const fs::path folder = fs::path(path).parent_path();
  if (!folder.empty()) fs::create_directories(folder, ec);  // a failure shows when opening

  bool exists = false;
  Contents read = Probe(path, &exists);
  if (read.fault == Fault::kContent) {
    const std::string aside = UnusedAsideName(path);
    fs::rename(path, aside, ec);
    if (ec) {
      store->LogError("SettingsStore: " + quoted + " is not a usable store (" + read.reason +
                      ") and could not be moved to \"" + aside + "\" (" + ec.message() +
                      "); settings are kept in memory only, changes will not be kept");
      return store;
    }
    for (const char* suffix : kCompanionSuffixes) {
      if (Exists(path + suffix)) fs::rename(path + suffix, aside + suffix, ec);
    }
    store->LogError("SettingsStore: " + quoted + " is not a usable store (" + read.reason +
                    "); moved it to \"" + aside + "\" and started an empty store");
    read = {};
    exists = false;
  } else if (read.fault == Fault::kSurroundings) {
    store->LogError("SettingsStore: cannot read " + quoted + " (" + read.reason +
                    "); settings are kept in memory only, changes will not be kept");
    return store;
  }

  Writer writer = OpenWriter(path);
  if (writer.fault == Fault::kNone) read = std::move(writer.contents);
  for (const std::string& why : read.skipped)
    store->LogError("SettingsStore: " + quoted + ": skipped the row of " + why);
  for (auto& [key, value] : read.rows) store->values_.emplace(std::move(key), Entry{value, false});
  if (writer.fault != Fault::kNone && read.unchecked) {
    store->LogError("SettingsStore: cannot use " + quoted + " (" + writer.reason +
                    "); settings are kept in memory only, changes will not be kept");
    return store;
  }
  if (writer.fault != Fault::kNone) {
    store->LogError("SettingsStore: " + quoted +
                    (exists ? " can be read but not written (" : " cannot be created (") +
                    writer.reason + "); playing on " + (exists ? "its values" : "an empty store") +
                    " in memory, changes will not be kept");
    return store;
  }

  store->path_ = path;
  store->begin_ = writer.begin.release();
  store->upsert_ = writer.upsert.release();
  store->commit_ = writer.commit.release();
  store->rollback_ = writer.rollback.release();
  store->db_ = writer.db.release();
  // From here on a busy database is waited for only as long as busyDeadline_ says.
  sqlite3_busy_handler(store->db_, &SettingsStore::OnBusy, store.get());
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

int SettingsStore::OnBusy(void* self, int /*attempts*/) {
  const auto* store = static_cast<const SettingsStore*>(self);
  if (std::chrono::steady_clock::now() >= store->busyDeadline_) return 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return 1;
}

bool SettingsStore::WriteDirty(std::string* error) {
  bool ok = Run(begin_, error);
  for (size_t i = 0; ok && i < dirty_.size(); ++i) {
    const std::string& key = dirty_[i]->first;
    // Keys are never erased, so the bound text outlives the statement's use of it.
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 2, dirty_[i]->second.value);
    ok = Run(upsert_, error);
  }
  if (ok) ok = Run(commit_, error);
  if (!ok && sqlite3_get_autocommit(db_) == 0) Run(rollback_, error);
  return ok;
}

bool SettingsStore::Sync(std::string* error) {
  // A full checkpoint syncs the log, copies it into the file and syncs the file.
  const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    *error = sqlite3_errmsg(db_);
    return false;
  }
  if (!folderSynced_) {
    SyncFolderOf(path_);
    folderSynced_ = true;
  }
  syncPending_ = false;
  return true;
}

void SettingsStore::MarkClean() {
  for (const auto& it : dirty_) it->second.dirty = false;
  dirty_.clear();
}

void SettingsStore::Failing(const std::string& line) {
  if (failing_) return;
  failing_ = true;
  LogError(line);
}

void SettingsStore::Recovered() {
  if (!failing_) return;
  failing_ = false;
  LogError("SettingsStore: \"" + path_ + "\" is written again; every key is saved");
}

void SettingsStore::CommitFrame() {
  if (dirty_.empty() && !syncPending_) return;
  if (db_ == nullptr) {
    // A store meant for a file keeps its changes marked: they are reported unsaved at the end.
    if (file_.empty()) MarkClean();
    return;
  }
  std::string error;
  if (!dirty_.empty()) {
    if (!WriteDirty(&error)) {
      // The keys stay dirty and go with the next commit.
      Failing("SettingsStore: could not write to \"" + path_ + "\" (" + error +
              "); keys are kept in memory and the write is tried again each frame");
      return;
    }
    MarkClean();
  }
  if (syncPending_ && !Sync(&error)) {
    Failing("SettingsStore: could not sync \"" + path_ + "\" to disk (" + error +
            "); tried again each frame");
    return;
  }
  Recovered();
}

void SettingsStore::Save() {
  if (db_ != nullptr) syncPending_ = true;
  CommitFrame();
}

std::vector<std::string> SettingsStore::FinalCommit(std::chrono::milliseconds wait) {
  if (db_ != nullptr) {
    busyDeadline_ = std::chrono::steady_clock::now() + wait;
    CommitFrame();
    busyDeadline_ = {};
  }
  std::vector<std::string> unsaved;
  if (file_.empty()) return unsaved;
  for (const auto& it : dirty_) unsaved.push_back(it->first);
  if (unsaved.empty()) return unsaved;
  std::sort(unsaved.begin(), unsaved.end());
  std::string names;
  for (const std::string& key : unsaved) names += (names.empty() ? "" : ", ") + key;
  const double seconds = std::chrono::duration<double>(wait).count();
  char waited[32];
  std::snprintf(waited, sizeof waited, "%g", seconds);
  LogError("SettingsStore: " + std::to_string(unsaved.size()) + " changed key" +
           (unsaved.size() == 1 ? " is" : "s are") + " not saved in \"" + file_ + "\"" +
           (db_ != nullptr ? std::string(" (waited up to ") + waited + " s)" : std::string()) +
           ": " + names);
  return unsaved;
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
