// The actor behaviour "Projectile Wall": while the camera shows its sector, a trap that shoots a
// projectile every "Fire Rate" seconds, after "Fire Delay", each tick optionally a chance read from
// its "Timing Data" list. A wall keeps at most one pending tick, so waking it again never doubles
// its rate. Its shots fly on the room's layer, outside its sector's drawing: once the camera has
// left the sector they are hidden with it (those in flight, and the last pending tick's), and
// shown again when it wakes.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"
#include "platform/core/Dynamic.h"
#include "scripts/enemies/SectorShots.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_415_415_ProjectileWall : public com::quorbel::behavior::ActorScript {
public:
    using Dyn = platform::core::Dynamic;

    static constexpr const char* NAME = "Projectile Wall";
    static constexpr std::int32_t DEFAULT_PROJECTILE = 732;
    static constexpr double START_STEP_MS = 10;
    static constexpr double SHOT_VOLUME = 0.5;

    Design_415_415_ProjectileWall(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                  com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;

    void _customEvent_Initialize();
    void _customEvent_activate();
    void _customEvent_CheckPlayerSector();
    // A tick asked for by name: it may shoot, and schedules nothing.
    void _customEvent_InitFire();
    // A tick of the wall's own chain: it may shoot, then schedules the next while awake.
    void chainTick();

    double _xVel = 8;
    double _yVel = 8;
    Dyn _ProjectileType;
    double FireRate = 4;
    double _xOffset = 0;
    double _yOffset = 0;
    double FireDelay = 0;
    Dyn _ShootSFX;
    bool _PlayerinSector = false;
    bool ProgrammedTiming = false;
    std::string TimingData;
    Dyn _TimingArray;
    double _TimingIndex = 0;

private:
    void tick();
    void schedule(double seconds);
    // "Player in Sector", and the shots drawn or not with the sector.
    void setInSector(bool inSector);
    bool pending_ = false;
    SectorShots shots_;
    bool noListTraced_ = false;
    bool noShotTraced_ = false;
};

}  // namespace scripts
