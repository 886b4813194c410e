// Intrusive reference counting for everything the node tree owns. A node's
// parent holds a RefPtr to it; screens keep plain pointers, which stay valid
// for as long as the tree holds the node.
#pragma once

#include <cstddef>
#include <utility>

namespace engine {

/// Base of every reference-counted engine object; starts with no owner.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    /// Adds an owner.
    void retain() { ++references_; }
    /// Drops an owner; the last one deletes the object.
    void release() {
        if (--references_ == 0) delete this;
    }
    /// How many owners the object has.
    int reference_count() const { return references_; }

protected:
    Ref() = default;
    virtual ~Ref() = default;

private:
    int references_ = 0;
};

/// Owning pointer to a Ref-derived object.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* object) : object_(object) {
        if (object_) object_->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other.object_) {}
    RefPtr(RefPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& other) : RefPtr(other.get()) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(RefPtr other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }

    /// Drops the object this pointer owns.
    void reset() {
        if (T* object = std::exchange(object_, nullptr)) object->release();
    }
    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    bool operator==(const RefPtr& other) const = default;

private:
    T* object_ = nullptr;
};

/// Creates a reference-counted object and hands it its first owner.
template <class T, class... Args>
RefPtr<T> make_ref(Args&&... args) {
    return RefPtr<T>(new T(std::forward<Args>(args)...));
}

}  // namespace engine
