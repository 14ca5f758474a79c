/*
 * Wraps SQLite's C interface: a connection checks what stands at its path, opens it and turns SQL
 * text into statements, whose values are then bound, stepped through and read column by column.
 * Statements that run repeatedly stay in the connection's cache and are lent out; the end of a
 * lease resets the statement for the next borrower. A lease points into that cache, so it must end
 * before the connection is closed. Transactions send begin, commit and rollback through the same
 * cache. SQLite failures come back as false, none or an error step, not as exceptions.
 */
#include "core/db/Sqlite.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <string>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StoredFile.h"

namespace db {

using foundation::Json;

namespace {

// Diagnostics carry the statement text (values are bound, never part of it) and SQLite's message.
void logError(sqlite3* db, const char* what, const char* sql) {
    foundation::logf("sqlite: %s failed (%d: %s)%s%s", what, db ? sqlite3_extended_errcode(db) : SQLITE_ERROR,
                     db ? sqlite3_errmsg(db) : "no connection", sql ? " in: " : "", sql ? sql : "");
}

// Picks the column form from the JSON value's own type, so the number 1 and the text "1" are bound
// differently. The caller logs a failure.
bool bindJson(sqlite3_stmt* stmt, int index, const Json& v) {
    switch (v.type()) {
    case Json::value_t::null: return sqlite3_bind_null(stmt, index) == SQLITE_OK;
    case Json::value_t::boolean: return sqlite3_bind_int(stmt, index, v.get<bool>() ? 1 : 0) == SQLITE_OK;
    case Json::value_t::number_integer: return sqlite3_bind_int64(stmt, index, v.get<std::int64_t>()) == SQLITE_OK;
    case Json::value_t::number_unsigned: {
        const auto u = v.get<std::uint64_t>();
        // SQLite integers are signed 64-bit. 9223372036854775807 still fits and is bound exactly;
        // 9223372036854775808 would turn negative in the cast, so it goes in as a real, with a
        // real's precision.
        if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return sqlite3_bind_int64(stmt, index, static_cast<std::int64_t>(u)) == SQLITE_OK;
        return sqlite3_bind_double(stmt, index, static_cast<double>(u)) == SQLITE_OK;
    }
    case Json::value_t::number_float: return sqlite3_bind_double(stmt, index, v.get<double>()) == SQLITE_OK;
    case Json::value_t::string: {
        const auto& s = v.get_ref<const std::string&>();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the JSON value may go away before the
        // step. The explicit size keeps text with NUL bytes whole.
        return sqlite3_bind_text64(stmt, index, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8) == SQLITE_OK;
    }
    case Json::value_t::binary: {
        const auto& b = v.get_binary();
        return sqlite3_bind_blob64(stmt, index, b.data(), b.size(), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    default: return false;  // objects, arrays and discarded values have no column form
    }
}

// Removes a symbolic link found at `file` (what it points to is left alone).
void removeLink(const std::string& file) {
    // lstat describes the link itself; stat would describe its target and S_ISLNK could not match.
    struct stat st {};
    if (::lstat(file.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::unlink(file.c_str()) == 0)
        foundation::log("sqlite: a link in place of " + file + " removed");
}

// Removes a journal that is a link or a second name of another file: no journal SQLite wrote.
void removeForeignJournal(const std::string& file) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) == 0 && (S_ISLNK(st.st_mode) || st.st_nlink > 1) && ::unlink(file.c_str()) == 0)
        foundation::log("sqlite: " + file + " was no journal of its own, removed");
}

// Makes `file` a name of a file of its own, or nothing: a link is removed, and a regular file with
// a second name is replaced by a copy (written beside it, renamed over it). False when it stays
// shared.
bool ownFile(const std::filesystem::path& file) {
    removeLink(file.string());
    struct stat st {};
    // A missing file, or something that is not a regular file, also answers true: there is nothing
    // to copy, and open() makes its own check of what it finds.
    if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink == 1) return true;
    const auto read = foundation::StoredFile::read(file, {.followLinks = false});
    // The rename gives this path a new inode, while the other name keeps the old one with its
    // content. Later writes here no longer reach it.
    if (read.status == foundation::StoredFile::Status::Read &&
        foundation::writeFileAtomically(file, read.text, 0600, foundation::Durability::Synced)) {
        foundation::log("sqlite: " + file.string() + " had a second name; a copy of its own took its place");
        return true;
    }
    foundation::log("sqlite: " + file.string() + " has a second name and cannot be copied");
    return false;
}

}  // namespace

