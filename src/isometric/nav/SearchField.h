// One working value of a graph search (g, f, parent, the step connection) as a field of its node:
// the generic graph's (`GenNode`) and the tile graph's (`GraphNode`). It reads and writes like the
// plain value, but a read asks the node, which answers from its own copy or from the results its
// graph's last search keeps in the graph's compact copy (`GenGraphIndex`, `TileGraphIndex`): a
// search writes nothing into the nodes its graph holds. The node gives `searchNumber(bool f)`,
// `searchValues()` (g, f, parent, step) and `writeSearch(values)`.
#pragma once

#include <cstddef>
#include <memory>
#include <ostream>
#include <type_traits>
#include <utility>

template <class Node, class T, int Slot>
class SearchField {
public:
    explicit SearchField(Node& node) : node_(&node) {}
    SearchField(const SearchField&) = delete;

    // Assigning from another node's field copies its value, not the field.
    SearchField& operator=(const SearchField& other) { return *this = other.value(); }
    SearchField& operator=(T v);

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
    SearchField& operator=(std::nullptr_t)
        requires(!std::is_arithmetic_v<T>)
    {
        return *this = T();
    }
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
    friend bool operator==(const SearchField& a, const T& b)
        requires requires(const T& t) { t.get(); }
    {
        return a.value() == b;
    }
    friend bool operator==(const SearchField& a, std::nullptr_t)
        requires requires(const T& t) { t.get(); }
    {
        return a.value() == nullptr;
    }
    friend std::ostream& operator<<(std::ostream& out, const SearchField& v)
        requires std::is_arithmetic_v<T>
    {
        return out << v.value();
    }

private:
    Node* node_;
};

template <class Node, class T, int Slot>
T SearchField<Node, T, Slot>::value() const {
    if constexpr (Slot == 0) return node_->searchNumber(false);
    else if constexpr (Slot == 1) return node_->searchNumber(true);
    else if constexpr (Slot == 2) return node_->searchValues().parent;
    else return node_->searchValues().step;
}

template <class Node, class T, int Slot>
SearchField<Node, T, Slot>& SearchField<Node, T, Slot>::operator=(T v) {
    auto values = node_->searchValues();
    if constexpr (Slot == 0) values.g = v;
    else if constexpr (Slot == 1) values.f = v;
    else if constexpr (Slot == 2) values.parent = std::move(v);
    else values.step = std::move(v);
    node_->writeSearch(values);
    return *this;
}
