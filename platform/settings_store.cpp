#include "platform/settings_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <system_error>
#include <thread>

#include "platform/headless/error_word.h"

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

// Whose fault a failed open is: the file's content (it is moved aside), its surroundings (locked
// by another process, full disk, no permission: the file stays for the next start), or the path
// names something that is not the game's (refused, and left as it is).
enum class Fault { kNone, kContent, kSurroundings, kForeign };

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

// SQLite's messages can quote the file's own schema, and its reports span lines.
std::string ErrorText(sqlite3* db, int rc) {
  return ErrorWord::Shown(db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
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
    case SQLITE_TEXT:
      return "'" + ErrorWord::Shown(ColumnText(stmt, column)) + "'";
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
  bool ours = false;        // the game's table is there, whatever state the rest is in
  std::vector<std::pair<std::string, int>> rows;
  std::vector<std::string> skipped;  // one line per row that was left out
};

Contents Failed(Fault fault, std::string reason, bool ours = false) {
  Contents contents;
  contents.fault = fault;
  contents.reason = std::move(reason);
  contents.ours = ours;
  return contents;
}

Contents Read(sqlite3* db) {
  // The table first: whether a damaged file is the game's decides what becomes of it.
  int columns = 0;
  bool keyFits = false;
  bool valueFits = false;
  int rc = Query(db, "PRAGMA table_info(prefs)", [&](sqlite3_stmt* s) {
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
  const bool ours = columns == 2 && keyFits && valueFits;

  std::string check;
  rc = Query(db, "PRAGMA quick_check", [&](sqlite3_stmt* s) {
    if (check.empty()) check = ColumnText(s, 0);
  });
  if (rc != SQLITE_DONE) return Failed(FaultOf(rc), ErrorText(db, rc), ours);
  // The report runs over several lines.
  if (check != "ok") {
    return Failed(Fault::kContent, "integrity check: " + ErrorWord::Shown(check), ours);
  }

  Contents contents;
  contents.ours = ours;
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
  if (!ours) return Failed(Fault::kContent, "its prefs table has another shape");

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
    std::string why =
        keyIsText ? "key \"" + ErrorWord::Shown(ColumnText(s, 0)) + "\"" : "key " + Describe(s, 0);
    why += keyIsText ? ": its value " + Describe(s, 1) + " is not a 32-bit integer"
                     : ": the key is not text";
    contents.skipped.push_back(std::move(why));
  });
  if (rc != SQLITE_DONE) return Failed(FaultOf(rc), ErrorText(db, rc), ours);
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

// A live log is read into this connection's own memory, so that nothing is written beside the
// file: under an exclusive lock SQLite keeps the log's index in memory instead of rebuilding it in
// the -shm file, and without the checkpoint on closing the log stays as it was.
Contents ReadWithLog(const std::string& path) {
  Contents unchecked;
  unchecked.unchecked = true;
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(FileUri(path).c_str(), &raw,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr);
  const DbPtr db(raw);
  if (rc != SQLITE_OK) return unchecked;
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, kOpenBusyTimeoutMs);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  if (sqlite3_exec(raw, "PRAGMA locking_mode=EXCLUSIVE; PRAGMA query_only=1", nullptr, nullptr,
                   nullptr) != SQLITE_OK) {
    return unchecked;
  }
  Contents contents = Read(raw);
  // Locked by another connection, or a file this process may not write: the writer decides.
  if (contents.fault == Fault::kSurroundings) contents = unchecked;
  return contents;
}

const char* KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISDIR(mode)) return "a folder";
  return "something else";
}

