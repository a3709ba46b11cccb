// IsoLink: its definition, included only by the .cpp of a class that others link to by name.
// ORVINT_ISO_LINK(T) there, at namespace scope, makes the one instance every other file calls.
#pragma once

#include "isometric/core/IsoLink.h"

template <class T>
platform::core::Dynamic IsoLink<T>::up(const std::shared_ptr<T>& object) {
    return platform::core::Dynamic(object);
}

template <class T>
std::shared_ptr<T> IsoLink<T>::down(const platform::core::Dynamic& value) {
    return value.getObjectAs<T>();
}

#define ORVINT_ISO_LINK(T) template struct IsoLink<T>
