#pragma once
// The completion of a request: it receives the endpoint's Result once, on the main thread.
// Completion<void> receives a Status, Completion<bool> a yes-or-no flag, Completion<T> the value.
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/foundation/ErrorFwd.h"

namespace requests {

template <class T>
class Completion {
public:
    Completion() = default;
    Completion(std::nullptr_t) {}
    template <class F>
    requires std::is_invocable_v<F&, foundation::Result<T>> Completion(F f) : fn_(std::move(f)) {}

    explicit operator bool() const { return static_cast<bool>(fn_); }
    void operator()(foundation::Result<T> result) const { fn_(std::move(result)); }

private:
    std::function<void(foundation::Result<T>)> fn_;
};

}  // namespace requests
