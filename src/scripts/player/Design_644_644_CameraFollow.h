// The actor behaviour "Camera Follow" of the player: every 50 ms it asks "General Game Manager"
// for its actor's sector and, when the camera shows another, shows the new one too and glides
// the camera there over 0.25 s; once the glide has ended it hides the others and shouts
// "UpdatePlayerSector". "focusCamera" puts the camera on the actor's sector at once. A sector
// below 0 (the actor stands on no sector) is never asked of the camera; it is traced once per room.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_644_644_CameraFollow : public com::quorbel::behavior::ActorScript {
public:
    static constexpr const char* NAME = "Camera Follow";
    static constexpr double PERIOD_MS = 50;
    static constexpr double GLIDE_S = 0.25;

    Design_644_644_CameraFollow(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;

    void _customEvent_setCamera();
    void _customEvent_focusCamera();
    void _customEvent_CameraInitialize();

    // The update listener's and the 50 ms task's bodies.
    void watchMotion();
    void tick();

    double _sector = 0;
    bool _CameraMotionStarted = false;
    double _x = 0;
    double _y = 0;
    double _z = 0;
    double _row = 0;
    double _col = 0;
    double _level = 0;
    double _rsector = 0;
    double _csector = 0;
    double _lsector = 0;
    double _camerax = 0;
    double _cameray = 0;
    double _cameraz = 0;

private:
    // `_sector` from the manager; false (after the run's one trace) when it is below 0.
    bool readSector(const char* operation);
    // Adds the sector to the actor's list only when the list lacks it.
    void addSector();

    bool noSectorTraced_ = false;  // the one trace of this camera for an actor on no sector
};

}  // namespace scripts
