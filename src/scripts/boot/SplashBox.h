// An empty class of the game's scripts; the preloader makes one as it unloads.
#pragma once

namespace scripts {

class SplashBox {
public:
    SplashBox() = default;
};

}  // namespace scripts
