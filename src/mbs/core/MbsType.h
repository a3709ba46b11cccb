// A named type of the record format with a fixed byte size; the base of record types.
// The six primitive types are singletons (MbsTypes); types are compared by identity only.
#pragma once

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

protected:
    std::string name;
    int size;
};

}  // namespace mbs::core