// The first bytes of a regular file, read without waiting: what the path names is checked before
// it is opened, and again on the open file, as it may have been swapped in between.
bool ReadHeader(const std::string& path, char* header, size_t size, ssize_t* got, Contents* why) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *why = Failed(Fault::kSurroundings, "it cannot be read");
    return false;
  }
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (!regular) {
    *why = Failed(Fault::kForeign, std::string("it is ") + KindOf(st.st_mode) + ", not a file");
    ::close(fd);
    return false;
  }
  *got = 0;
  while (static_cast<size_t>(*got) < size) {
    const ssize_t n = ::read(fd, header + *got, size - static_cast<size_t>(*got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *why = Failed(Fault::kSurroundings, "it cannot be read");
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    *got += n;
  }
  ::close(fd);
  return true;
}

// Reads the file without changing it or the files beside it, so that a file found unusable is
// moved aside, or refused, exactly as it was. Only the game's own file is taken as damaged: at
// the default place any file, else a database that holds the game's table.
Contents Probe(const std::string& path, SettingsStore::Origin origin, bool* exists) {
  struct stat st {};
  *exists = ::lstat(path.c_str(), &st) == 0;
  if (!*exists) return {};
  // Followed if it is a link: a player may keep the store elsewhere.
  if (::stat(path.c_str(), &st) != 0) return Failed(Fault::kSurroundings, "it cannot be read");
  if (!S_ISREG(st.st_mode)) {
    return Failed(Fault::kForeign, std::string("it is ") + KindOf(st.st_mode) + ", not a file");
  }
  const Fault notOurs = origin == SettingsStore::Origin::kNamed ? Fault::kForeign : Fault::kContent;
  const bool logBeside = NonEmpty(path + "-wal");
  static constexpr char kMagic[] = "SQLite format 3";  // with its terminating zero: 16 bytes
  char header[100] = {};
  ssize_t got = 0;
  Contents failed;
  if (!ReadHeader(path, header, sizeof header, &got, &failed)) return failed;
  if (got == 0) {
    // SQLite would take this for a new database and delete the log.
    if (logBeside) return Failed(notOurs, "it is empty beside a write-ahead log");
    *exists = false;
    return {};
  }
  // SQLite takes some short files for empty databases and would write over them.
  if (got < static_cast<ssize_t>(sizeof kMagic) || std::memcmp(header, kMagic, sizeof kMagic) != 0)
    return Failed(notOurs, "it is not an SQLite database");
  const bool walMode = got >= 20 && (header[18] == 2 || header[19] == 2);
  Contents contents;
  if (!walMode) {
    contents = OpenAndRead(FileUri(path) + "?mode=ro");  // shared lock, no writes
  } else if (logBeside) {
    contents = ReadWithLog(path);
  } else {
    contents = OpenAndRead(FileUri(path) + "?immutable=1");  // no log to miss: the file alone
  }
  if (contents.fault == Fault::kContent && !contents.ours) contents.fault = notOurs;
  return contents;
}

// The connection the store writes through, once the file is known to be a store.
struct Writer {
  Fault fault = Fault::kNone;
  std::string reason;
  bool foreign = false;  // its own read found a file that is not a store of the game
  DbPtr db;              // declared before the statements, so it is closed after them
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
  if (writer.contents.fault != Fault::kNone) {
    // Not this connection's to checkpoint on closing: the file stays as it is, its log included.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    Writer failed = CannotWrite(Fault::kSurroundings, writer.contents.reason);
    failed.foreign = writer.contents.fault == Fault::kContent && !writer.contents.ours;
    return failed;
  }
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
  if (rc != SQLITE_DONE && error->empty()) *error = ErrorText(sqlite3_db_handle(stmt), rc);
  sqlite3_reset(stmt);
  return rc == SQLITE_DONE;
}

}  // namespace

std::unique_ptr<SettingsStore> SettingsStore::InMemory() {
  return std::unique_ptr<SettingsStore>(new SettingsStore());
}

std::unique_ptr<SettingsStore> SettingsStore::OpenFile(const std::string& path, Logger logError,
                                                       Origin origin, std::string* refusal) {
  std::unique_ptr<SettingsStore> store(new SettingsStore());
  store->logError_ = std::move(logError);
  store->file_ = path;
  const std::string quoted = store->Quoted();

  const auto refuse = [&](const std::string& why) {
    if (refusal != nullptr) {
      *refusal = "the settings store " + quoted + " is not a store of this game (" + why +
                 ") and is left as it was; to start afresh, name another file with --store or "
                 "move this one away";
    }
    return nullptr;
  };
  bool exists = false;
  Contents read = Probe(path, origin, &exists);
  if (read.fault == Fault::kForeign) return refuse(read.reason);
  std::error_code ec;
  const fs::path folder = fs::path(path).parent_path();
  if (!folder.empty()) fs::create_directories(folder, ec);  // a failure shows when opening

  if (read.fault == Fault::kContent) {
    const std::string aside = UnusedAsideName(path);
    const std::string asideShown = "\"" + ErrorWord::ShownWhole(aside) + "\"";
    fs::rename(path, aside, ec);
    if (ec) {
      store->LogError("SettingsStore: " + quoted + " is not a usable store (" + read.reason +
                      ") and could not be moved to " + asideShown + " (" + ec.message() +
                      "); settings are kept in memory only, changes will not be kept");
      return store;
    }
    for (const char* suffix : kCompanionSuffixes) {
      if (Exists(path + suffix)) fs::rename(path + suffix, aside + suffix, ec);
    }
    store->LogError("SettingsStore: " + quoted + " is not a usable store (" + read.reason +
                    "); moved it to " + asideShown + " and started an empty store");
    read = {};
    exists = false;
  } else if (read.fault == Fault::kSurroundings) {
    store->LogError("SettingsStore: cannot read " + quoted + " (" + read.reason +
                    "); settings are kept in memory only, changes will not be kept");
    return store;
  }

  Writer writer = OpenWriter(path);
  // The probe could not look (another program had the file locked), the writer could.
  if (read.unchecked && writer.foreign && origin == Origin::kNamed) return refuse(writer.reason);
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
  store->Attach(writer.db.release(), writer.begin.release(), writer.upsert.release(),
                writer.commit.release(), writer.rollback.release());
  return store;
}

SettingsStore::FileId SettingsStore::IdOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), true};
}

