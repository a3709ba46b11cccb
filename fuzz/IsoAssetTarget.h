// What the isometric asset fuzz targets share: a game directory made once per process, whose data
// folder holds a tiny image and a fixed prerequisite library (the image, three normals, a palette,
// the tile planes, a sprite plane, meta actors, character types, objects and the tileset
// "ProbeTiles" with the tile ids of the map test game, so that its maps read as seeds), and a
// session per input: fresh statics, a bare engine, the prerequisite read. Any fuzz input is then
// written as a data file and read through the loader as the game reads it.
#pragma once

#include "../tests/support/EngineTestSupport.h"
#include "../tests/support/TempDir.h"

#include "isometric/render/DrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/assets/ResourceHandler.h"
#include "platform/assets/PlatformDecoders.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"
#include "platform/display/PngCodec.h"
#include "platform/io/Files.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace isofuzz {

inline constexpr const char* PREREQUISITE = "pre.xml";

inline constexpr std::string_view PREREQUISITE_XML = R"(<library>
<asset type="image">p.png</asset>
<asset type="normal" name="Up" id="1" x="0" y="0" z="1"/>
<asset type="normal" name="South" id="2" x="0" y="1" z="0"/>
<asset type="normal" name="East" id="3" x="1" y="0" z="0"/>
<asset type="palettelib" name="Probe" description="every tile"/>
<asset type="tileplane" name="FloorXY" face="Up" lightmodel="17" diffuse="p.png" ambient="p.png" dark="p.png"/>
<asset type="tileplane" name="WallXZ" face="South" lightmodel="17" diffuse="p.png" ambient="p.png" dark="p.png"/>
<asset type="tileplane" name="WallYZ" face="East" lightmodel="17" diffuse="p.png" ambient="p.png" dark="p.png"/>
<asset type="tileplane" name="WallTop" face="Up" lightmodel="17" diffuse="p.png" ambient="p.png" dark="p.png"/>
<asset type="tileplane" name="WindowXZ" face="South" lightmodel="17" diffuse="p.png" ambient="p.png" dark="p.png"/>
<asset type="tileplane" name="WindowYZ" face="East" lightmodel="17" diffuse="p.png" ambient="p.png" dark="p.png"/>
<asset type="spriteplane" name="StatuePlane" gridlength="1" gridheight="1" lightmodel="0" image="p.png"/>
<asset type="vactor" name="HeroV" radius="0.3" depth="0.9" width="0.6" height="0.6" vsm="true" player="true"/>
<asset type="vactor" name="ObjectV" radius="0.45" depth="1" width="0.9" height="0.9" object="true"/>
<asset type="actor" template="MapHero" name="Hero"><text behavior="B" attribute="A">hero</text></asset>
<asset type="actor" template="MapCrate" name="Crate"/>
<asset type="structure" template="MapLamp" name="Lamp"/>
<asset type="actor" template="MapDoor" name="DoorMeta"/>
<asset type="object" name="Door" asset="DoorMeta" vatname="ObjectV" typename="door"/>
<asset type="object" name="Switch" asset="DoorMeta" vatname="ObjectV" typename="switch"/>
<asset type="object" name="Chest" asset="DoorMeta" vatname="ObjectV" typename="container"/>
<asset type="object" name="Key" asset="DoorMeta" vatname="ObjectV" typename="key"/>
<asset type="object" name="Coin" asset="DoorMeta" vatname="ObjectV" typename="gold"/>
<asset type="tileset" name="ProbeTiles">
<tile id="0" type="vtile" structuretype="floor" palette="p.png" palettelib="Probe" name="floor" xy="FloorXY"/>
<tile id="1" type="vtile" structuretype="air" name="air"/>
<tile id="2" type="vtile" structuretype="pillar" name="pillar" xz="WallXZ" yz="WallYZ" xy="WallTop"/>
<tile id="3" type="vtile" structuretype="invisiblepillar" name="invisible pillar"/>
<tile id="4" type="vtile" structuretype="partialpillar" name="partial pillar" xz="WallXZ" yz="WallYZ" xy="WallTop"/>
<tile id="5" type="vtile" structuretype="halfpillar" name="half pillar" capheight="0.5" xz="WallXZ" yz="WallYZ" xy="WallTop"/>
<tile id="6" type="vtile" structuretype="pillar1q" name="pillar 1q" xz="WallXZ" yz="WallYZ" xy="WallTop"/>
<tile id="7" type="vtile" structuretype="pillar2q" name="pillar 2q" xz="WallXZ" yz="WallYZ" xy="WallTop"/>
<tile id="8" type="vtile" structuretype="pillar3q" name="pillar 3q" xz="WallXZ" yz="WallYZ" xy="WallTop"/>
<tile id="9" type="vtile" structuretype="stairs" name="stairs" xy="FloorXY" xslope="0.5" yslope="0" xintercept="0" yintercept="0"/>
<tile id="10" type="vtile" structuretype="windowxz" name="window xz" xz="WindowXZ" xy="WallTop"/>
<tile id="11" type="vtile" structuretype="windowyz" name="window yz" yz="WindowYZ" xy="WallTop"/>
<tile id="12" type="vtile" structuretype="doorxz" name="door xz" xy="FloorXY"/>
<tile id="13" type="vtile" structuretype="dooryz" name="door yz" xy="FloorXY"/>
<tile id="14" type="vtile" structuretype="statue" spriteplane="StatuePlane" name="statue" xy="FloorXY"/>
<tile id="20" type="actor" name="lamp" asset="Lamp"><light/></tile>
<tile id="21" type="vactor" name="crate" asset="Crate"/>
<tile id="23" type="object" oid="Door" name="door"/>
<tile id="24" type="object" oid="Switch" name="switch"/>
<tile id="25" type="object" oid="Chest" name="chest"/>
</asset>
</library>
)";

