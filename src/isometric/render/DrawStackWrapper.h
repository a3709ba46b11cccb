// One entry of a sector's draw layers: an engine actor that carries a `VActor`, or one wall face,
// so that layers and sector draw stacks keep both kinds in the same lists. The static comparators
// state the depth rules of the sector road; each answers +1 when its first argument is in front
// (drawn later), -1 when it is behind, 0 when no order can be given. Main thread only.
//
// Made by the isometric actor (one actor entry for its life, `VActor.dsWrapper`) and by the map
// draw stack's sector set-up (one wall entry per face); placed by `LayerDrawStack`, listed and
// sorted by `SectorDrawStack`.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace com::quorbel::models {
class Actor;
}
class LayerDrawStack;
class WallFace;

class DrawStackWrapper : public platform::core::Object {
public:
    static constexpr std::int32_t DS_ACTOR = 0;
    static constexpr std::int32_t DS_WALL = 1;

    explicit DrawStackWrapper(std::int32_t type = DS_ACTOR) : type(type) {}

    // ---- fields (in declaration order); the entry owns nothing it names ----
    std::weak_ptr<LayerDrawStack> on_layer;  // set and cleared by the layer's add and remove
    // A screen box that no draw stack maintains: 0 unless a caller writes it.
    double sx = 0;
    double sy = 0;
    double width = 0;
    double height = 0;
    std::int32_t type = DS_ACTOR;  // any other value makes most operations report or do nothing
    std::weak_ptr<WallFace> wall;
    std::weak_ptr<com::quorbel::models::Actor> actor;
    std::optional<std::string> name_id;  // unset until setActor or setWall succeeds

    // Actor entry only (DS30 otherwise): stores the actor and its text form.
    void setActor(const std::shared_ptr<com::quorbel::models::Actor>& a);
    // Wall entry only (DS31 otherwise): stores the face; the label is "".
    void setWall(const std::shared_ptr<WallFace>& face);
    // The draw layer the entry belongs on: the VActor's (-9 until placed) or the face's wall's;
    // DS37 and -1 for another type. An actor without its VActor counts as not placed (-9), a wall
    // entry without its face as on no layer (-1); both trace a line.
    std::int32_t layerIndex() const;
    // Actor: drawing on or off. Wall: show reports DS32 (walls are shown by their sector), hide
    // detaches the face's image.
    void show();
    void hide();

    // ---- comparators ----
    static bool AABBOverlapTest(const std::shared_ptr<DrawStackWrapper>& a, const std::shared_ptr<DrawStackWrapper>& b);
    // By the side of the face's plane on which the actor's isometric point lies.
    static std::int32_t actorInFrontOfWall(const std::shared_ptr<com::quorbel::models::Actor>& actor,
                                           const std::shared_ptr<WallFace>& face);
    // By the walls' ranks: DS36 when either wall is not visible, DS35 for equal ranks.
    static std::int32_t wallInFrontOfWall(const std::shared_ptr<WallFace>& a, const std::shared_ptr<WallFace>& b);
    // A drawBottom actor is behind one without it; otherwise the larger gx + gy + gz is in front.
    // DS38 / DS39 for an actor without its VActor.
    static std::int32_t actorInFrontOfActor(const std::shared_ptr<com::quorbel::models::Actor>& a,
                                            const std::shared_ptr<com::quorbel::models::Actor>& b);
    static std::int32_t abProximity(const std::shared_ptr<DrawStackWrapper>& a, const std::shared_ptr<DrawStackWrapper>& b);
    static std::int32_t wallProximity(const std::shared_ptr<DrawStackWrapper>& a,
                                      const std::shared_ptr<DrawStackWrapper>& b);
    static std::int32_t actorProximity(const std::shared_ptr<DrawStackWrapper>& a,
                                       const std::shared_ptr<DrawStackWrapper>& b);
    // -1 when a's rank is lower, else +1 (also for equal ranks, both ways): not an ordering for a
    // sort, which is why the sector draw stack sorts by rank itself. Visibility is not looked at.
    static std::int32_t wallProximity2(const std::shared_ptr<DrawStackWrapper>& a,
                                       const std::shared_ptr<DrawStackWrapper>& b);

    // The actor rule without reports, for callers that checked both records (the layer's sort):
    // drawBottom first, then gx + gy + gz; 0 for equal sums or a NaN.
    static std::int32_t actorOrder(bool aBottom, double aSum, bool bBottom, double bSum);
};
