#pragma once
// Request field tables. Each request class lists, once, the fields it declares itself (the key
// sent, the kind, the member) and names the table of its base class; the body writer walks from
// the object's class up the chain. Endpoint files declare their table like this:
//
//   const requests::ProviderClass& GetVideoListProvider::requestClass() {
//       static const auto cls = requests::describe<GetVideoListProvider>(
//           "GetVideoListProvider", &ZRBaseInfoProvider::requestClass(),
//           {ZR_REQUEST_FIELD(GetVideoListProvider, category_id)});
//       return cls;
//   }
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/MemberTable.h"
#include "platform/foundation/Json.h"

class ZRBaseProvider;

namespace requests {

enum class Kind : std::uint8_t {
    Text,      // std::optional<std::string>: a JSON string, left out when absent
    Int64,     // std::int64_t: always a JSON integer
    Bool,      // bool: always JSON true or false
    TextList,  // std::optional<std::vector<std::string>>: a JSON array, left out when absent
};

struct Field {
    std::string_view name;
    Kind kind;
    const void* (*member)(const ZRBaseProvider& provider);
};

struct ProviderClass {
    std::string_view name;
    const ProviderClass* base = nullptr;  // none above the common fields
    std::vector<Field> fields;
};

// The body of `provider`: the fields of `cls`, then of each base table in turn.
foundation::Json writeBody(const ProviderClass& cls, const ZRBaseProvider& provider);

// The kind of each member type a request table can hold.
template <class M>
struct KindOf {
    static_assert(sizeof(M) == 0, "unsupported request field type");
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
struct KindOf<bool> {
    static constexpr Kind kind = Kind::Bool;
};
template <>
struct KindOf<std::optional<std::vector<std::string>>> {
    static constexpr Kind kind = Kind::TextList;
};

// The table entry of one member, sent under `name`; its kind follows from the member's type.
template <auto Member>
Field field(std::string_view name) {
    return Field{name, KindOf<membertable::TypeOf<Member>>::kind,
                 &membertable::addressFromBase<Member, ZRBaseProvider>};
}

template <class T>
ProviderClass describe(std::string_view name, const ProviderClass* base, std::vector<Field> fields) {
    static_assert(std::is_base_of_v<ZRBaseProvider, T>, "request classes derive from ZRBaseProvider");
    return ProviderClass{name, base, std::move(fields)};
}

}  // namespace requests

// A table entry sent under the member's own name.
#define ZR_REQUEST_FIELD(Class, member) ::requests::field<&Class::member>(#member)
// A table entry for a member stored under another name (fields with their own accessors).
#define ZR_REQUEST_FIELD_NAMED(Class, member, name) ::requests::field<&Class::member>(name)
