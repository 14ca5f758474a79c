#include "core/db/ZRDataBase.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "core/records/RowFill.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/StoredFile.h"

using foundation::Json;
namespace fs = std::filesystem;

namespace {

// The current row of a statement as the record filler reads it.
class StatementRow final : public records::Row {
public:
    explicit StatementRow(const db::Statement& stmt) : stmt_(stmt) {}
    int columnCount() const override { return stmt_.columnCount(); }
    std::string_view columnName(int index) const override { return stmt_.columnName(index); }
    std::optional<std::string_view> text(int index) const override { return stmt_.columnText(index); }
    Json value(int index) const override { return stmt_.columnJson(index); }

private:
    const db::Statement& stmt_;
};

}  // namespace

std::string ZRDataBase::getdbPath() const { return (foundation::Sandbox::documents() / kFileName).string(); }

db::Connection ZRDataBase::getVlrDB() const { return db::Connection(getdbPath()); }

namespace {

// Counts the connections the objects of this process opened: one opened by another object (on a
// file it found replaced, or made afresh) sends every object to look at the path again.
std::uint64_t connectionsOpened = 0;

}  // namespace

void ZRDataBase::createDB() {
    // The file at the path is looked at once per turn of the run loop (and after another object
    // opened a connection): within a turn the connection that turn found is used.
    const std::uint64_t turn = foundation::RunLoop::main().turnCount();
    if (dbQueue.isOpen() && checkedTurn_ == turn && seenConnections_ == connectionsOpened && !dbQueue.sawDamage())
        return;
    const std::string path = getdbPath();
    const bool same = dbQueue.isOpen() && dbQueue.path() == path;
    if (same && dbQueue.isSameFile() && !dbQueue.sawDamage()) {
        checkedTurn_ = turn;
        seenConnections_ = connectionsOpened;
        return;
    }
    bool damaged = same && dbQueue.sawDamage();
    // A connection to a removed or replaced file would write where no one reads.
    dbQueue = db::Connection(path);
    ++generation_;
    checkedTurn_ = turn;
    seenConnections_ = ++connectionsOpened;
    if (!damaged) {
        // open() logs a failure; each statement on the closed connection then fails and says so.
        if (dbQueue.open()) {
            if (dbQueue.isReadOnly() || isSound(dbQueue)) return;
        } else {
            struct stat st {};
            if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return;  // not damage
        }
        damaged = true;
    }
    dbQueue.close();
    if (!setAsideDamaged(path)) return;
    (void)dbQueue.open();
}

bool ZRDataBase::isSound(db::Connection& connection) {
    // Checked once per file and process: a later damage shows in the statements that meet it.
    static std::set<std::pair<dev_t, ino_t>> sound;
    static const foundation::StateReset reset("ZRDataBase", [] { sound.clear(); });
    const auto identity = connection.fileIdentity();
    if (sound.contains(identity)) return true;
    const auto checked = connection.quickCheck();
    if (checked == false) return false;
    if (checked) sound.insert(identity);
    return true;
}

bool ZRDataBase::setAsideDamaged(const std::string& path) {
    const fs::path aside = foundation::setAsideDamagedFile(path);
    if (aside.empty()) {
        foundation::log("database: the damaged file cannot be set aside: " + std::string(std::strerror(errno)));
        return false;
    }
    // Its journals belong to it: one left behind would be played into the fresh file.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        std::error_code ec;
        const fs::path journal = path + suffix;
        if (fs::exists(fs::symlink_status(journal, ec))) fs::rename(journal, aside.string() + suffix, ec);
    }
    foundation::log("database: damaged file set aside as " + aside.filename().string() + "; a fresh one is made");
    return true;
}

bool ZRDataBase::runUpdate(db::Connection& connection, std::string_view sql, const Json* dict, const Values& values) {
    db::CachedStatement stmt = connection.cached(sql);
    if (!stmt) return false;
    if (!(dict ? stmt->bindDictionary(*dict) : stmt->bindAll(values))) return false;
    return stmt->step() != db::Statement::Step::Error;
}

bool ZRDataBase::update(std::string_view sql, const Json* dict, const Values& values) {
    createDB();
    if (!dbQueue.isOpen()) return false;
    return runUpdate(dbQueue, sql, dict, values);
}

template <class Sink>
void ZRDataBase::query(std::string_view sql, const Values& values, Sink&& sink) {
    createDB();
    if (!dbQueue.isOpen()) return;
    db::CachedStatement stmt = dbQueue.cached(sql);
    if (stmt && stmt->bindAll(values))
        while (stmt->step() == db::Statement::Step::Row) sink(*stmt);
}

bool ZRDataBase::createTable(const std::string& definition) {
    return update("create table if not exists " + definition + " ", nullptr, {});
}

bool ZRDataBase::insertObjectData(std::string_view sql, const Json& objectDict) { return update(sql, &objectDict, {}); }

bool ZRDataBase::updataObjectData(std::string_view sql, const Json& objectDict) { return update(sql, &objectDict, {}); }

bool ZRDataBase::insertSingleData(std::string_view sql, const Values& values) { return update(sql, nullptr, values); }

bool ZRDataBase::deleteData(std::string_view sql, const Values& values) { return update(sql, nullptr, values); }

bool ZRDataBase::updataSingleData(std::string_view sql, const Values& values) { return update(sql, nullptr, values); }

bool ZRDataBase::updateTableColumn(std::string_view sql) { return update(sql, nullptr, {}); }

std::vector<Json> ZRDataBase::selectAllData(std::string_view sql, const Values& values) {
    std::vector<Json> rows;
    query(sql, values, [&](const db::Statement& stmt) { rows.push_back(stmt.row()); });
    return rows;
}

void ZRDataBase::selectRecords(std::string_view sql, const Values& values, const records::RecordClass& cls,
                               const std::function<void*()>& add) {
    createDB();
    if (!dbQueue.isOpen()) return;
    db::CachedStatement stmt = dbQueue.cached(sql);
    if (!stmt || !stmt->bindAll(values)) return;
    const StatementRow row(*stmt);
    // The columns are matched to the class's fields once and the map kept with the statement.
    const records::RowFiller* filler = nullptr;
    std::optional<records::RowFiller> own;
    while (stmt->step() == db::Statement::Step::Row) {
        if (!filler) {
            filler = stmt.memo<records::RowFiller>();
            if (!filler || !filler->fills(cls)) {
                records::RowFiller made(cls, row);
                filler = stmt.keepMemo(made);
                if (!filler) filler = &own.emplace(std::move(made));
            }
        }
        filler->fill(add(), row);
    }
}

std::optional<Json> ZRDataBase::selectSingleData(std::string_view sql, const Values& values) {
    std::optional<Json> last;
    query(sql, values, [&](const db::Statement& stmt) { last = stmt.row(); });
    return last;
}

bool ZRDataBase::inTransaction(const std::function<bool(db::Connection&)>& body) {
    createDB();
    if (!dbQueue.isOpen()) return false;
    db::Transaction transaction(dbQueue);
    return transaction.active() && body(dbQueue) && transaction.commit();
}

Json ZRDataBase::withNulls(Json dictionary, std::initializer_list<std::string_view> columns) {
    if (!dictionary.is_object()) dictionary = Json::object();
    for (auto column : columns) {
        const std::string key(column);
        if (!dictionary.contains(key)) dictionary[key] = nullptr;
    }
    return dictionary;
}
