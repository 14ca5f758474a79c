#pragma once
// The base of every record class. A record is a plain value struct whose fields carry the names of
// the JSON members they come from; each record class declares its field table once
// (`static const records::RecordClass& recordClass()`), and the generic filler and writers of
// RecordMapping run over that table.
#include <optional>
#include <string>

#include "platform/foundation/Json.h"

namespace records {
struct RecordClass;
void fill(const RecordClass& cls, void* record, const foundation::Json& object);
foundation::Json toDictionary(const RecordClass& cls, const void* record);
foundation::Json toFullDictionary(const RecordClass& cls, const void* record);
bool isObject(const foundation::Json& value);
}  // namespace records

template <class T>
struct ZRRecord {
    // The JSON member "id" (a number is held as its decimal text).
    std::optional<std::string> objectId;

    // A record filled from `object`; every field stays at its default when it is not a JSON object.
    static T fromJson(const foundation::Json& object) {
        T record;
        record.fill(object);
        return record;
    }
    // As fromJson, but none when `value` is not a JSON object.
    static std::optional<T> fromJsonObject(const foundation::Json& value) {
        if (!records::isObject(value)) return std::nullopt;
        return fromJson(value);
    }

    // Fills the fields named by the members of `object`; other fields keep their values.
    void fill(const foundation::Json& object) { records::fill(T::recordClass(), static_cast<T*>(this), object); }
    // The dictionary form (a foundation::Json object): "id" when set, numbers and yes/no always
    // (yes/no as 1 or 0), other fields only when present, nested records in their own form.
    auto toDictionary() const { return records::toDictionary(T::recordClass(), static_cast<const T*>(this)); }
    // The full form (a foundation::Json object): every declared field and no "id"; an absent
    // value is the empty text, nested records are in their own full form.
    auto toFullDictionary() const { return records::toFullDictionary(T::recordClass(), static_cast<const T*>(this)); }

    bool operator==(const ZRRecord&) const = default;
};
