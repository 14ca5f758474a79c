#pragma once
// Synchronous notifications by name, delivered in registration order on the posting thread
// (the main thread). Observers are closures held by an RAII token.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Json.h"

namespace foundation {

struct Notification {
    std::string name;
    const void* object = nullptr;    // the sender, compared by identity
    const Json* userInfo = nullptr;  // null when none was given
};

class NotificationCenter;

// Removes its observer when destroyed or reset.
class ObserverToken {
public:
    ObserverToken() = default;
    ObserverToken(ObserverToken&& other) noexcept;
    ObserverToken& operator=(ObserverToken&& other) noexcept;
    ObserverToken(const ObserverToken&) = delete;
    ObserverToken& operator=(const ObserverToken&) = delete;
    ~ObserverToken();
    void reset();
    explicit operator bool() const { return id_ != 0; }

private:
    friend class NotificationCenter;
    ObserverToken(std::weak_ptr<void> state, std::uint64_t id) : state_(std::move(state)), id_(id) {}
    std::weak_ptr<void> state_;
    std::uint64_t id_ = 0;
};

class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();
    NotificationCenter();
    ~NotificationCenter();

    // `object` non-null: only notifications posted with that sender.
    [[nodiscard]] ObserverToken addObserver(const std::string& name, Handler handler, const void* object = nullptr);
    void post(const std::string& name, const void* object = nullptr);
    void post(const std::string& name, const void* object, const Json& userInfo);
    std::size_t observerCount(const std::string& name) const;
    // Drops every observer (tests).
    void removeAll();

private:
    friend class ObserverToken;
    void deliver(const Notification& n);
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace foundation
