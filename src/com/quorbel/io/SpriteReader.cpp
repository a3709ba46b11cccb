/*
 * Turns one sprite record into a sprite whose animations are stored by their ID. For each
 * animation the frame grid and frame size are settled first; then the shape list is walked twice,
 * once for whole-pixel hitboxes and once for Box2D fixture definitions. The two passes are
 * independent, so a shape can end up in one map, in both or in neither. Bad input costs only the
 * smallest unit it touches: a refused shape leaves its animation standing, and a refused animation
 * leaves its sprite standing. The `where` text is built once per animation and handed down, so
 * that traces can name the record.
 */
#include "com/quorbel/io/SpriteReader.h"

#include "com/quorbel/Data.h"
#include "com/quorbel/models/physics/FixtureDef.h"

#include "com/quorbel/io/ShapeReader.h"
#include "com/quorbel/io/mbs/MbsCircle.h"
#include "com/quorbel/io/mbs/MbsPolygon.h"
#include "com/quorbel/models/collision/Hitbox.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace com::quorbel::io {

using models::actor::Animation;
using models::actor::Sprite;

namespace {

constexpr const char* SPRITE_READER_CLASS = "SpriteReader";

// Truncation toward zero that stays inside int and gives 0 for a value that is not a number.
std::int32_t truncInt(double v) {
    // NaN has to leave here: std::clamp would pass it through, and converting it to an integer is
    // undefined.
    if (std::isnan(v)) return 0;
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    // The clamp comes before the cast, so infinities and huge values end at the int limits: 3.9
    // gives 3, -3.9 gives -3, 1e12 gives 2147483647.
    return static_cast<std::int32_t>(std::clamp(std::trunc(v), lo, hi));
}

bool finiteMaterial(double density, double friction, double restitution) {
    return std::isfinite(density) && std::isfinite(friction) && std::isfinite(restitution);
}

}  // namespace

models::ResourcePtr SpriteReader::read(::mbs::core::MbsObject& record) {
    // The cast is unchecked, so the caller must pass only records whose type name accepts() takes.
    auto& r = static_cast<mbs::MbsSprite&>(record);
    const std::int32_t defaultAnimation = r.getDefaultAnimation();
    const bool readableImages = r.getReadableImages();
    // The sprite is made before its animations because readAnimation uses its sID for traces and
    // passes its address to each animation.
    auto sprite = std::make_shared<Sprite>(r.getId(), r.getAtlasID(), r.getName(), defaultAnimation, readableImages);
    auto& list = r.getAnimations();
    for (auto* a : list) {
        // A null result is a refused animation and is left out; when two animations share an ID,
        // the later one replaces the earlier.
        if (auto anim = readAnimation(*a, *sprite)) sprite->animations[anim->animID] = anim;
    }
    return sprite;
}

models::actor::AnimationPtr SpriteReader::readAnimation(mbs::MbsAnimation& record, Sprite& sprite) {
    const std::int32_t id = record.getId();
    const std::string name = record.getName();
    const std::string where =
        std::string(Data::RESOURCES_FILE) + ": sprite " + sprite.sID + ", animation " + std::to_string(id);
    const std::int32_t width = record.getWidth();
    const std::int32_t height = record.getHeight();
    const double originX = record.getOriginX();
    const double originY = record.getOriginY();
    const std::int32_t numFrames = record.getNumFrames();
    std::int32_t across = record.getAcross();
    std::int32_t down = record.getDown();
    // Tested before any shape or duration is read, so a refused animation costs no further work.
    // Both ends are allowed: 0 and 4096 pass, 4097 does not.
    if (numFrames < 0 || numFrames > MAX_FRAMES) {
        TRACE_CLASS(SPRITE_READER_CLASS, where + ": " + std::to_string(numFrames) + " frames is outside 0.." +
                                             std::to_string(MAX_FRAMES) + "; the animation is skipped");
        return nullptr;
    }
    // The frame grid divides the image: a grid of no columns or rows would divide by zero.
    if (across < 1) {
        TRACE_CLASS(SPRITE_READER_CLASS,
                    where + ": across " + std::to_string(across) + " is read as 1 (expected at least 1)");
        across = 1;
    }
    if (down < 1) {
        TRACE_CLASS(SPRITE_READER_CLASS,
                    where + ": down " + std::to_string(down) + " is read as 1 (expected at least 1)");
        down = 1;
    }
    // The frame size serves only the shape readers; the animation itself gets the full image size
    // and the corrected grid. A 100 pixel wide image with 3 columns gives frames 33 wide.
    const std::int32_t frameWidth = truncInt(static_cast<double>(width) / across);
    const std::int32_t frameHeight = truncInt(static_cast<double>(height) / down);
    auto simple = readSimpleShapes(record, frameWidth, frameHeight, where);
    auto physics = readShapes(record, frameWidth, frameHeight, where);
    const bool looping = record.getLoop();
    const bool sync = record.getSync();
    std::vector<std::int32_t> durations;
    auto& list = record.getDurations();
    const int n = list.length();
    // A negative length converted to size_t would ask for an enormous reservation; the loop below
    // simply does not run for it.
    durations.reserve(static_cast<std::size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
        const double v = list.readInt();
        // Rounds down to a multiple of 10: 37 gives 30, and 0 to 9 give 0. Near the lower int
        // limit the floor leaves the int range, and truncInt brings it back.
        durations.push_back(truncInt(std::floor(v / 10) * 10));
    }
    return Animation::make(id, name, &sprite, std::move(simple), std::move(physics), looping, sync, width, height,
                           originX, originY, std::move(durations), numFrames, across, down);
}

