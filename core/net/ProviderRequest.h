#pragma once
// The request methods of the endpoint classes, one per completion shape: the whole record made
// from `data`, one member of it, a yes-or-no flag of it, or the error alone. Included by the
// endpoint classes' source files only.
#include <any>
#include <functional>
#include <optional>
#include <utility>

#include "core/net/ZRBaseProvider.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Json.h"

namespace requests {

// The record of `data`; every field at its default when the reply had none.
template <class Record>
Record recordOf(const foundation::Json* data) {
    return data ? Record::fromJson(*data) : Record{};
}

template <class T>
std::optional<T> take(std::any& result) {
    if (auto* value = std::any_cast<T>(&result)) return std::move(*value);
    return std::nullopt;
}

template <class Record>
void requestRecord(ZRBaseProvider& provider,
                   std::function<void(std::optional<Record>, foundation::OptionalError)> handler) {
    provider.requestWithResponseHandler(
        [](const foundation::Json* data, const foundation::OptionalError&) { return std::any(recordOf<Record>(data)); },
        [handler = std::move(handler)](std::any result, const foundation::OptionalError& error) {
            if (!handler) return;
            if (error) return handler(std::nullopt, error);
            handler(take<Record>(result), std::nullopt);
        });
}

template <class Record, class Member>
void requestMember(ZRBaseProvider& provider, std::optional<Member> Record::*member,
                   std::function<void(std::optional<Member>, foundation::OptionalError)> handler) {
    provider.requestWithResponseHandler(
        [member](const foundation::Json* data, const foundation::OptionalError&) {
            return std::any(std::move(recordOf<Record>(data).*member));
        },
        [handler = std::move(handler)](std::any result, const foundation::OptionalError& error) {
            if (!handler) return;
            if (error) return handler(std::nullopt, error);
            auto value = take<std::optional<Member>>(result);
            handler(value ? std::move(*value) : std::nullopt, std::nullopt);
        });
}

// `flag` is a member function or a yes/no field of the record; NO with an error.
template <class Record, class Flag>
void requestFlag(ZRBaseProvider& provider, Flag flag, std::function<void(bool, foundation::OptionalError)> handler) {
    provider.requestWithResponseHandler(
        [](const foundation::Json* data, const foundation::OptionalError&) { return std::any(recordOf<Record>(data)); },
        [flag, handler = std::move(handler)](std::any result, const foundation::OptionalError& error) {
            if (!handler) return;
            if (error) return handler(false, error);
            const auto record = take<Record>(result);
            handler(record && std::invoke(flag, *record), std::nullopt);
        });
}

// No record is read: a completion without an error is the success.
inline void requestErrorOnly(ZRBaseProvider& provider, std::function<void(foundation::OptionalError)> handler) {
    provider.requestWithResponseHandler(
        nullptr, [handler = std::move(handler)](std::any, const foundation::OptionalError& error) {
            if (handler) handler(error);
        });
}

}  // namespace requests
