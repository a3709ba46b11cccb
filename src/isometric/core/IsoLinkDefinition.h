// IsoLink: its definition, included only by an area's IsoLink part (map/IsoLinkMap.cpp, ...), which
// includes the area's linked classes and names each in ORVINT_ISO_LINK(T) at namespace scope: the
// one instance every other file calls. A file that uses links must not include this one, or it
// would make the links of classes it only declares.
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
