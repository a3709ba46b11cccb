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
        elementAddress += elementSize;
        return v;
    }
    MbsDynamicHelper::Value readObjectUsingPool(MbsDynamicHelper::ObjectPool& pool) {
        auto v = MbsDynamicHelper::readDynamicUsingPool(data, elementAddress, pool);
        elementAddress += elementSize;
        return v;
    }
    void writeObject(const MbsDynamicHelper::Value& value) {
        MbsDynamicHelper::writeDynamic(data, elementAddress, value);
        elementAddress += elementSize;
    }
    void writeObject(const mbs::core::MbsObject& view) {
        MbsDynamicHelper::writeDynamic(data, elementAddress, view);
        elementAddress += elementSize;
    }
};

}  // namespace mbs::io
