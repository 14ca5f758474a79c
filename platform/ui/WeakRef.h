#pragma once
// A non-owning reference to a delegate. Made from a shared or weak pointer it answers null once
// the object is gone; made from a raw pointer it is plain, and the owner clears it.
#include <memory>

namespace ui {

template <typename T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(std::nullptr_t) {}
    template <typename U>
    WeakRef(U* raw) : raw_(raw) {}
    template <typename U>
    WeakRef(const std::shared_ptr<U>& p) : raw_(p.get()), guard_(p), guarded_(p != nullptr) {}
    template <typename U>
    WeakRef(const std::weak_ptr<U>& p) : WeakRef(p.lock()) {}
    // From a reference to a derived type.
    template <typename U>
    WeakRef(const WeakRef<U>& o) : raw_(o.raw_), guard_(o.guard_), guarded_(o.guarded_) {}

    T* get() const { return guarded_ && guard_.expired() ? nullptr : raw_; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    template <typename U>
    friend class WeakRef;
    T* raw_ = nullptr;
    std::weak_ptr<const void> guard_;
    bool guarded_ = false;
};

}  // namespace ui

namespace ui {

// A weak pointer to `self` typed as its own class, for completions that must not keep their
// object (a screen, a view) alive: `[weak = weakSelf(this)] { if (auto self = weak.lock()) ... }`.
// Empty when `self` is not owned by a shared pointer.
template <typename T>
std::weak_ptr<T> weakSelf(T* self) {
    return std::static_pointer_cast<T>(self->weak_from_this().lock());
}

}  // namespace ui
