// A named type of the record format with a fixed byte size; the base of record types.
// The six primitive types are singletons (MbsTypes); types are compared by identity only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace mbs::io {
class MbsIO;
}

namespace mbs::core {

class MbsObject;

class MbsType {
public:
    MbsType(std::string name, int size) : name(std::move(name)), size(size) {}
    virtual ~MbsType() = default;
    MbsType(const MbsType&) = delete;
    MbsType& operator=(const MbsType&) = delete;

    virtual std::string toString() const;
    // A new record view over `data`; only record types with an instantiator have instances.
    virtual std::shared_ptr<MbsObject> createInstance(mbs::io::MbsIO* data) const;

    const std::string& getName() const { return name; }
    int getSize() const { return size; }

    // The bytes from a value's start that its field reads can touch: a view placed on a value
    // checks this much once and then reads its fields unchecked. It is the size, unless a stored
    // layout moved fields (reconfigureComposition); a negative offset makes it INT32_MAX.
    int64_t getExtent() const { return extent; }
    // Every field of the type (its parents' included) is at the offset its record class was built
    // with: views read them at constant offsets. False once a stored layout moved one of them.
    bool atBuiltInPlaces() const { return builtInPlaces; }

    // Called when a field offset moved: recomputes the extent and the built-in places of every
    // record type that has views, bumps layoutGeneration and advances every data source's epoch,
    // so that views placed before know their check is stale.
    static void fieldsMoved();
    // How many times fields moved; a stale view's message tells a move from new data by it.
    static inline uint64_t layoutGeneration = 0;

protected:
    std::string name;
    int size;
    int64_t extent = size;
    bool builtInPlaces = true;
};

}  // namespace mbs::core
