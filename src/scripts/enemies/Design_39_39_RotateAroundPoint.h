// The actor behaviour "Rotate Around Point" of a spikeball: once activated it carries its actor on
// a circle round a centre, turned to point away from it, speeds up in short bursts while the
// player is near, repeats a rotation sound, and may take its post along when it is killed.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"
#include "platform/core/Dynamic.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_39_39_RotateAroundPoint : public com::quorbel::behavior::ActorScript {
public:
    using Dyn = platform::core::Dynamic;

    static constexpr const char* NAME = "Rotate Around Point";
    static constexpr double TRAP_CHECK_MS = 500;
    static constexpr double ROTATE_GUARD = 0.25;
    static constexpr double BURST_GUARD = 0.5;
    // The engine's own conversion factors, a little off pi / 180 and 180 / pi.
    static constexpr double TO_RADIANS = 0.01745329251994278;
    static constexpr double TO_DEGREES = 57.29577951308402;

    Design_39_39_RotateAroundPoint(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                   com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;

    void _customEvent_activate();
    void _customEvent_deactivate();
    // The listeners' bodies.
    void orbitStep();
    void trapCheck();
    void rotateSound();
    void postRemoval();

    double CenterX = 0;
    double CenterY = 0;
    double _DistanceX = 0;
    double _DistanceY = 0;
    double _Direction = 0;
    double _Distance = 0;
    double Speed = 10;
    double _Facing = 0;
    bool _PointAway = true;
    double _NewDistance = 0;
    double _DistanceThreshold = 10;
    double _StepSeconds = 0;
    bool _FixedRadius = true;
    Dyn _RotateSound;
    double _RotateSoundRepeat = 0;
    bool _Active = false;
    Dyn _ActivateSFX;
    Dyn Post;
    bool _KillPost = false;
    double Speed1 = 10;
    double Speed2 = 20;
    double TrapDistance = 0;
    double TrapProbability = 0.5;
    Dyn _PVar;

private:
    void measure();
    void playAtActor(const Dyn& sound, double guard);
    bool skipTraced_ = false;
};

}  // namespace scripts
