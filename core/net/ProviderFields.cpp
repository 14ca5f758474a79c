/*
 * Builds a request's JSON body from field tables, walking from the object's class up through its
 * bases and reading each member through its accessor.
 */
#include "core/net/ProviderFields.h"

#include <nlohmann/json.hpp>

#include "core/net/ZRBaseProvider.h"

namespace requests {
using foundation::Json;

namespace {
template <class T>
const T& at(const Field& f, const ZRBaseProvider& provider) {
    // The cast is unchecked: T has to be the member's exact type, which holds for entries made by
    // field(), where the kind follows from that type.
    return *static_cast<const T*>(f.member(provider));
}
}  // namespace

Json writeBody(const ProviderClass& cls, const ZRBaseProvider& provider) {
    Json body = Json::object();
    auto& members = body.get_ref<Json::object_t&>();
    for (const ProviderClass* c = &cls; c; c = c->base) {
        // Base tables are written later and overwrite: if a class and its base both list "id", the
        // base's value is sent.
        for (const Field& f : c->fields) {
            switch (f.kind) {
            case Kind::Text:
                // Presence decides, not content: an empty string is still sent as "", and an empty
                // list below as [].
                if (const auto& t = at<std::optional<std::string>>(f, provider))
                    members.insert_or_assign(std::string(f.name), *t);
                break;
            case Kind::Int64: members.insert_or_assign(std::string(f.name), at<std::int64_t>(f, provider)); break;
            case Kind::Bool: members.insert_or_assign(std::string(f.name), at<bool>(f, provider)); break;
            case Kind::TextList:
                if (const auto& list = at<std::optional<std::vector<std::string>>>(f, provider))
                    members.insert_or_assign(std::string(f.name), *list);
                break;
            }
        }
    }
    return body;
}

}  // namespace requests
