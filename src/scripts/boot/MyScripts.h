// An empty class of the game's scripts; nothing creates one.
#pragma once

namespace scripts {

class MyScripts {
public:
    MyScripts() = default;
};

}  // namespace scripts
