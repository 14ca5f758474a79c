#pragma once
// A small RAII layer over sqlite3: a connection to one file, prepared statements whose values are
// always bound (by position or by name, never pasted into the SQL text), rows read as JSON objects
// of column name to value, and a transaction that rolls back unless committed. A connection keeps
// the statements it runs again prepared (cached()), so a connection held open pays each
// statement's preparing once. sqlite3.h stays in Sqlite.cpp.
#include <sys/types.h>

#include <any>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/foundation/Json.h"

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// One bound value: NULL, an integer, a real or a text.
using Value = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

class Statement {
public:
    enum class Step { Row, Done, Error };

    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    ~Statement();

    // False when preparing failed.
    bool valid() const { return stmt_ != nullptr; }
    explicit operator bool() const { return valid(); }

    int parameterCount() const;
    // 1-based position.
    [[nodiscard]] bool bind(int index, const Value& value);
    // The full parameter name, prefix included (":name").
    [[nodiscard]] bool bind(std::string_view name, const Value& value);
    // Every positional value in order; false when the count differs from the parameter count.
    [[nodiscard]] bool bindAll(const std::vector<Value>& values);
    // Each parameter ":key" (or "@key", "$key") takes the value of `key` in `dictionary`
    // (numbers as integers or reals by their kind, booleans as 1 or 0, texts as text, null as
    // NULL). False, with nothing bound, when a parameter has no key in the dictionary, is
    // nameless, or its value is an object or array. Keys that name no parameter are ignored.
    [[nodiscard]] bool bindDictionary(const foundation::Json& dictionary);

    Step step();
    // The current row as an object of column name to number, string, null or binary.
    foundation::Json row() const;
    int columnCount() const;
    Value column(int index) const;
    // Empty when the column has no name.
    std::string_view columnName(int index) const;
    // The text of a text column; none for a column of another type.
    std::optional<std::string_view> columnText(int index) const;
    // One column as row() holds it: a number, a string, null or binary.
    foundation::Json columnJson(int index) const;
    // Ready to be stepped again; the bindings stay.
    [[nodiscard]] bool reset();
    void finalize();

    sqlite3_stmt* handle() const { return stmt_; }

private:
    friend class Connection;
    Statement(sqlite3_stmt* stmt, sqlite3* db) : stmt_(stmt), db_(db) {}
    void logFailure(const char* what) const;

    sqlite3_stmt* stmt_ = nullptr;
    sqlite3* db_ = nullptr;
};

// A statement a connection keeps prepared, with what a reader of its rows keeps beside it.
struct KeptStatement {
    Statement statement;
    bool lent = false;
    std::any memo;
    int memoPrepares = -1;  // the statement's count of preparings again when `memo` was set
};

// A statement lent from a connection's cache: reset, with its values cleared, when the lease ends.
class CachedStatement {
public:
    CachedStatement(const CachedStatement&) = delete;
    CachedStatement& operator=(const CachedStatement&) = delete;
    CachedStatement(CachedStatement&& other) noexcept;
    CachedStatement& operator=(CachedStatement&&) = delete;
    ~CachedStatement();

    // False when preparing failed.
    explicit operator bool() const { return stmt_ && stmt_->valid(); }
    Statement& operator*() const { return *stmt_; }
    Statement* operator->() const { return stmt_; }

    // What a reader kept with the kept statement (a map of its columns), as a T; null when none
    // was kept, for a statement of the lease's own, and once SQLite has prepared the statement
    // again (after a change of the schema a `select *` has other columns). Asked after a step,
    // which is when SQLite prepares it again.
    template <class T>
    T* memo() const {
        if (!entry_ || entry_->memoPrepares != prepares()) return nullptr;
        return std::any_cast<T>(&entry_->memo);
    }
    // Keeps `value` with the kept statement and answers it; null (nothing kept) for a statement of
    // the lease's own.
    template <class T>
    T* keepMemo(T value) {
        if (!entry_) return nullptr;
        entry_->memo = std::move(value);
        entry_->memoPrepares = prepares();
        return std::any_cast<T>(&entry_->memo);
    }

private:
    friend class Connection;
    CachedStatement() = default;
    // How often SQLite has prepared the statement again.
    int prepares() const;

    Statement* stmt_ = nullptr;
    KeptStatement* entry_ = nullptr;  // the cache entry, whose mark is cleared when the lease ends
    Statement own_;                   // a statement of its own when the cached one was already lent
};

class Connection {
public:
    // A closed connection with no file.
    Connection() = default;
    // A closed connection to `path`; open() opens it.
    explicit Connection(std::filesystem::path path);
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;
    ~Connection();

    const std::filesystem::path& path() const { return path_; }

    // Opens the file for reading and writing, creating it when missing (mode 0600; group and other
    // access to an existing file are taken away), with a busy timeout; a file that may not be
    // written (a read-only home) is opened for reading. A link in place of the file or of its
    // journals is removed, never followed; a file with a second name is replaced by a copy of its
    // own; anything but a regular file is not opened.
    // True when open (also when it already was).
    [[nodiscard]] bool open();
    void close();
    bool isOpen() const { return db_ != nullptr; }
    bool isReadOnly() const { return readOnly_; }
    // The last call on the connection found the file damaged (not a database, or corrupt).
    bool sawDamage() const;
    // SQLite's quick check of the whole file: true when sound, false when damaged, none when it
    // could not be asked.
    std::optional<bool> quickCheck();
    // The identity of the file opened (device, inode).
    std::pair<dev_t, ino_t> fileIdentity() const { return {device_, inode_}; }

    // True while the file at path() is the one this connection opened: false once it was removed,
    // replaced or a folder took its place (the connection then reads and writes a file no one
    // else sees), and for a closed connection.
    bool isSameFile() const;

    // An invalid statement when the connection is closed or the text does not prepare.
    Statement prepare(std::string_view sql);
    // The statement of `sql` prepared once for this open connection and kept until close(); a
    // failed prepare is not kept. While the kept one is lent, another lease gets its own.
    CachedStatement cached(std::string_view sql);
    // Prepares (once, as cached()), binds the positional values and steps to the end (rows are
    // discarded).
    [[nodiscard]] bool execute(std::string_view sql, const std::vector<Value>& values = {});

    // None when the question could not be asked.
    std::optional<bool> tableExists(std::string_view table);
    std::optional<std::vector<std::string>> columnNames(std::string_view table);

    std::int64_t lastInsertRowId() const;
    std::string errorMessage() const;
    sqlite3* handle() const { return db_; }

    static constexpr int kBusyTimeoutMs = 2000;

private:
    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    dev_t device_ = 0;  // the identity of the file opened
    ino_t inode_ = 0;
    bool readOnly_ = false;
    std::map<std::string, KeptStatement, std::less<>> kept_;
};

// BEGIN IMMEDIATE on construction; the destructor rolls back unless commit() succeeded.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    bool active() const { return active_; }
    [[nodiscard]] bool commit();
    void rollback();

private:
    Connection& connection_;
    bool active_ = false;
};

}  // namespace db
