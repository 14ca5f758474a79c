#pragma once
// The base of the data-access classes: the path of VlrLocalDB.db in the Documents folder and the
// generic operations that each run one statement with bound values. An object keeps its
// connection open between operations, with the statements it ran prepared, and opens the file
// again when it was removed or replaced (or the sandbox moved). All calls come from the main
// thread. Objects are made with a plain initialiser and can be moved, not copied.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/db/Sqlite.h"
#include "platform/foundation/Json.h"

namespace records {
struct RecordClass;
}

class ZRDataBase {
public:
    using Values = std::vector<db::Value>;

    static constexpr const char* kFileName = "VlrLocalDB.db";

    // The full path of the file in the sandbox's Documents folder.
    std::string getdbPath() const;
    // Makes `dbQueue` a connection open on the file at getdbPath() (creating it when missing): the
    // one already open while it is still that file, else a new one; when the file cannot be
    // opened `dbQueue` stays closed and the operation does nothing. The path is looked at once per
    // turn of the run loop, and again after any object opened a connection: a file removed or
    // replaced from outside during a turn is seen in the next one. A damaged file (not a
    // database, failing SQLite's quick check once per process, a statement that met damage, or a
    // folder or another non-file in its place) is renamed aside with its journals, and a fresh
    // one made.
    void createDB();

    // "create table if not exists <definition> ".
    [[nodiscard]] bool createTable(const std::string& definition);
    // A statement with named parameters (":name") bound from a dictionary: not run (false) when a
    // parameter has no key in it; a key holding null binds NULL.
    bool insertObjectData(std::string_view sql, const foundation::Json& objectDict);
    bool updataObjectData(std::string_view sql, const foundation::Json& objectDict);
    // A statement with positional parameters, one value each.
    bool insertSingleData(std::string_view sql, const Values& values = {});
    bool deleteData(std::string_view sql, const Values& values = {});
    bool updataSingleData(std::string_view sql, const Values& values = {});
    bool updateTableColumn(std::string_view sql);
    // Every row in the order of the result (the rows read before a failure); empty when the file
    // cannot be opened.
    std::vector<foundation::Json> selectAllData(std::string_view sql, const Values& values = {});
    // Every row as a record of class R filled from its columns directly, as from the object that
    // selectAllData makes of the row (the rows read before a failure).
    template <class R>
    std::vector<R> selectAllRecords(std::string_view sql, const Values& values = {}) {
        std::vector<R> out;
        selectRecords(sql, values, R::recordClass(), [&]() -> void* { return &out.emplace_back(); });
        return out;
    }
    // The last row of the result; none when there is no row.
    std::optional<foundation::Json> selectSingleData(std::string_view sql, const Values& values = {});
    // A new connection to the file, not yet opened.
    db::Connection getVlrDB() const;

protected:
    // Runs `body` on the connection inside one transaction, committed when it answers true.
    bool inTransaction(const std::function<bool(db::Connection&)>& body);
    // The dictionary form of a record made ready for a named statement: each of `columns` that is
    // absent gets an explicit null, so it is stored as NULL.
    static foundation::Json withNulls(foundation::Json dictionary, std::initializer_list<std::string_view> columns);
    // Runs one statement on an open connection: named parameters from `dict` when given, else
    // the positional `values`.
    static bool runUpdate(db::Connection& connection, std::string_view sql, const foundation::Json* dict,
                          const Values& values);

    // Counts the connections createDB opened: what a subclass checked on one connection holds
    // while the count stays.
    unsigned connectionGeneration() const { return generation_; }

    // The connection of the operations; open between them.
    db::Connection dbQueue;

private:
    static bool isSound(db::Connection& connection);
    // Renames the file and its journals aside (logged); false when it could not be.
    static bool setAsideDamaged(const std::string& path);
    // Fills each row into the record that `add` appends.
    void selectRecords(std::string_view sql, const Values& values, const records::RecordClass& cls,
                       const std::function<void*()>& add);
    bool update(std::string_view sql, const foundation::Json* dict, const Values& values);
    template <class Sink>
    void query(std::string_view sql, const Values& values, Sink&& sink);

    unsigned generation_ = 0;
    // When the file at the path was last looked at: the run loop's turn, and the connections
    // opened by then.
    std::uint64_t checkedTurn_ = 0;
    std::uint64_t seenConnections_ = 0;
};