// The frame size is ignored: boxes keep the pixel coordinates of their points, whereas readShapes
// hands the frame size on to have shapes placed around the frame centre.
Animation::MaskMap SpriteReader::readSimpleShapes(mbs::MbsAnimation& record, double /*frameWidth*/,
                                                  double /*frameHeight*/, const std::string& where) {
    auto out = std::make_shared<Animation::MaskMap::element_type>();
    auto& list = record.getShapes();
    for (auto* s : list) {
        const std::int32_t id = s->getId();
        const std::int32_t groupID = s->getGroupID();
        const bool sensor = s->getSensor();
        auto polygon = s->getShape().getObjectAs<mbs::MbsPolygon>();
        if (!polygon) continue;
        const auto points = ShapeReader::readPoints(polygon->getPoints());
        // Polygons with any other number of points get no box and no trace here; readShapes may
        // still make fixtures of them.
        if (points.size() != 4) continue;
        // Checked before truncation, because truncInt would turn NaN into 0 and infinity into an
        // int limit, and a plausible but wrong box would follow.
        bool finite = true;
        for (const auto& p : points) finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
        if (!finite) {
            TRACE_CLASS(SPRITE_READER_CLASS,
                        where + ", shape " + std::to_string(id) + ": a box point is not a number; no box");
            continue;
        }
        // The box spans the points from their minimum corner, whichever point is stored first.
        std::int32_t minX = truncInt(points[0].x), minY = truncInt(points[0].y);
        // Starting from the first point, not from 0, keeps a box away from the origin from being
        // stretched to it. Corners (2.7, 3) and (10.9, 8) give a box at (2, 3), 8 wide and 5 high.
        std::int32_t maxX = minX, maxY = minY;
        for (const auto& p : points) {
            minX = std::min(minX, truncInt(p.x)), minY = std::min(minY, truncInt(p.y));
            maxX = std::max(maxX, truncInt(p.x)), maxY = std::max(maxY, truncInt(p.y));
        }
        // Subtracted in 64 bits, since two ints far apart can differ by more than an int holds.
        const std::int64_t w = static_cast<std::int64_t>(maxX) - minX;
        const std::int64_t h = static_cast<std::int64_t>(maxY) - minY;
        if (w > std::numeric_limits<std::int32_t>::max() || h > std::numeric_limits<std::int32_t>::max()) {
            TRACE_CLASS(SPRITE_READER_CLASS,
                        where + ", shape " + std::to_string(id) + ": a box too large for whole pixels; no box");
            continue;
        }
        (*out)[id] = std::make_shared<models::collision::Hitbox>(static_cast<std::int32_t>(w),
                                                                  static_cast<std::int32_t>(h), minX, minY, !sensor,
                                                                  groupID);
    }
    // The map is never null, only empty when no shape qualifies; shapes that share an ID leave the
    // last box.
    return out;
}