void SettingsStore::Attach(sqlite3* db, sqlite3_stmt* begin, sqlite3_stmt* upsert,
                           sqlite3_stmt* commit, sqlite3_stmt* rollback) {
  db_ = db;
  begin_ = begin;
  upsert_ = upsert;
  commit_ = commit;
  rollback_ = rollback;
  // From here on a busy database is waited for only as long as busyDeadline_ says.
  sqlite3_busy_handler(db_, &SettingsStore::OnBusy, this);
  opened_ = IdOf(path_);
  openedLog_ = IdOf(path_ + "-wal");
  openedIndex_ = IdOf(path_ + "-shm");
}

void SettingsStore::Close() {
  if (db_ == nullptr) return;
  for (sqlite3_stmt* stmt : {begin_, upsert_, commit_, rollback_}) sqlite3_finalize(stmt);
  sqlite3_close_v2(db_);
  db_ = nullptr;
  begin_ = upsert_ = commit_ = rollback_ = nullptr;
}

bool SettingsStore::StillAtPath() const {
  const FileId now = IdOf(path_);
  return now.known && now == opened_;
}

bool SettingsStore::Reopen(std::string* error) {
  for (auto it = values_.begin(); it != values_.end(); ++it) {
    if (!it->second.dirty) {
      it->second.dirty = true;
      dirty_.push_back(it);
    }
  }
  // SQLite neither checkpoints nor deletes the log of a file that has moved, and the log left at
  // the path would be taken for that of the next file there. So the old file (renamed, or only
  // unlinked) gets its log, which is then removed, before a store is made at the path.
  const bool logOurs = db_ != nullptr && openedLog_.known && IdOf(path_ + "-wal") == openedLog_;
  const bool logDone =
      logOurs && sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr,
                                           nullptr) == SQLITE_OK;
  Close();
  if (logDone) {
    const bool indexOurs = openedIndex_.known && IdOf(path_ + "-shm") == openedIndex_;
    ::unlink((path_ + "-wal").c_str());
    if (indexOurs) ::unlink((path_ + "-shm").c_str());
  }
  std::error_code ec;
  const fs::path folder = fs::path(path_).parent_path();
  if (!folder.empty()) fs::create_directories(folder, ec);
  bool exists = false;
  // Whatever now stands at the path is written only if it is a store of the game.
  const Contents found = Probe(path_, Origin::kNamed, &exists);
  if (found.fault != Fault::kNone) {
    *error = found.reason;
    return false;
  }
  Writer writer = OpenWriter(path_);
  if (writer.fault != Fault::kNone) {
    *error = writer.reason;
    return false;
  }
  Attach(writer.db.release(), writer.begin.release(), writer.upsert.release(),
         writer.commit.release(), writer.rollback.release());
  return true;
}

std::string SettingsStore::Quoted() const {
  return "\"" + ErrorWord::ShownWhole(file_) + "\"";
}

SettingsStore::~SettingsStore() {
  CommitFrame();
  Close();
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
  LogError("SettingsStore: " + Quoted() + " is written again; every key is saved");
}

void SettingsStore::CommitFrame() {
  if (dirty_.empty() && !syncPending_) return;
  if (db_ == nullptr && !lost_) {
    // A store meant for a file keeps its changes marked: they are reported unsaved at the end.
    if (file_.empty()) MarkClean();
    return;
  }
  std::string error;
  // Writing on would go to a file that the path no longer names, or to a log beside none.
  if (lost_ || !StillAtPath()) {
    if (!Reopen(&error)) {
      lost_ = true;
      Failing("SettingsStore: " + Quoted() +
              " no longer names the store opened at the start (it was removed or renamed), "
              "and no store can be written there (" +
              error + "); keys are kept in memory and the write is tried again each frame");
      return;
    }
    lost_ = false;
    failing_ = false;
    LogError("SettingsStore: " + Quoted() +
             " no longer named the store opened at the start (it was removed or renamed); "
             "writing every key to a store there again");
  }
  if (!dirty_.empty()) {
    if (!WriteDirty(&error)) {
      // The keys stay dirty and go with the next commit.
      Failing("SettingsStore: could not write to " + Quoted() + " (" + error +
              "); keys are kept in memory and the write is tried again each frame");
      return;
    }
    MarkClean();
  }
  if (syncPending_ && !Sync(&error)) {
    Failing("SettingsStore: could not sync " + Quoted() + " to disk (" + error +
            "); tried again each frame");
    return;
  }
  Recovered();
}

void SettingsStore::Save() {
  if (db_ != nullptr || lost_) syncPending_ = true;
  CommitFrame();
}

std::vector<std::string> SettingsStore::FinalCommit(std::chrono::milliseconds wait) {
  if (db_ != nullptr || lost_) {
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
  for (const std::string& key : unsaved)
    names += (names.empty() ? "" : ", ") + ErrorWord::Shown(key);
  const double seconds = std::chrono::duration<double>(wait).count();
  char waited[32];
  std::snprintf(waited, sizeof waited, "%g", seconds);
  LogError("SettingsStore: " + std::to_string(unsaved.size()) + " changed key" +
           (unsaved.size() == 1 ? " is" : "s are") + " not saved in " + Quoted() +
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