// ---- Statement

Statement::Statement(Statement&& other) noexcept
    : stmt_(std::exchange(other.stmt_, nullptr)), db_(std::exchange(other.db_, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    // Without this test a self-assignment would finalise the very statement it is meant to keep.
    if (this != &other) {
        finalize();
        stmt_ = std::exchange(other.stmt_, nullptr);
        db_ = std::exchange(other.db_, nullptr);
    }
    return *this;
}

Statement::~Statement() { finalize(); }

// Clearing the pointers makes a second call do nothing, so an explicit finalize() and the
// destructor can both run.
void Statement::finalize() {
    if (stmt_) sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    db_ = nullptr;
}

void Statement::logFailure(const char* what) const { logError(db_, what, stmt_ ? sqlite3_sql(stmt_) : nullptr); }

int Statement::parameterCount() const { return stmt_ ? sqlite3_bind_parameter_count(stmt_) : 0; }

bool Statement::bind(int index, const Value& value) {
    if (!stmt_) return false;
    // The alternative held by the variant picks the SQLite call; the last branch is the text one.
    const int rc = std::visit(
        [&](const auto& v) -> int {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>) {
                return sqlite3_bind_null(stmt_, index);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                return sqlite3_bind_int64(stmt_, index, v);
            } else if constexpr (std::is_same_v<T, double>) {
                return sqlite3_bind_double(stmt_, index, v);
            } else {
                return sqlite3_bind_text64(stmt_, index, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
            }
        },
        value);
    if (rc != SQLITE_OK) logFailure("bind");
    return rc == SQLITE_OK;
}

bool Statement::bind(std::string_view name, const Value& value) {
    if (!stmt_) return false;
    // SQLite wants a NUL-terminated name, which a view does not promise, hence the copy. Index 0
    // means the statement has no such parameter; that case returns false without a log line.
    const int index = sqlite3_bind_parameter_index(stmt_, std::string(name).c_str());
    if (index == 0) return false;
    return bind(index, value);
}

bool Statement::bindAll(const std::vector<Value>& values) {
    // SQLite reads an unbound parameter as NULL, so a list that is too short would run and store
    // NULLs unnoticed if the counts were not compared.
    if (!stmt_ || static_cast<int>(values.size()) != parameterCount()) return false;
    // The vector counts from 0 and SQLite from 1: values[0] goes to parameter 1.
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!bind(static_cast<int>(i) + 1, values[i])) return false;
    return true;
}

bool Statement::bindDictionary(const Json& dictionary) {
    if (!stmt_ || !dictionary.is_object()) return false;
    const int count = parameterCount();
    // Every parameter must find its value before anything is bound.
    std::vector<const Json*> values(static_cast<std::size_t>(count), nullptr);
    // A name used twice in the SQL has one index and is looked up once. For ":title" the key is
    // "title"; "?3" has no key to look up and is refused. The pointers kept here stay good because
    // the dictionary is not changed before the second loop.
    for (int i = 1; i <= count; ++i) {
        const char* name = sqlite3_bind_parameter_name(stmt_, i);
        if (!name || name[0] == '?' || name[1] == '\0') return false;
        const auto it = dictionary.find(name + 1);
        if (it == dictionary.end() || it->is_object() || it->is_array()) return false;
        values[static_cast<std::size_t>(i) - 1] = &*it;
    }
    for (int i = 1; i <= count; ++i) {
        if (!bindJson(stmt_, i, *values[static_cast<std::size_t>(i) - 1])) {
            logFailure("bind");
            // Values bound before the failing one are cleared too, so the statement is not left
            // half filled.
            sqlite3_clear_bindings(stmt_);
            return false;
        }
    }
    return true;
}

