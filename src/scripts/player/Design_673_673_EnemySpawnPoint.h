// The actor behaviour "Enemy Spawn Point": a random source of enemies for the sector it stands
// in. On "Initialize" it collects the cells of the spawn markers (type 1252) of its sector; it
// wakes a short while after the camera shows its sector and sleeps when it shows another; while
// awake, each poll may create a group of enemies of "Spawn This", each on a different marker
// cell, joined to its sector, started up and woken.
#pragma once

#include "com/quorbel/behavior/ActorScript.h"

#include <cstdint>
#include <string>

namespace scripts {

class Design_673_673_EnemySpawnPoint : public com::quorbel::behavior::ActorScript {
public:
    static constexpr std::int32_t MARKER_TYPE = 1252;

    Design_673_673_EnemySpawnPoint(std::int32_t unused, const com::quorbel::ActorPtr& actor,
                                   com::quorbel::Engine* engine);

    void init() override;
    void forwardMessage(const std::string& message) override;

    void _customEvent_Initialize();
    void _customEvent_findCoordinates();
    void _customEvent_doSpawn();
    void _customEvent_awaken();
    void _customEvent_CheckPlayerSector();
    // The spawn poll's body.
    void poll();

    platform::core::Dynamic _SpawnThis;
    platform::core::Dynamic _CoordinateList;
    platform::core::Dynamic _Coordinate;
    double _r = 0;
    double _c = 0;
    double _SpawnProbability = 0.01;
    double _l = 0;
    double _MyRow = 0;
    double _MyColumn = 0;
    double _MyLevel = 0;
    double _r2 = 0;
    double _c2 = 0;
    double _x = 0;
    double _y = 0;
    double _z = 0;
    double _CurrentSector = 0;
    double _MinNumberofSpawns = 1;
    double _MaxNumberofSpawns = 1;
    platform::core::Dynamic _TempCoordinateList;
    double _NVar = 0;
    double _M = 0;
    double _SpawnPollResolution = 1;
    bool _awake = false;
    double _SpawnWait = 0.2;

private:
    // Its own event said to itself by display name, as a delayed one is.
    void sayToSelf(const char* event);
};

}  // namespace scripts
