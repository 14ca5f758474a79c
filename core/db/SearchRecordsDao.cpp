/*
 * Stores, lists and clears the search texts through the statement helpers it inherits. These three
 * calls run the table step first and give up when it fails, so none of them depends on an earlier
 * call.
 */
#include "core/db/SearchRecordsDao.h"

bool SearchRecordsDao::createSearchRecordTable() {
    return createTable("searchRecord (search_id integer primary key autoincrement,search_text nvarchar(150))");
}

// With ids 1 "a", 2 "b" and 3 "a", the largest ids are 3 for "a" and 2 for "b", so the answer is
// "a", "b".
std::optional<std::vector<LSearchRecordsModel>> SearchRecordsDao::getSearchRecords() {
    if (!createSearchRecordTable()) return std::nullopt;
    // A text searched again moves to the front; older repetitions take no place.
    return selectAllRecords<LSearchRecordsModel>(
        "select search_text from searchRecord group by search_text order by max(search_id) desc limit ?",
        {static_cast<std::int64_t>(kHistoryLimit)});
}

bool SearchRecordsDao::insertDataForSearchRecordsTable(const std::string& searchText) {
    if (!createSearchRecordTable()) return false;
    return insertSingleData("insert into searchRecord (search_text) values (?)", {searchText});
}

bool SearchRecordsDao::emptyAllSearchRecords() {
    if (!createSearchRecordTable()) return false;
    return deleteData("delete from searchRecord");
}