// A lock still held by someone else after the busy timeout also ends as Error, so a caller cannot
// tell it from other failures by the step alone.
Statement::Step Statement::step() {
    if (!stmt_) return Step::Error;
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return Step::Row;
    if (rc == SQLITE_DONE) return Step::Done;
    logFailure("step");
    return Step::Error;
}

int Statement::columnCount() const { return stmt_ ? sqlite3_column_count(stmt_) : 0; }

// Text and blob both become a string here; columnJson() keeps them apart.
Value Statement::column(int index) const {
    switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_INTEGER: return static_cast<std::int64_t>(sqlite3_column_int64(stmt_, index));
    case SQLITE_FLOAT: return sqlite3_column_double(stmt_, index);
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        // The pointer is fetched before the size, the order SQLite asks for, so that the size
        // belongs to the form just fetched.
        const void* data = sqlite3_column_blob(stmt_, index);
        const int size = sqlite3_column_bytes(stmt_, index);
        return std::string(static_cast<const char*>(data), data ? static_cast<std::size_t>(size) : 0);
    }
    default: return nullptr;
    }
}

std::string_view Statement::columnName(int index) const {
    const char* name = stmt_ ? sqlite3_column_name(stmt_, index) : nullptr;
    return name ? std::string_view(name) : std::string_view();
}

// The view points into SQLite's own buffer: it ends with the next step, reset or finalize, so text
// needed longer must be copied.
std::optional<std::string_view> Statement::columnText(int index) const {
    if (!stmt_ || sqlite3_column_type(stmt_, index) != SQLITE_TEXT) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
    if (!text) return std::string_view();
    return std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index)));
}

Json Statement::columnJson(int index) const {
    switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_INTEGER: return static_cast<std::int64_t>(sqlite3_column_int64(stmt_, index));
    case SQLITE_FLOAT: return sqlite3_column_double(stmt_, index);
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
        return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index)));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, index));
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index));
        return Json::binary(std::vector<std::uint8_t>(data, data + (data ? size : 0)));
    }
    default: return nullptr;  // NULL
    }
}

Json Statement::row() const {
    Json out = Json::object();
    if (!stmt_) return out;
    auto& object = out.get_ref<Json::object_t&>();
    const int n = sqlite3_column_count(stmt_);
    for (int i = 0; i < n; ++i) {
        const char* name = sqlite3_column_name(stmt_, i);
        if (!name) continue;
        // When two columns share a name the later one wins: "select a.id, b.id" gives a single
        // "id" holding b's value. An alias in the SQL keeps both.
        object.insert_or_assign(name, columnJson(i));
    }
    return out;
}

// sqlite3_reset repeats the error of the last step, so false after a failed step does not mean
// that the reset itself failed.
bool Statement::reset() { return stmt_ && sqlite3_reset(stmt_) == SQLITE_OK; }

// ---- CachedStatement

CachedStatement::CachedStatement(CachedStatement&& other) noexcept
    : entry_(std::exchange(other.entry_, nullptr)), own_(std::move(other.own_)) {
    // own_ is part of the object and so has a new address after the move; a pointer to it must be
    // redirected, while a pointer into the cache stays as it is. With its pointers cleared, the
    // old lease's destructor neither resets the statement nor gives it back.
    stmt_ = other.stmt_ == &other.own_ ? &own_ : other.stmt_;
    other.stmt_ = nullptr;
}

CachedStatement::~CachedStatement() {
    if (stmt_ && stmt_->handle()) {
        // A statement left mid-result would hold the file's read lock.
        sqlite3_reset(stmt_->handle());
        // Reset leaves bindings in place; without this the next borrower would start with the old
        // values.
        sqlite3_clear_bindings(stmt_->handle());
    }
    if (entry_) entry_->lent = false;
}

// The final 0 reads the counter without setting it back. A memo kept at count 0 is dropped once a
// schema change has made SQLite prepare the statement again, as the count is then 1.
int CachedStatement::prepares() const {
    return stmt_ && stmt_->handle() ? sqlite3_stmt_status(stmt_->handle(), SQLITE_STMTSTATUS_REPREPARE, 0) : 0;
}

// ---- Connection

Connection::Connection(std::filesystem::path path) : path_(std::move(path)) {}

