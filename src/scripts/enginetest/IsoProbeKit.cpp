/*
 * Gives the isometric probe scenes short number texts, simulated input, isometric actors and pixel
 * reads. Both actor makers rest on one layout: the engine lays a map's levels side by side, level
 * n starting n * gridWidth to the right, so OrvintIsometric's gridWidth must be set before they
 * run. makeIsoPlayer goes from a grid point to that strip, placeOnCell from the strip back to a
 * cell, and both finish by writing the exact point over what makeVActor left. On the pixel side,
 * stagePixel reads the composed picture while ownImage renders one object by itself, so the two
 * can be compared.
 */
#include "scripts/enginetest/IsoProbeKit.h"

#include "com/quorbel/Engine.h"
#include "com/quorbel/Input.h"
#include "com/quorbel/behavior/Script.h"
#include "com/quorbel/models/Actor.h"
#include "isometric/geom/IsometricUtils.h"
#include "isometric/map/MapNode.h"
#include "isometric/core/OrvintIsometric.h"
#include "isometric/character/Player.h"
#include "isometric/map/Tile.h"
#include "isometric/actor/VActor.h"
#include "isometric/actor/VActorType.h"
#include "isometric/map/VGraphNode.h"
#include "platform/core/Trace.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace scripts::enginetest {

using com::quorbel::Input;
using com::quorbel::behavior::Script;

// Values that would print as 0.00 or -0.00 are replaced by plain zero first, so -0.004 gives "0"
// and not "-0". The two fixed decimals guarantee a point in the text of a finite value, which
// stops the zero stripping there: 100.00 ends as "100", 2.50 as "2.5".
std::string num(double v) {
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", std::abs(v) < 0.005 ? 0.0 : v);
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

std::string point(double x, double y, double z) { return num(x) + "," + num(y) + "," + num(z); }

// Contributions add up without being normalised: up alone gives (-1, -1), up with right gives (0,
// -2). Opposite arrows cancel to (0, 0) and return false, as if nothing were held.
bool heldGridDirection(double& dx, double& dy) {
    dx = dy = 0;
    if (Input::check("up")) dx -= 1, dy -= 1;
    if (Input::check("down")) dx += 1, dy += 1;
    if (Input::check("left")) dx -= 1, dy += 1;
    if (Input::check("right")) dx += 1, dy -= 1;
    return dx != 0 || dy != 0;
}

// `held` must be the same vector from call to call, as it is the record of what to release.
// Releasing comes first, so a control in both the old and the new list ends up pressed.
void holdControls(std::vector<std::string>& held, std::initializer_list<const char*> controls) {
    for (const auto& c : held) Script::simulateKeyRelease(c);
    held.clear();
    for (const char* c : controls) {
        Script::simulateKeyPress(c);
        held.emplace_back(c);
    }
}

std::shared_ptr<VActor> makeIsoPlayer(const std::string& typeName, const std::shared_ptr<VActorType>& vat,
                                      std::int32_t layer, double gx, double gy, double gz) {
    auto type = Script::getActorTypeByName(typeName);
    if (!type) {
        TRACE("no actor type " + typeName + "; no player");
        return nullptr;
    }
    const auto& iso = OrvintIsometric::state();
    // The engine actor starts at the grid point in its level's strip, where makeVActor reads it.
    const std::int32_t level = IsometricUtils::levelAtGridZ(gz);
    // With gridWidth 320, an origin of 8 and gx 112 on level 1, the engine actor's x is 112 - 8 +
    // 320 = 424.
    auto owner = Script::createActor(type, gx - vat->gridOriginX() + double(level) * iso.gridWidth,
                                     gy - vat->gridOriginY(), layer);
    auto va = VActor::makeVActor(owner, gx, gy, gz, vat);
    if (!va) return nullptr;
    // makeVActor took whole pixels of the engine actor; the point itself is exact.
    va->set_gx(gx);
    va->set_gy(gy);
    va->gz = gz;
    // The last position equals the current one, so the actor starts with no movement behind it.
    va->last_gx = gx;
    va->last_gy = gy;
    va->last_gz = gz;
    va->isPlayer = true;
    Player::state().vactor = va;
    return va;
}

std::shared_ptr<com::quorbel::models::Actor> ownerOf(const std::shared_ptr<VActor>& va) {
    return va ? va->owner.lock() : nullptr;
}

std::shared_ptr<VActor> placeOnCell(const std::shared_ptr<com::quorbel::models::Actor>& owner,
                                    const std::shared_ptr<VActorType>& vat, const MapNode& map) {
    if (!owner || !vat || map.tileSize <= 0 || map.tileDepth <= 0) return nullptr;
    const auto& iso = OrvintIsometric::state();
    // Undoes the strip layout. With gridWidth 320 and tiles of 16, an engine actor at (424, 40)
    // lies in strip 1, column floor(104 / 16) = 6, row 2, and will stand at (104, 40). Without a
    // grid width the actor counts as being on level 0.
    const double strip = iso.gridWidth > 0 ? std::floor(owner->getX() / iso.gridWidth) : 0;
    const double ts = map.tileSize, td = map.tileDepth;
    const auto column = std::int32_t(std::floor((owner->getX() - strip * iso.gridWidth) / ts));
    const auto row = std::int32_t(std::floor(owner->getY() / ts));
    const auto level = std::int32_t(strip);
    auto cell = map.nodeAtGrid(row, column, level);
    if (!cell) {
        TRACE("placeOnCell: " + owner->toString() + " lies on no cell (" + std::to_string(row) + ", " +
              std::to_string(column) + ", " + std::to_string(level) + "); no isometric actor");
        return nullptr;
    }
    // A step's surface is its flat stairs' height; a floor's the level's bottom.
    double gz = level * td;
    // Intercepts are fractions of a level: 0.5 on level 1 with a tile depth of 16 gives 16 + 8 =
    // 24.
    if (cell->nodeType == VGraphNode::NODE_TYPE_STAIRS && cell->tile)
        gz += (cell->tile->interceptX + cell->tile->interceptY) * td;
    const double gx = (column + 0.5) * ts, gy = (row + 0.5) * ts;
    auto va = VActor::makeVActor(owner, gx, gy, gz, vat);
    if (!va) return nullptr;
    // makeVActor took whole pixels of the engine actor; the point itself is exact.
    va->set_gx(gx);
    va->set_gy(gy);
    va->gz = gz;
    va->last_gx = gx;
    va->last_gy = gy;
    va->last_gz = gz;
    return va;
}

// ---- pixel probes ----

std::string colour(std::uint32_t argb) {
    char text[16];
    if ((argb >> 24) == 0xFF) {
        std::snprintf(text, sizeof text, "#%06x", unsigned(argb & 0xFFFFFF));
    } else {
        std::snprintf(text, sizeof text, "#%08x", unsigned(argb));
    }
    return text;
}

std::optional<std::uint32_t> stagePixel(int x, int y) {
    const auto* stage = com::quorbel::Engine::state().stage;
    if (!stage) return std::nullopt;
    const auto b = stage->getBuffer();
    if (!b.pixels || x < 0 || y < 0 || x >= b.width || y >= b.height) return std::nullopt;
    const auto at = [x, y](const platform::display::Stage::Buffer& buf) {
        // Rows lie `stride` pixels apart, which need not equal the width.
        return buf.pixels[std::size_t(y) * std::size_t(buf.stride) + std::size_t(x)];
    };
    std::uint32_t p = at(b);
    // In a window the part after the first custom object lies in the overlay, drawn on top.
    if (stage->hasOverlay()) {
        const auto o = stage->getOverlay();
        if (o.pixels && x < o.width && y < o.height) {
            const std::uint32_t q = at(o), qa = q >> 24;
            std::uint32_t out = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                // Source-over for premultiplied colours, alpha included: an overlay channel of 128
                // at alpha 128 over 255 gives 128 + 255 * 127 / 255 = 255.
                const std::uint32_t c = ((q >> shift) & 0xFF) + ((p >> shift) & 0xFF) * (255 - qa) / 255;
                out |= std::min<std::uint32_t>(c, 255) << shift;
            }
            p = out;
        }
    }
    // Premultiplied; an opaque pixel reads the same straight.
    return p;
}

