// A link that does not own what it names and keeps the address it was given: graphs link their
// nodes both ways and the searches follow links on every step, so `get()` costs one load of the
// use count where `lock()` would be two atomic read-modify-writes. Every write goes through it, so
// the address never outlives the object it names: the weak pointer alone decides whether it lives.
#pragma once

#include <cstddef>
#include <memory>

template <class T>
class WeakLink {
public:
    WeakLink() = default;
    WeakLink(const std::shared_ptr<T>& p) : weak(p), raw(p.get()) {}  // NOLINT: implicit by design
    WeakLink(const std::weak_ptr<T>& p) { *this = p.lock(); }          // NOLINT: implicit by design
    WeakLink& operator=(const std::shared_ptr<T>& p) {
        weak = p;
        raw = p.get();
        return *this;
    }
    WeakLink& operator=(const std::weak_ptr<T>& p) { return *this = p.lock(); }
    WeakLink& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    std::shared_ptr<T> lock() const { return weak.lock(); }
    bool expired() const { return weak.expired(); }
    void reset() {
        weak.reset();
        raw = nullptr;
    }
    // The object while it lives, else null; no reference is taken.
    T* get() const noexcept { return raw && !weak.expired() ? raw : nullptr; }
    explicit operator bool() const noexcept { return get() != nullptr; }
    T* operator->() const noexcept { return get(); }
    bool operator==(const std::shared_ptr<T>& p) const noexcept { return get() == p.get(); }
    // Whether this names the object that p owns (also once it is gone): no count is touched.
    template <class U>
    bool sameOwner(const std::shared_ptr<U>& p) const {
        return !weak.owner_before(p) && !p.owner_before(weak);
    }

private:
    std::weak_ptr<T> weak;
    T* raw = nullptr;
};