// Works in two phases: it first gathers the pieces of every accepted shape, then hands out keys,
// because the highest shape ID is known only after the whole list has been walked.
Animation::FixtureMap SpriteReader::readShapes(mbs::MbsAnimation& record, std::int32_t frameWidth,
                                               std::int32_t frameHeight, const std::string& where) {
    auto out = std::make_shared<Animation::FixtureMap::element_type>();
    struct Made {
        std::int32_t id;
        std::vector<std::shared_ptr<models::physics::FixtureDef>> pieces;
    };
    std::vector<Made> made;
    std::int32_t maxID = std::numeric_limits<std::int32_t>::min();
    auto& list = record.getShapes();
    for (auto* s : list) {
        const std::int32_t id = s->getId();
        // Taken before any check can skip the shape, so the IDs of refused shapes are not reused
        // for further pieces either.
        maxID = std::max(maxID, id);
        const std::int32_t groupID = s->getGroupID();
        const bool sensor = s->getSensor();
        const std::string shapeWhere = where + ", shape " + std::to_string(id);
        auto value = s->getShape();
        std::vector<std::shared_ptr<b2Shape>> shapes;
        if (auto circle = value.getObjectAs<mbs::MbsCircle>()) {
            auto& at = circle->getPosition();
            const double x = at.getX(), y = at.getY();
            if (auto c = ShapeReader::createCircle(circle->getRadius(), x, y, frameWidth, frameHeight, shapeWhere)) {
                shapes.push_back(c);
            }
        } else if (auto polygon = value.getObjectAs<mbs::MbsPolygon>()) {
            // The record's type name decides between solid pieces and outline edges, so one
            // polygon can yield several shapes, or none when refused.
            shapes = ShapeReader::createPolygon(polygon->getMbsType()->getName(),
                                                ShapeReader::readPoints(polygon->getPoints()), frameWidth,
                                                frameHeight, shapeWhere);
        } else {
            TRACE_CLASS(SPRITE_READER_CLASS, shapeWhere + ": neither a circle nor a polygon; the shape is skipped");
            continue;
        }
        const double density = s->getDensity(), friction = s->getFriction(), restitution = s->getRestitution();
        // Only density is held to 0 or more; negative friction and restitution pass as long as
        // they are finite.
        if (!finiteMaterial(density, friction, restitution) || density < 0) {
            TRACE_CLASS(SPRITE_READER_CLASS, shapeWhere + ": density " + std::to_string(density) + ", friction " +
                                                 std::to_string(friction) + ", restitution " +
                                                 std::to_string(restitution) +
                                                 " (expected numbers, density 0 or more); the shape is skipped");
            continue;
        }
        Made m{id, {}};
        for (auto& shape : shapes) {
            auto def = std::make_shared<models::physics::FixtureDef>();
            // The Box2D definition holds only a raw pointer to its shape, so the shared pointer
            // beside it must keep the shape alive until a fixture is created.
            def->ownedShape = shape;
            def->def.shape = shape.get();
            def->def.density = static_cast<float>(density);
            def->def.friction = static_cast<float>(friction);
            def->def.restitution = static_cast<float>(restitution);
            def->def.isSensor = sensor;
            def->groupID = groupID;
            m.pieces.push_back(std::move(def));
        }
        // Keeping only entries with at least one piece is what makes pieces[0] valid below.
        if (!m.pieces.empty()) made.push_back(std::move(m));
    }
    // Further pieces go above every shape ID, so no record's key is taken.
    std::int64_t next = static_cast<std::int64_t>(maxID) + 1;
    for (auto& m : made) {
        (*out)[m.id] = m.pieces[0];
    }
    // With shape 3 cut into three pieces and shape 7 in one, the first pieces take keys 3 and 7,
    // and the rest of shape 3 takes 8 and 9.
    for (auto& m : made) {
        for (std::size_t k = 1; k < m.pieces.size(); ++k) {
            // The counter is 64 bits wide, so it can pass the int limit without overflowing; once
            // it does, the remaining pieces are left out.
            if (next > std::numeric_limits<std::int32_t>::max()) break;
            (*out)[static_cast<std::int32_t>(next++)] = m.pieces[k];
        }
    }
    return out;
}

}  // namespace com::quorbel::io
