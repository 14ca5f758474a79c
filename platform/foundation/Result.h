#pragma once
// The outcome of an operation: its value or the error it failed with, never neither.
// Result<void> (Status) carries only the error, none on success.
#include <optional>
#include <utility>
#include <variant>

#include "platform/foundation/Check.h"
#include "platform/foundation/Error.h"

namespace foundation {

template <class T>
class Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    // The value; a check fails on an error.
    T& value() & {
        VELLORA_CHECK(ok());
        return std::get<0>(state_);
    }
    const T& value() const& {
        VELLORA_CHECK(ok());
        return std::get<0>(state_);
    }
    T&& value() && {
        VELLORA_CHECK(ok());
        return std::get<0>(std::move(state_));
    }
    // The error; a check fails on a value.
    const Error& error() const {
        VELLORA_CHECK(!ok());
        return std::get<1>(state_);
    }

private:
    std::variant<T, Error> state_;
};

template <>
class Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)) {}

    bool ok() const { return !error_; }
    // The error; a check fails on success.
    const Error& error() const {
        VELLORA_CHECK(!ok());
        return *error_;
    }

private:
    std::optional<Error> error_;
};

}  // namespace foundation
