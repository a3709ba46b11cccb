// One working value of the cell-graph search as a field of its cell (g, f, parent, the step
// connection). It reads and writes like the plain value, but a read asks the cell, which answers
// from its own copy or from the results its graph's last search keeps in the graph's compact copy:
// a search writes nothing into the cells it reached that its graph holds.
#pragma once

#include <memory>
#include <ostream>
#include <type_traits>
#include <utility>

class VGraphNode;

template <class T, int Slot>
class VGraphSearchField {
public:
    explicit VGraphSearchField(VGraphNode& cell) : cell_(&cell) {}
    VGraphSearchField(const VGraphSearchField&) = delete;

    // Assigning from another cell's field copies its value, not the field.
    VGraphSearchField& operator=(const VGraphSearchField& other) { return *this = other.value(); }
    VGraphSearchField& operator=(T v);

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
    friend bool operator==(const VGraphSearchField& a, const T& b)
        requires requires(const T& t) { t.get(); }
    {
        return a.value() == b;
    }
    friend bool operator==(const VGraphSearchField& a, std::nullptr_t)
        requires requires(const T& t) { t.get(); }
    {
        return a.value() == nullptr;
    }
    friend std::ostream& operator<<(std::ostream& out, const VGraphSearchField& v)
        requires std::is_arithmetic_v<T>
    {
        return out << v.value();
    }

private:
    VGraphNode* cell_;
};
