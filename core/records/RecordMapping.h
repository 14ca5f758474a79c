#pragma once
// The record mapping: each record class describes its fields once in a table (name as in the JSON,
// kind, member), and one generic filler and two generic writers run over the tables.
//
// Filling takes a JSON object: a reply's object, a stored dictionary of the user defaults, or a
// database row given as an object of column name to number, string or null. For each declared
// field the member of the same name is read; a missing or null member leaves the field as it is;
// numbers, strings and booleans convert between the scalar kinds (textOf, integerOf, realOf,
// boolOf of ScalarConversions.h); an object or array never fills a scalar field and a scalar never fills a nested
// record or a list; a list of records skips elements that are not objects; dictionaries and lists
// of plain values nested more than 64 levels deep are not taken; members that name no field are
// ignored; last, a non-null "id" sets `objectId` (as textOf gives it).
//
// Record class files include this header to declare their table:
//
//   const records::RecordClass& UnitModel::recordClass() {
//       static const auto cls = records::describe<UnitModel>("UnitModel", {
//           ZR_FIELD(UnitModel, unit_id), ZR_FIELD(UnitModel, unit_name)});
//       return cls;
//   }
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/MemberTable.h"
#include "core/records/JsonValue.h"
#include "core/records/RecordDate.h"
#include "core/records/ScalarConversions.h"
#include "core/records/ZRRecord.h"

namespace records {

enum class Kind : std::uint8_t {
    Text,        // std::optional<std::string>
    Int64,       // std::int64_t
    Int32,       // std::int32_t
    Double,      // double
    Float,       // float
    Bool,        // bool
    Date,        // std::optional<RecordDate>
    Dictionary,  // std::optional<JsonValue> holding an object
    Record,      // std::optional<R>, R a record class
    RecordList,  // std::optional<std::vector<R>>
    ValueList,   // std::optional<std::vector<JsonValue>>
};

// Operations on a nested record or a list of records, for the element class of the field.
struct ElementOps {
    const RecordClass& (*elementClass)();
    // Nested: puts a new record in place and answers it. List: puts a new empty list in place.
    void* (*make)(void* member, std::size_t capacity);
    void* (*append)(void* member);  // list: a new last element
    bool (*present)(const void* member);
    std::size_t (*count)(const void* member);  // nested: 0 or 1
    const void* (*at)(const void* member, std::size_t index);
};

struct Field {
    std::string_view name;
    Kind kind;
    void* (*member)(void* record);
    const ElementOps* element = nullptr;
    // A transforming setter, used instead of the plain conversion when set (a non-null value).
    void (*assign)(void* record, const foundation::Json& value) = nullptr;
};

struct RecordClass {
    std::string_view name;
    std::vector<Field> fields;
    std::optional<std::string>* (*objectId)(void* record) = nullptr;

    const Field* field(std::string_view fieldName) const;
};

// ---- Table building.

namespace detail {
template <class T>
inline constexpr bool isRecord = std::is_base_of_v<ZRRecord<T>, T>;

template <class T>
struct NestedOps {
    static void* make(void* m, std::size_t) { return &static_cast<std::optional<T>*>(m)->emplace(); }
    static bool present(const void* m) { return static_cast<const std::optional<T>*>(m)->has_value(); }
    static std::size_t count(const void* m) { return present(m) ? 1 : 0; }
    static const void* at(const void* m, std::size_t) {
        const auto& o = *static_cast<const std::optional<T>*>(m);
        return o ? &*o : nullptr;
    }
    static constexpr ElementOps ops{&T::recordClass, &make, nullptr, &present, &count, &at};
};

template <class T>
struct ListOps {
    using List = std::optional<std::vector<T>>;
    static void* make(void* m, std::size_t capacity) {
        static_cast<List*>(m)->emplace().reserve(capacity);
        return nullptr;
    }
    static void* append(void* m) { return &(**static_cast<List*>(m)).emplace_back(); }
    static bool present(const void* m) { return static_cast<const List*>(m)->has_value(); }
    static std::size_t count(const void* m) {
        const auto& o = *static_cast<const List*>(m);
        return o ? o->size() : 0;
    }
    static const void* at(const void* m, std::size_t i) { return &(**static_cast<const List*>(m))[i]; }
    static constexpr ElementOps ops{&T::recordClass, &make, &append, &present, &count, &at};
};

template <class T>
std::optional<std::string>* objectIdAddress(void* record) {
    return &static_cast<T*>(record)->objectId;
}
}  // namespace detail

// The kind of each member type a record table can hold; nested records and lists of records
// also name their element operations (`ops`).
template <class M>
struct KindOf {
    static_assert(sizeof(M) == 0, "unsupported record field type");
};
template <>
struct KindOf<std::optional<std::string>> {
    static constexpr Kind kind = Kind::Text;
};
template <>
struct KindOf<std::int64_t> {
    static constexpr Kind kind = Kind::Int64;
};
template <>
struct KindOf<std::int32_t> {
    static constexpr Kind kind = Kind::Int32;
};
template <>
struct KindOf<double> {
    static constexpr Kind kind = Kind::Double;
};
template <>
struct KindOf<float> {
    static constexpr Kind kind = Kind::Float;
};
template <>
struct KindOf<bool> {
    static constexpr Kind kind = Kind::Bool;
};
template <>
struct KindOf<std::optional<RecordDate>> {
    static constexpr Kind kind = Kind::Date;
};
template <>
struct KindOf<std::optional<JsonValue>> {
    static constexpr Kind kind = Kind::Dictionary;
};
template <>
struct KindOf<std::optional<std::vector<JsonValue>>> {
    static constexpr Kind kind = Kind::ValueList;
};
template <class T>
requires detail::isRecord<T>
struct KindOf<std::optional<T>> {
    static constexpr Kind kind = Kind::Record;
    static constexpr const ElementOps* ops = &detail::NestedOps<T>::ops;
};
template <class T>
requires detail::isRecord<T>
struct KindOf<std::optional<std::vector<T>>> {
    static constexpr Kind kind = Kind::RecordList;
    static constexpr const ElementOps* ops = &detail::ListOps<T>::ops;
};

// The table entry of one member; its kind follows from the member's type.
template <auto Member>
Field field(std::string_view name) {
    using Traits = KindOf<membertable::TypeOf<Member>>;
    Field f{name, Traits::kind, &membertable::address<Member>};
    if constexpr (requires { Traits::ops; }) f.element = Traits::ops;
    return f;
}

template <class T>
RecordClass describe(std::string_view name, std::vector<Field> fields) {
    static_assert(detail::isRecord<T>, "records derive from ZRRecord<T>");
    return RecordClass{name, std::move(fields), &detail::objectIdAddress<T>};
}

}  // namespace records

// A table entry named exactly like the member.
#define ZR_FIELD(Class, member) ::records::field<&Class::member>(#member)