bool shownOnStage(const platform::display::DisplayObject& object) {
    if (!object.getStage()) return false;
    for (const platform::display::DisplayObject* o = &object; o; o = o->getParent()) {
        if (!o->getVisible()) return false;
    }
    return true;
}

std::uint32_t ownPixel(const platform::display::DisplayObject& object, double x, double y) {
    const auto image = ownImage(object, {std::floor(x), std::floor(y), 1, 1});
    return image.at(int(std::floor(x)), int(std::floor(y)));
}

OwnImage ownImage(const platform::display::DisplayObject& object, const platform::geom::Rectangle& area) {
    OwnImage image;
    image.x = int(std::floor(area.x));
    image.y = int(std::floor(area.y));
    // Widened to whole pixels the area touches: x 1.5 with width 2 covers pixels 1 to 3, so w is
    // 3. An empty area leaves `pixels` null, which at() reads as 0.
    const int w = int(std::ceil(area.x + area.width)) - image.x, h = int(std::ceil(area.y + area.height)) - image.y;
    if (w <= 0 || h <= 0) return image;
    image.pixels = std::make_shared<platform::display::BitmapData>(w, h, true, 0);
    // Drawn alone through its place on the stage: its parents' transforms and its own.
    auto m = object.getConcatenatedMatrix();
    // Moves the area's top-left stage point to pixel (0, 0) of the bitmap; at() subtracts the same
    // offset when reading.
    m.translate(-image.x, -image.y);
    image.pixels->draw(object, &m);
    return image;
}

std::uint32_t OwnImage::at(int sx, int sy) const {
    if (!pixels) return 0;
    return pixels->getPixel32(sx - x, sy - y);
}

}  // namespace scripts::enginetest
