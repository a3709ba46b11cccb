// Cursor over a list of dynamic slots (8 bytes each); every element names its own type.
// Used for the resource file's root and a scene's layers and joints.
#pragma once

#include "mbs/core/MbsTypes.h"
#include "mbs/io/MbsDynamicHelper.h"
#include "mbs/io/MbsListBase.h"

namespace mbs::io {

class MbsDynamicList : public MbsListBase {
public:
    explicit MbsDynamicList(MbsIO* source) : MbsListBase(source, mbs::core::MbsTypes::DYNAMIC) {}

    MbsDynamicHelper::Value readObject() {
        auto v = MbsDynamicHelper::readDynamic(data, elementAddress);
        take();
        return v;
    }
    MbsDynamicHelper::Value readObjectUsingPool(MbsDynamicHelper::ObjectPool& pool) {
        auto v = MbsDynamicHelper::readDynamicUsingPool(data, elementAddress, pool);
        take();
        return v;
    }
    // A write that fails leaves the cursor where it was.
    void writeObject(const MbsDynamicHelper::Value& value) {
        MbsDynamicHelper::writeDynamic(data, elementAddress, value);
        take();
    }
    void writeObject(const mbs::core::MbsObject& view) {
        MbsDynamicHelper::writeDynamic(data, elementAddress, view);
        take();
    }
};

}  // namespace mbs::io
