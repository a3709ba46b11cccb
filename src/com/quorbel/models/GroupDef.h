// One actor group of the game model: stored in the game file or built in.
#pragma once

#include <cstdint>
#include <string>

namespace com::quorbel::models {

struct GroupDef {
    std::int32_t ID;
    std::string name;
};

}  // namespace com::quorbel::models
