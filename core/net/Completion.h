#pragma once
// The completion of a request: it receives the endpoint's Result once, on the main thread.
// Completion<void> receives a Status, Completion<bool> a yes-or-no flag, Completion<T> the value.
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/foundation/Error.h"
#include "platform/foundation/Result.h"

namespace requests {

namespace detail {
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// A completion still written as a (value, error) pair: the value as an optional (a member that
// is optional already stays as it is; a flag is NO with an error), the error as an optional.
template <class T>
struct PairForm {
    using Value = std::conditional_t<std::is_same_v<T, bool> || IsOptional<T>::value, T, std::optional<T>>;
    template <class F>
    static constexpr bool accepts = std::is_invocable_v<F&, Value, foundation::OptionalError>;
    template <class F>
    static void call(F& f, foundation::Result<T> result) {
        if (!result.ok()) return f(Value{}, foundation::OptionalError(result.error()));
        f(Value(std::move(result).value()), foundation::OptionalError());
    }
};
template <>
struct PairForm<void> {
    template <class F>
    static constexpr bool accepts = std::is_invocable_v<F&, foundation::OptionalError>;
    template <class F>
    static void call(F& f, const foundation::Status& status) {
        f(status.ok() ? foundation::OptionalError() : foundation::OptionalError(status.error()));
    }
};
}  // namespace detail

template <class T>
class Completion {
public:
    Completion() = default;
    Completion(std::nullptr_t) {}
    template <class F>
    requires std::is_invocable_v<F&, foundation::Result<T>> Completion(F f) : fn_(std::move(f)) {}
    template <class F>
    requires(!std::is_invocable_v<F&, foundation::Result<T>> && detail::PairForm<T>::template accepts<F>)
        Completion(F f)
        : fn_([f = std::move(f)](foundation::Result<T> result) mutable {
              detail::PairForm<T>::call(f, std::move(result));
          }) {}

    explicit operator bool() const { return static_cast<bool>(fn_); }
    void operator()(foundation::Result<T> result) const { fn_(std::move(result)); }

private:
    std::function<void(foundation::Result<T>)> fn_;
};

}  // namespace requests