Connection::Connection(Connection&& other) noexcept
    : path_(std::move(other.path_)),
      db_(std::exchange(other.db_, nullptr)),
      device_(other.device_),
      inode_(other.inode_),
      kept_(std::move(other.kept_)) {
    other.kept_.clear();
}

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        // The old handle and its kept statements are released first; overwriting db_ would leak
        // them.
        close();
        path_ = std::move(other.path_);
        db_ = std::exchange(other.db_, nullptr);
        device_ = other.device_;
        inode_ = other.inode_;
        readOnly_ = other.readOnly_;
        kept_ = std::move(other.kept_);
        other.kept_.clear();
    }
    return *this;
}

Connection::~Connection() { close(); }

// Works in stages: clear foreign names away, open the file directly to create and examine it, then
// let SQLite open the same path. db_ is set last, so a failure at an earlier stage leaves the
// connection closed.
bool Connection::open() {
    if (db_) return true;
    if (path_.empty()) return false;
    // Links in place of the file or of its journals are removed, never followed, and a file with a
    // second name (a hard link) is never written through: a copy of its own takes its place.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) removeForeignJournal(path_.string() + suffix);
    (void)ownFile(path_);  // a file still shared is refused below unless only read
    // The file holds the user's data: created 0600 (SQLite's journal files copy its mode), and a
    // looser mode found is tightened.
    device_ = 0;
    inode_ = 0;
    readOnly_ = false;
    // O_NOFOLLOW refuses a link that appeared after the removal above, and O_NONBLOCK keeps a FIFO
    // at this path from blocking the open.
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | kFlags, 0600);
    // Just the errors that deny writing lead to a second try. It lacks O_CREAT, so a missing file
    // in a read-only folder still fails.
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        fd = ::open(path_.c_str(), O_RDONLY | kFlags);
        readOnly_ = fd >= 0;
    }
    if (fd < 0) {
        foundation::log("sqlite: cannot open " + path_.string() + ": " + std::strerror(errno));
        return false;
    }
    struct stat st {};
    // fstat asks about the descriptor, so the answer concerns the file really opened even if the
    // path has changed since. A second name is accepted for reading, where nothing is written
    // through it.
    const bool plain = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_nlink == 1 || readOnly_);
    if (plain) {
        // For mode 0644 the test finds 044 and the file becomes 0600; the owner's bits stay as
        // they were.
        if (!readOnly_ && (st.st_mode & 077) != 0) ::fchmod(fd, st.st_mode & 0700);
        device_ = st.st_dev;
        inode_ = st.st_ino;
    }
    ::close(fd);
    if (!plain) {
        foundation::log("sqlite: " + path_.string() + " is not a file of its own");
        return false;
    }
    if (readOnly_) foundation::log("sqlite: " + path_.string() + " may not be written; opened for reading");
    sqlite3* db = nullptr;
    const int mode = readOnly_ ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const int rc = sqlite3_open_v2(path_.c_str(), &db, mode | SQLITE_OPEN_NOFOLLOW, nullptr);
    // sqlite3_open_v2 usually hands out a handle even on failure. It holds the message, so it is
    // logged first and then closed.
    if (rc != SQLITE_OK) {
        logError(db, "open", nullptr);
        sqlite3_close_v2(db);
        return false;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    db_ = db;
    return true;
}

