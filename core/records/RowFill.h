#pragma once
// Records filled from a database row without making a JSON object of it: the filler reads the
// row's columns as it reads the members of the object that Statement::row() would make (column
// name to number, string, null or binary; of two columns of one name the later one), with the
// same conversions, order of fields and "id" rule as records::fill.
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Json.h"

namespace records {

struct Field;
struct RecordClass;

// One row of a result, column by column.
class Row {
public:
    virtual ~Row() = default;
    virtual int columnCount() const = 0;
    // Empty when the column has no name.
    virtual std::string_view columnName(int index) const = 0;
    // The text of a text column; none for a column of another type.
    virtual std::optional<std::string_view> text(int index) const = 0;
    // The column's value as a JSON scalar: a number, a string, null or binary.
    virtual foundation::Json value(int index) const = 0;
};

// The fields of a record class matched to the columns of a result once (by the names of its
// first row), then each row filled into a record.
class RowFiller {
public:
    RowFiller(const RecordClass& cls, const Row& columns);
    void fill(void* record, const Row& row) const;
    // Whether it fills records of `cls`.
    bool fills(const RecordClass& cls) const { return cls_ == &cls; }

private:
    const RecordClass* cls_;
    std::vector<std::pair<const Field*, int>> columns_;  // in the order of the class's fields
    int idColumn_ = -1;
};

}  // namespace records
