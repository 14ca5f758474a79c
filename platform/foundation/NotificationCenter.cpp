/*
 * Keeps a list of observers and calls the matching ones, one after another, before post returns.
 * The list lives in a shared State: the centre owns it, and each token holds a weak reference and
 * an id, so a token may outlive its centre. No lock guards the list, so its users must all be on
 * the main thread, which addObserver and deliver check.
 */
#include "platform/foundation/NotificationCenter.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "platform/foundation/Check.h"
#include "platform/foundation/ProcessState.h"

namespace foundation {

struct NotificationCenter::State {
    struct Observer {
        std::uint64_t id;
        std::string name;
        const void* object;
        // Shared with the snapshot in deliver, so a handler that removes its own observer stays
        // alive until its call returns.
        std::shared_ptr<Handler> handler;
    };
    std::vector<Observer> observers;
    // Starts at 1 because 0 marks an empty token. Ids are not reused, so a token left over after
    // removeAll cannot remove a later observer.
    std::uint64_t nextId = 1;

    void remove(std::uint64_t id) {
        for (auto it = observers.begin(); it != observers.end(); ++it) {
            if (it->id == id) {
                observers.erase(it);
                return;
            }
        }
    }
};

ObserverToken::ObserverToken(ObserverToken&& other) noexcept : state_(std::move(other.state_)), id_(other.id_) {
    other.id_ = 0;
}

ObserverToken& ObserverToken::operator=(ObserverToken&& other) noexcept {
    if (this != &other) {
        reset();
        state_ = std::move(other.state_);
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

ObserverToken::~ObserverToken() { reset(); }

void ObserverToken::reset() {
    if (id_ == 0) return;
    // The lock fails once the State is gone, and then there is nothing to remove.
    if (auto s = state_.lock()) static_cast<NotificationCenter::State*>(s.get())->remove(id_);
    id_ = 0;
    state_.reset();
}

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    static const StateReset reset(
        "NotificationCenter", [] { center.removeAll(); }, ProcessState::Stage::Foundation);
    return center;
}

NotificationCenter::NotificationCenter() : state_(std::make_shared<State>()) {}
NotificationCenter::~NotificationCenter() = default;

ObserverToken NotificationCenter::addObserver(const std::string& name, Handler handler, const void* object) {
    VELLORA_CHECK_MAIN_THREAD();
    const auto id = state_->nextId++;
    state_->observers.push_back({id, name, object, std::make_shared<Handler>(std::move(handler))});
    return ObserverToken(std::static_pointer_cast<void>(state_), id);
}

void NotificationCenter::post(const std::string& name, const void* object) {
    deliver(Notification{name, object, nullptr});
}

void NotificationCenter::post(const std::string& name, const void* object, const Json& userInfo) {
    deliver(Notification{name, object, &userInfo});
}

void NotificationCenter::deliver(const Notification& n) {
    VELLORA_CHECK_MAIN_THREAD();
    // Snapshot the matching observers; one removed during delivery is skipped, one added
    // during delivery hears the next post only.
    std::vector<std::pair<std::uint64_t, std::shared_ptr<Handler>>> targets;
    for (const auto& o : state_->observers) {
        if (o.name == n.name && (o.object == nullptr || o.object == n.object)) targets.emplace_back(o.id, o.handler);
    }
    // Keeps the list alive even if a handler destroys the centre; the loop below uses this copy
    // and no member.
    auto state = state_;
    for (auto& [id, handler] : targets) {
        bool stillThere = false;
        // Searched afresh before each call, since an earlier handler may have changed the list.
        for (const auto& o : state->observers) {
            if (o.id == id) {
                stillThere = true;
                break;
            }
        }
        if (stillThere && *handler) (*handler)(n);
    }
}

std::size_t NotificationCenter::observerCount(const std::string& name) const {
    std::size_t n = 0;
    for (const auto& o : state_->observers) n += (o.name == name);
    return n;
}

void NotificationCenter::removeAll() { state_->observers.clear(); }

}  // namespace foundation
