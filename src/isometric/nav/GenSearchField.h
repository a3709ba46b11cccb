// One working value of the generic graph's search (g, f, parent, the step connection) as a field
// of its node. It reads and writes like the plain value, but a read asks the node, which answers
// from its own copy or from the results its graph's last search keeps in the graph's compact copy
// (`GenGraphIndex`): a search writes nothing into the nodes its graph holds.
#pragma once

#include <memory>
#include <ostream>
#include <type_traits>
#include <utility>

class GenNode;

template <class T, int Slot>
class GenSearchField {
public:
    explicit GenSearchField(GenNode& node) : node_(&node) {}
    GenSearchField(const GenSearchField&) = delete;

    // Assigning from another node's field copies its value, not the field.
    GenSearchField& operator=(const GenSearchField& other) { return *this = other.value(); }
    GenSearchField& operator=(T v);

    T value() const;
    operator T() const { return value(); }

    // As the weak parent link.
    auto lock() const
        requires requires(const T& t) { t.expired(); }
    {
        return value().lock();
    }
    bool expired() const
        requires requires(const T& t) { t.expired(); }
    {
        return value().expired();
    }
    // As the parent link or the step connection.
    void reset()
        requires(!std::is_arithmetic_v<T>)
    {
        *this = T();
    }
    // As the step connection, a shared pointer held by the parent's list or the graph's copy.
    auto get() const
        requires requires(const T& t) { t.get(); }
    {
        return value().get();
    }
    auto operator->() const
        requires requires(const T& t) { t.get(); }
    {
        return value().get();
    }
    explicit operator bool() const
        requires requires(const T& t) { t.get(); }
    {
        return value() != nullptr;
    }
    friend bool operator==(const GenSearchField& a, const T& b)
        requires requires(const T& t) { t.get(); }
    {
        return a.value() == b;
    }
    friend bool operator==(const GenSearchField& a, std::nullptr_t)
        requires requires(const T& t) { t.get(); }
    {
        return a.value() == nullptr;
    }
    friend std::ostream& operator<<(std::ostream& out, const GenSearchField& v)
        requires std::is_arithmetic_v<T>
    {
        return out << v.value();
    }

private:
    GenNode* node_;
};
