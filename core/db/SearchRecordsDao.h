#pragma once
// The search history: table searchRecord, one row per search.
#include <optional>
#include <string>
#include <vector>

#include "core/records/LSearchRecordsModel.h"
#include "core/db/ZRDataBase.h"

class SearchRecordsDao : public ZRDataBase {
public:
    static constexpr std::size_t kHistoryLimit = 10;

    // The newest distinct texts first, at most ten; none when the table step failed.
    std::optional<std::vector<LSearchRecordsModel>> getSearchRecords();
    // Stores one search (the empty text too).
    [[nodiscard]] bool insertDataForSearchRecordsTable(const std::string& searchText);
    // Deletes every row; later ids go on growing.
    [[nodiscard]] bool emptyAllSearchRecords();
    [[nodiscard]] bool createSearchRecordTable();
};
