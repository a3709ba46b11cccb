// A shared pointer to an isometric class as a script value and back, for code that only declares
// the class: a lower area registers a field or method that names a higher class by name without
// including it. Declared here for every T; its two functions are defined once, by ORVINT_ISO_LINK(T)
// (IsoLinkDefinition.h) in the IsoLink part of T's area (map/IsoLinkMap.cpp, ...), a file that
// includes T and uses no other link, so no link is made before its class is complete.
#pragma once

#include "platform/core/Dynamic.h"

#include <memory>

template <class T>
struct IsoLink {
    // The object as a script value; null for null.
    static platform::core::Dynamic up(const std::shared_ptr<T>& object);
    // The value as a T: null when it is no object or an object of another class.
    static std::shared_ptr<T> down(const platform::core::Dynamic& value);
};
