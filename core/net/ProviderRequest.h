#pragma once
// The request methods of the endpoint classes, one per completion shape: the whole record made
// from `data`, one member of it, a yes-or-no flag of it, or the error alone. Included by the
// endpoint classes' source files only.
#include <any>
#include <functional>
#include <optional>
#include <utility>

#include "core/net/Completion.h"
#include "core/net/ZRBaseProvider.h"
#include "platform/foundation/Check.h"
#include "platform/foundation/ErrorFwd.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Result.h"

namespace requests {

// The record of `data`; every field at its default when the reply had none.
template <class Record>
Record recordOf(const foundation::Json* data) {
    return data ? Record::fromJson(*data) : Record{};
}

// The result the endpoint's response handler made; anything else there is a fault of the code.
template <class T>
T take(std::any& result) {
    VELLORA_CHECK(std::any_cast<T>(&result) != nullptr);
    return std::any_cast<T>(std::move(result));
}

template <class Record>
void requestRecord(ZRBaseProvider& provider, Completion<Record> handler) {
    provider.requestWithResponseHandler([](const foundation::Json* data) { return std::any(recordOf<Record>(data)); },
                                        [handler = std::move(handler)](foundation::Result<std::any> outcome) {
                                            if (!handler) return;
                                            if (!outcome.ok()) return handler(outcome.error());
                                            handler(take<Record>(outcome.value()));
                                        });
}

// The member as the record has it: absent when `data` or the member was.
template <class Record, class Member>
void requestMember(ZRBaseProvider& provider, std::optional<Member> Record::*member,
                   Completion<std::optional<Member>> handler) {
    provider.requestWithResponseHandler(
        [member](const foundation::Json* data) { return std::any(std::move(recordOf<Record>(data).*member)); },
        [handler = std::move(handler)](foundation::Result<std::any> outcome) {
            if (!handler) return;
            if (!outcome.ok()) return handler(outcome.error());
            handler(take<std::optional<Member>>(outcome.value()));
        });
}

// `flag` is a member function or a yes/no field of the record.
template <class Record, class Flag>
void requestFlag(ZRBaseProvider& provider, Flag flag, Completion<bool> handler) {
    provider.requestWithResponseHandler([](const foundation::Json* data) { return std::any(recordOf<Record>(data)); },
                                        [flag, handler = std::move(handler)](foundation::Result<std::any> outcome) {
                                            if (!handler) return;
                                            if (!outcome.ok()) return handler(outcome.error());
                                            const Record record = take<Record>(outcome.value());
                                            handler(static_cast<bool>(std::invoke(flag, record)));
                                        });
}

// No record is read: a completion without an error is the success.
inline void requestErrorOnly(ZRBaseProvider& provider, Completion<void> handler) {
    provider.requestWithResponseHandler(nullptr,
                                        [handler = std::move(handler)](const foundation::Result<std::any>& outcome) {
                                            if (!handler) return;
                                            if (!outcome.ok()) return handler(outcome.error());
                                            handler(foundation::Status());
                                        });
}

}  // namespace requests