// The game directory of the process, with the image and the prerequisite library in its data folder.
inline const std::filesystem::path& gameDirectory() {
    static const testsupport::TempDir dir("orvint-isofuzz");
    static const bool written = [] {
        const auto data = dir.path / "assets/data";
        platform::io::Files::createDirectories(data);
        const std::uint32_t pixel = 0xFF808080u;
        platform::io::Files::writeBytes(data / "p.png", platform::display::PngCodec::encode(&pixel, 1, 1));
        platform::io::Files::writeText(data / PREREQUISITE, PREREQUISITE_XML);
        return true;
    }();
    (void)written;
    return dir.path;
}

// A data file of the game directory, by its id under "assets/data/".
inline void writeData(const std::string& id, const std::uint8_t* data, std::size_t size) {
    platform::io::Files::writeBytes(gameDirectory() / "assets/data" / id, {data, size});
}

// Bad input traces and reports; the log is not what is tested.
inline void quiet() { platform::core::Trace::setHandler({}); }

// One input's world: fresh statics, a bare engine over a scene of 960 x 512 pixels, the game
// directory and the prerequisite library read. The statics are emptied again at the end.
class Session {
public:
    Session() {
        ResourceHandler::readAssets(PREREQUISITE);
        // The prerequisite must read cleanly, or every input tests less than it seems to.
        if (!IsoErrors::state().errorCodes.empty()) std::abort();
    }
    ~Session() {
        ResourceHandler::restart();
        platform::core::StaticStates::resetAll();
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The engine whose timers a world step runs.
    com::quorbel::Engine& engine() { return *bare.engine; }
    // The same engine as a script holds it (a behaviour's owner).
    std::shared_ptr<com::quorbel::Engine> engineShared() { return bare.engine; }

private:
    static bool prepare() {
        platform::core::StaticStates::resetAll();
        platform::io::Files::setGameDirectory(gameDirectory());
        platform::assets::installPlatformDecoders();
        return true;
    }
    bool prepared = prepare();  // before the engine is made
    testsupport::BareEngine bare{960, 512};
};

}  // namespace isofuzz
