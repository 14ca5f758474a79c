#pragma once
// The outcome of an operation: its value or the error it failed with, never neither. A call
// that answers one cannot drop it unseen: `(void)` marks an outcome ignored on purpose.
// Result<void> (Status) carries only the error, none on success. The error is held apart, so
// code that only passes an outcome's error on needs no more than ErrorFwd.h; code that makes an
// error or reads its fields includes Error.h.
#include <memory>
#include <utility>
#include <variant>

#include "platform/foundation/Check.h"
#include "platform/foundation/ErrorFwd.h"

namespace foundation {

// An error that cannot change, shared by the copies of its outcome; or none.
class HeldError {
public:
    HeldError() = default;
    explicit HeldError(const Error& error);
    explicit HeldError(Error&& error);
    explicit operator bool() const { return error_ != nullptr; }
    const Error& get() const { return *error_; }

private:
    std::shared_ptr<const Error> error_;
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(const Error& error) : state_(std::in_place_index<1>, HeldError(error)) {}
    Result(Error&& error) : state_(std::in_place_index<1>, HeldError(std::move(error))) {}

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
        return std::get<1>(state_).get();
    }

private:
    std::variant<T, HeldError> state_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(const Error& error) : error_(error) {}
    Result(Error&& error) : error_(std::move(error)) {}

    bool ok() const { return !error_; }
    // The error; a check fails on success.
    const Error& error() const {
        VELLORA_CHECK(!ok());
        return error_.get();
    }

private:
    HeldError error_;  // none on success
};

}  // namespace foundation