void Connection::close() {
    // The kept statements belong to the handle and are finalised before it is closed. This also
    // destroys the entries that leases point to.
    kept_.clear();
    // close_v2 defers the close until statements still alive are finalised.
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool Connection::sawDamage() const {
    if (!db_) return false;
    // Extended codes are switched on in open(), and the low byte is the primary code: 267, a
    // special case of corruption, gives 267 & 255 = 11, SQLITE_CORRUPT.
    const int code = sqlite3_errcode(db_) & 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

// A badly damaged file can fail at preparing or stepping, before there is an answer to read.
// sawDamage() then separates damage (false) from causes such as a lock (none).
std::optional<bool> Connection::quickCheck() {
    Statement stmt = prepare("pragma quick_check(1)");
    if (!stmt) return sawDamage() ? std::optional<bool>(false) : std::nullopt;
    if (stmt.step() != Statement::Step::Row) return sawDamage() ? std::optional<bool>(false) : std::nullopt;
    const auto answer = stmt.columnText(0);
    return answer && *answer == "ok";
}

bool Connection::isSameFile() const {
    struct stat st {};
    return db_ && ::stat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == device_ && st.st_ino == inode_;
}

Statement Connection::prepare(std::string_view sql) {
    if (!db_) return {};
    sqlite3_stmt* stmt = nullptr;
    // The size is passed because a view need not end in NUL. With no tail pointer, text after the
    // first statement is ignored. Empty or comment-only SQL gives SQLITE_OK with no statement,
    // which counts as a failure here.
    const int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK || !stmt) {
        logError(db_, "prepare", std::string(sql).c_str());
        if (stmt) sqlite3_finalize(stmt);
        return {};
    }
    return Statement(stmt, db_);
}

CachedStatement Connection::cached(std::string_view sql) {
    CachedStatement lease;
    if (!db_) return lease;
    auto it = kept_.find(sql);
    if (it == kept_.end()) {
        Statement stmt = prepare(sql);
        if (!stmt) return lease;
        // Map nodes do not move when others are added, so the pointers held by earlier leases stay
        // valid.
        it = kept_.try_emplace(std::string(sql)).first;
        it->second.statement = std::move(stmt);
    }
    // Sharing a statement would let an inner use reset the rows an outer loop is still reading, so
    // the second borrower gets a fresh one, finalised with its lease.
    if (it->second.lent) {
        lease.own_ = prepare(sql);
        lease.stmt_ = &lease.own_;
        return lease;
    }
    it->second.lent = true;
    lease.stmt_ = &it->second.statement;
    lease.entry_ = &it->second;
    return lease;
}

bool Connection::execute(std::string_view sql, const std::vector<Value>& values) {
    CachedStatement stmt = cached(sql);
    if (!stmt || !stmt->bindAll(values)) return false;
    Statement::Step s;
    // A statement that returns rows has not finished at its first step; running it to the end
    // completes its work.
    while ((s = stmt->step()) == Statement::Step::Row) {}
    return s == Statement::Step::Done;
}

std::optional<bool> Connection::tableExists(std::string_view table) {
    CachedStatement stmt = cached("select count(*) from sqlite_master where type = 'table' and name = ?");
    // count(*) yields one row even for no match, so a missing row is a failure, not a "no".
    if (!stmt || !stmt->bind(1, std::string(table)) || stmt->step() != Statement::Step::Row) return std::nullopt;
    return sqlite3_column_int64(stmt->handle(), 0) > 0;
}

std::optional<std::vector<std::string>> Connection::columnNames(std::string_view table) {
    CachedStatement stmt = cached("select name from pragma_table_info(?)");
    if (!stmt || !stmt->bind(1, std::string(table))) return std::nullopt;
    std::vector<std::string> names;
    Statement::Step s;
    while ((s = stmt->step()) == Statement::Step::Row) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt->handle(), 0));
        names.emplace_back(text ? text : "");
    }
    // A list cut short by an error is dropped, so a caller does not take the absent names for
    // missing columns.
    if (s != Statement::Step::Done) return std::nullopt;
    return names;
}

// Also 0 while this connection has inserted nothing yet.
std::int64_t Connection::lastInsertRowId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

std::string Connection::errorMessage() const { return db_ ? sqlite3_errmsg(db_) : "no connection"; }

// ---- Transaction

Transaction::Transaction(Connection& connection) : connection_(connection) {
    // "immediate" takes the write lock at once, so a competing writer shows up here and not
    // halfway through the work. Inside an open transaction the begin fails and active_ stays
    // false, so this object's destructor leaves the outer one alone.
    active_ = connection_.execute("begin immediate");
}

Transaction::~Transaction() { rollback(); }

bool Transaction::commit() {
    if (!active_) return false;
    if (!connection_.execute("commit")) return false;  // still active: the destructor rolls back
    active_ = false;
    return true;
}

void Transaction::rollback() {
    if (active_) (void)connection_.execute("rollback");  // execute logs a failure; there is no caller to tell
    // Cleared even when the rollback failed, so the destructor does not try again after an
    // explicit call.
    active_ = false;
}

}  // namespace db
