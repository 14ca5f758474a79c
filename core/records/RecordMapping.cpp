/*
 * Moves data between records and JSON or database rows by walking each class's field table, so no
 * record class needs its own conversion code. fill() and RowFiller send each value through
 * fillField(), which switches on the field's kind; the writers go the other way through
 * writeRecord() and writeField(). Nested records and lists recurse by way of the element
 * operations stored in the field. Records are passed as void pointers, so the table given must
 * belong to the record's actual type.
 */
#include "core/records/RecordMapping.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "core/records/RowFill.h"

namespace records {
using foundation::Json;

namespace {

// Plain JSON values (dictionaries, list elements) are copied, compared and written recursively;
// deeper values are not taken, so that no reply can exhaust the stack.
constexpr int kMaxValueDepth = 64;

// Each container uses up one level and scalars use none: with depth 1, [1] passes and [[1]] does
// not. The check stops at the limit, so its own recursion is bounded too.
bool withinDepth(const Json& value, int depth) {
    if (!value.is_structured()) return true;
    if (depth <= 0) return false;
    for (const auto& child : value)
        if (!withinDepth(child, depth - 1)) return false;
    return true;
}

// Clamps first, because converting a double beyond float's range is undefined: 1e39 becomes the
// largest float.
float toFloat(double v) {
    constexpr double max = std::numeric_limits<float>::max();
    return static_cast<float>(v > max ? max : (v < -max ? -max : v));
}

// Unchecked cast to the member's type; it holds because the kind used to pick T is derived from
// that same type in KindOf.
template <class T>
T& at(const Field& f, void* record) {
    return *static_cast<T*>(f.member(record));
}
template <class T>
const T& at(const Field& f, const void* record) {
    return *static_cast<const T*>(f.member(const_cast<void*>(record)));
}

void fillRecordList(const Field& f, void* record, const Json& array) {
    void* member = f.member(record);
    const ElementOps& ops = *f.element;
    const RecordClass& cls = ops.elementClass();
    // Replaces the old list with an empty one and reserves room for the whole array, so appending
    // does not move records already filled.
    ops.make(member, array.size());
    // Elements that are not objects cannot be records of the element class and are skipped.
    for (const auto& element : array)
        if (element.is_object()) fill(cls, ops.append(member), element);
}

// A value that does not suit the kind leaves the member as it was. Callers filter out null
// beforehand.
void fillField(const Field& f, void* record, const Json& v) {
    switch (f.kind) {
    case Kind::Text:
        if (auto t = textOf(v)) at<std::optional<std::string>>(f, record) = std::move(*t);
        break;
    case Kind::Int64:
        if (auto n = integerOf(v)) at<std::int64_t>(f, record) = *n;
        break;
    case Kind::Int32:
        if (auto n = integerOf(v)) {
            constexpr auto lo = std::numeric_limits<std::int32_t>::min();
            constexpr auto hi = std::numeric_limits<std::int32_t>::max();
            // Out-of-range integers are clamped, not wrapped: 3000000000 is stored as 2147483647.
            at<std::int32_t>(f, record) = static_cast<std::int32_t>(*n < lo ? lo : (*n > hi ? hi : *n));
        }
        break;
    case Kind::Double:
        if (auto d = realOf(v)) at<double>(f, record) = *d;
        break;
    case Kind::Float:
        if (auto d = realOf(v)) at<float>(f, record) = toFloat(*d);
        break;
    case Kind::Bool:
        if (auto b = boolOf(v)) at<bool>(f, record) = *b;
        break;
    case Kind::Date:
        // Any scalar is kept as received, even one that is no date; whether it can be read is
        // decided later in RecordDate::time().
        if (v.is_primitive()) at<std::optional<RecordDate>>(f, record).emplace(JsonValue(v));
        break;
    case Kind::Dictionary:
        if (v.is_object() && withinDepth(v, kMaxValueDepth)) at<std::optional<JsonValue>>(f, record).emplace(v);
        break;
    case Kind::Record:
        // A new nested record replaces the old one, so members missing from this object do not
        // survive from an earlier fill.
        if (v.is_object()) fill(f.element->elementClass(), f.element->make(f.member(record), 0), v);
        break;
    case Kind::RecordList:
        if (v.is_array()) fillRecordList(f, record, v);
        break;
    case Kind::ValueList:
        if (v.is_array() && withinDepth(v, kMaxValueDepth)) {
            auto& list = at<std::optional<std::vector<JsonValue>>>(f, record).emplace();
            list.reserve(v.size());
            for (const auto& element : v) list.emplace_back(element);
        }
        break;
    }
}

// Declared ahead because writeRecord, writeField and writeList call one another for nested data.
Json writeRecord(const RecordClass& cls, const void* record, bool full);

Json writeList(const Field& f, const void* record, bool full) {
    const void* member = f.member(const_cast<void*>(record));
    const ElementOps& ops = *f.element;
    const RecordClass& cls = ops.elementClass();
    const std::size_t n = ops.count(member);
    Json out = Json::array();
    out.get_ref<Json::array_t&>().reserve(n);
    for (std::size_t i = 0; i < n; ++i) out.push_back(writeRecord(cls, ops.at(member, i), full));
    return out;
}

// The value of one field, or none when it is absent.
std::optional<Json> writeField(const Field& f, const void* record, bool full) {
    switch (f.kind) {
    case Kind::Text: {
        const auto& t = at<std::optional<std::string>>(f, record);
        if (t) return Json(*t);
        return std::nullopt;
    }
    case Kind::Int64: return Json(at<std::int64_t>(f, record));
    case Kind::Int32: return Json(at<std::int32_t>(f, record));
    case Kind::Double: return Json(at<double>(f, record));
    case Kind::Float: return Json(static_cast<double>(at<float>(f, record)));
    // Flags are written as the numbers 1 and 0, not as JSON booleans.
    case Kind::Bool: return Json(at<bool>(f, record) ? 1 : 0);
    case Kind::Date: {
        const auto& d = at<std::optional<RecordDate>>(f, record);
        if (d) return d->raw().json();
        return std::nullopt;
    }
    case Kind::Dictionary: {
        const auto& d = at<std::optional<JsonValue>>(f, record);
        if (d) return d->json();
        return std::nullopt;
    }
    case Kind::Record: {
        const void* nested = f.element->at(f.member(const_cast<void*>(record)), 0);
        if (nested) return writeRecord(f.element->elementClass(), nested, full);
        return std::nullopt;
    }
    case Kind::RecordList:
        // An engaged but empty list is written as [], and only a disengaged one counts as absent.
        if (f.element->present(f.member(const_cast<void*>(record)))) return writeList(f, record, full);
        return std::nullopt;
    case Kind::ValueList: {
        const auto& list = at<std::optional<std::vector<JsonValue>>>(f, record);
        if (!list) return std::nullopt;
        Json out = Json::array();
        for (const auto& element : *list) out.push_back(element.json());
        return out;
    }
    }
    return std::nullopt;
}

// With `full` unset, absent fields are left out and the objectId is added as "id". With it set,
// absent fields become "" and no objectId is added. The flag is passed down, so nested records
// follow the same form.
Json writeRecord(const RecordClass& cls, const void* record, bool full) {
    Json out = Json::object();
    auto& members = out.get_ref<Json::object_t&>();
    if (!full) {
        const auto* id = cls.objectId(const_cast<void*>(record));
        // Written before the fields, and emplace keeps an existing key, so a declared field named
        // "id" would not override this one.
        if (*id) members.emplace("id", **id);
    }
    for (const Field& f : cls.fields) {
        std::optional<Json> value = writeField(f, record, full);
        if (value)
            members.emplace(std::string(f.name), std::move(*value));
        else if (full)
            members.emplace(std::string(f.name), "");
    }
    return out;
}

}  // namespace

const Field* RecordClass::field(std::string_view fieldName) const {
    for (const Field& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

bool isObject(const Json& value) { return value.is_object(); }

// Updates the record in place: fields without a non-null value in the object keep what they had,
// so filling twice merges at the top level.
void fill(const RecordClass& cls, void* record, const Json& object) {
    if (!object.is_object()) return;
    const auto& members = object.get_ref<const Json::object_t&>();
    for (const Field& f : cls.fields) {
        const auto it = members.find(f.name);
        if (it == members.end() || it->second.is_null()) continue;
        // A field's own setter replaces the conversion by kind entirely and receives the raw JSON
        // value.
        if (f.assign)
            f.assign(record, it->second);
        else
            fillField(f, record, it->second);
    }
    // Runs after the fields, so it has the last word if a field setter also touches objectId.
    if (const auto it = members.find(std::string_view("id")); it != members.end())
        if (auto t = textOf(it->second)) *cls.objectId(record) = std::move(*t);
}

// Matches column names to fields once, so filling many rows needs no name lookups. The rows given
// to fill() must have the same column order, and the class table must outlive the filler because
// pointers into it are kept.
RowFiller::RowFiller(const RecordClass& cls, const Row& columns) : cls_(&cls) {
    const int n = columns.columnCount();
    for (const Field& f : cls.fields) {
        int last = -1;
        // Runs through all columns so that the last of several with the same name wins: for
        // columns a, b, a the field a takes index 2.
        for (int i = 0; i < n; ++i)
            if (columns.columnName(i) == f.name) last = i;
        if (last >= 0) columns_.emplace_back(&f, last);
    }
    for (int i = 0; i < n; ++i)
        if (columns.columnName(i) == "id") idColumn_ = i;
}

void RowFiller::fill(void* record, const Row& row) const {
    for (const auto& [f, column] : columns_) {
        // Shortcut that avoids building a JSON value for text columns. Fields with a setter are
        // kept out of it, and a column that gives no text falls through to the general conversion.
        if (f->kind == Kind::Text && !f->assign) {
            // A text into a text field is taken unchanged (textOf of a string).
            if (const auto text = row.text(column)) {
                at<std::optional<std::string>>(*f, record).emplace(*text);
                continue;
            }
        }
        const Json value = row.value(column);
        // A null column leaves the member unchanged, as a null member does in fill().
        if (value.is_null()) continue;
        if (f->assign)
            f->assign(record, value);
        else
            fillField(*f, record, value);
    }
    // A negative index means the row has no "id" column, so objectId is left alone.
    if (idColumn_ < 0) return;
    if (const auto text = row.text(idColumn_))
        cls_->objectId(record)->emplace(*text);
    else if (auto t = textOf(row.value(idColumn_)))
        *cls_->objectId(record) = std::move(*t);
}

// Short form, with absent fields left out and the objectId included.
Json toDictionary(const RecordClass& cls, const void* record) { return writeRecord(cls, record, false); }

// Form with a key for every declared field, "" standing for an absent one.
Json toFullDictionary(const RecordClass& cls, const void* record) { return writeRecord(cls, record, true); }

}  // namespace records
