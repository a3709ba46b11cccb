// The game's isometric actor: what gives an engine `Actor` (its owner, which holds this record in
// `orvintData`) a grid position, a bounding cylinder, a velocity, a cell, sector and sub-floor of
// the current map, a draw-layer entry, an optional own light and its animation states. The
// player, every non-player character, projectile and game object is built on one. Main thread.
//
// One .cpp per concern: VActor.cpp (data, creation, position setters, leaving the world, lights,
// the registration by name), VActorMotion.cpp (planar and vertical movement, map exits),
// VActorPlacement.cpp (re-homing and screen placement), VActorUpdate.cpp (the per-step update),
// VActorCombat.cpp (facing, proximity, contact damage), VActorStates.cpp (states, direction and
// animation names).
#pragma once

#include "platform/core/ClassBuilder.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace com::quorbel::models {
class Actor;
}
class MapNode;
class Sector;
class Subsector;
class VGraphNode;
class VActorType;
class Mobile;
class Projectile;
class VObject;
class VCylinder;
class DrawStackWrapper;
class VPhysics;
class VAState;
enum class VAStateSlot : std::uint8_t;
class VLabel;
class VLight;
class CharacterData;

class VActor : public platform::core::Object {
public:
    using ActorPtr = std::shared_ptr<com::quorbel::models::Actor>;
    using Builder = platform::core::ClassBuilder<VActor>;

    // ---- statics (fixed values; the operations use the same values as literals) ----
    static constexpr double ZERO_SPEED = 0.0001;
    static constexpr double TERMINAL_VELOCITY = -128;
    static constexpr double DIST_OBJECT = 0.063;
    static constexpr double VDIST_OBJECT = 0.5;
    static constexpr double DIST_STRIKE = 0.375;
    static constexpr double VDIST_STRIKE = 0.375;
    static constexpr double ANGLE_STRIKE = 60;
    static constexpr double ANGLE_HFOV = 80;
    static constexpr double ANGLE_VFOV = 60;
    // The two direction tables can be replaced by name.
    struct State {
        std::vector<std::int32_t> dirLookupCodes{2, 1, 4, 7, 8, 9, 6, 3};
        std::vector<std::int32_t> rev_dirLookupCodes{0, 90, 45, 0, 135, 0, 315, 180, 225, 270};
    };
    static State& state();
    static void resetStatics();

    VActor(const ActorPtr& owner, const std::shared_ptr<VActorType>& vat, const std::shared_ptr<VCylinder>& cylinder,
           const std::shared_ptr<VGraphNode>& node);
    std::string toString() const override { return "VActor"; }

    // ---- fields, in declaration order ----
    std::weak_ptr<com::quorbel::models::Actor> owner;  // the owner holds this record
    std::shared_ptr<MapNode> map;
    std::shared_ptr<Sector> sector;
    std::shared_ptr<Subsector> subsector;
    std::shared_ptr<VGraphNode> node;
    std::shared_ptr<VActorType> vat;
    std::weak_ptr<Mobile> mob;            // back-links: the owning object holds this actor
    std::weak_ptr<Projectile> projectile;
    std::weak_ptr<VObject> vobject;
    bool freeze = false;
    bool gravity = true;
    bool movable = true;
    bool vaSensor = false;
    double sx = 0;
    double sy = 0;
    double gx = 0;
    double gy = 0;
    double gz = 0;
    double last_gx = 0;
    double last_gy = 0;
    double last_gz = 0;
    double vx = 0;
    double vy = 0;
    double vz = 0;
    bool do_jump_to = false;
    double jump_to_x = 0;
    double jump_to_y = 0;
    std::int32_t hang = 0;
    bool position_updated = true;
    std::shared_ptr<VCylinder> bounding_cyl;
    std::weak_ptr<com::quorbel::models::Actor> imageActor;
    std::shared_ptr<DrawStackWrapper> dsWrapper;
    std::shared_ptr<VPhysics> physics;
    std::int32_t layerIndex = -9;
    std::vector<std::shared_ptr<VAState>> states;
    std::vector<std::shared_ptr<VAState>> stateQueue;
    std::shared_ptr<VAState> idleState;
    std::shared_ptr<VAState> lastState;
    std::int32_t direction = 1;
    std::shared_ptr<VLabel> hpmsg;
    bool isPlayer = false;
    bool isNPC = false;
    bool isProjectile = false;
    bool isObject = false;
    bool player_collide = false;
    bool player_collide_temp = false;
    bool player_zcollide = false;
    bool player_zcollide_temp = false;
    bool onGround = false;
    bool onGround_temp = false;
    // Functions of one VActor (Dynamic function values, so scripts can read and replace them).
    platform::core::Dynamic xyCollisionHandler;
    platform::core::Dynamic zCollisionHandler;
    platform::core::Dynamic xyCollisionHandlerNPC;
    bool recastMe = false;
    std::shared_ptr<VLight> light;
    // The own light as it last raised its sector's lights flag: the light, the sector it was
    // flagged in and every field a wall's copy takes. A recast calls updateLight, so a light
    // that did not change must not flag the sector again, or it is recast every frame.
    struct LightAsCast {
        std::weak_ptr<VLight> light;  // weak: a new light made where a freed one was is not it
        std::weak_ptr<Sector> sector;
        std::array<double, 15> fields{};
    };
    LightAsCast lightAsCast;

    // ---- data, creation, setters, leaving the world, lights (VActor.cpp) ----
    using VActorPtr = std::shared_ptr<VActor>;

    // The record made shared, then the steps of construction that need it: the actor joins its
    // sector's population, its owner's `orvintData` takes it, and the state machine's hook runs.
    // Use this, not the constructor alone, to make an actor by hand.
    static VActorPtr create(const ActorPtr& owner, const std::shared_ptr<VActorType>& vat,
                            const std::shared_ptr<VCylinder>& cylinder, const std::shared_ptr<VGraphNode>& node);
    // The actor of an engine actor on the current map, placed from the engine actor's scene
    // position (the grid point only picks the starting cell); null after VA00 or VA01.
    static VActorPtr makeVActor(const ActorPtr& actor, double gx, double gy, double gz,
                                const std::shared_ptr<VActorType>& vat);

    // The position setters keep the base circle on (gx, gy) and ask for re-homing.
    void set_gx(double v);
    void set_gy(double v);
    // Asks for re-homing only for a change of more than 0.01 against `last_gz`.
    void set_gz(double v);

    // Out of the sector's draw stack, the physics object and the sector.
    void clear();
    // Out of the physics object and the sector; the draw stack is left alone.
    void physicsClear();
    // Removes the hit-point label, lets the brains forget the player when it is the player, and
    // returns the owner to the engine's recycling pool.
    void killMe();

    // Runs fn (no arguments) once, `delay` ms later, as a task bound to the owner.
    void doLater(double delay, const platform::core::Dynamic& fn);
    // The mobile's character data, else the player's for the player's actor, else null.
    std::shared_ptr<CharacterData> getCharData() const;
    // The current map and the sector the camera shows (not this actor's).
    std::shared_ptr<MapNode> in_map() const;
    std::shared_ptr<Sector> in_sector() const;

    // The own light at the top of the cylinder; a second call keeps the first light.
    void makeLight(double radius, double fRadius, double power, double sectorAmbient);
    // Moves the own light to the top of the cylinder and, when the light or the sector changed
    // since it last did, flags the sector's lights (and the sector it left); nothing without a
    // light.
    void updateLight();
    // Drops the own light; the sector it lit is flagged so its walls lose it.
    void removeLight();

    // ---- planar and vertical movement, map exits (VActorMotion.cpp) ----
    // One step's planar move: a velocity divided by the step size, or with `perStep` the step's
    // displacement in grid pixels; stairs, blocked cells, walls, other actors, map exits.
    void xy_move_by(double dx, double dy, bool perStep = false);
    // Speeds up along (dirX, dirY) by `amount`, up to `maxSpeed` along it, each component capped
    // at its share. The fourth number is ignored; a direction (0, 0) changes nothing.
    void XYAccelerate(double dirX, double dirY, double maxSpeed, double ignored, double amount);
    // Scales the planar velocity by f when f < 1; components under 0.0001 become 0.
    void XYDecelerate(double f);
    // The planar speed.
    double velocity() const;
    // Asks the next update to move to (x, y): a normal move with its collisions.
    void jump_to(double x, double y);
    // One step's vertical move, a velocity or with `perStep` a displacement: landing on floors,
    // stairs and pseudo-floors, stopping under floors and blocked cells.
    void z_move_by(double dz, bool perStep = false);

    // ---- re-homing and screen placement (VActorPlacement.cpp) ----
    // Brings cell, sector, sub-floor, draw layer and screen position up to date with (gx, gy, gz);
    // a position outside the occupiable cells is undone.
    void positionUpdate();
    // Places the owner on screen from the grid position.
    void positionActor();

    // ---- the per-step update (VActorUpdate.cpp) ----
    // One logic step: contact flags, gravity, the pending jump, the moves, the player's corridor
    // nudge and contact scan, re-homing.
    void update();

    // ---- facing, proximity and contact damage (VActorCombat.cpp) ----
    // The facing angle of `direction`, in degrees (0 for a code outside 0 to 9).
    double facing_angle() const;
    void turn_by(double degrees);
    // The bearing of va from this actor, in degrees from 0 up to 360.
    double angle_to(const VActorPtr& va) const;
    // The turn from the facing to va's bearing, 0 to 180 degrees (is_facing_h holds it against a
    // half-width; the player's shot aims by it).
    double turn_to(const VActorPtr& va) const;
    // Within hfov (60 below 1) degrees to each side of the facing.
    bool is_facing_h(const VActorPtr& va, double hfov = 0) const;
    // The elevation of va's mid-height (half a tile depth above its gz) is within vfov (60 below 1).
    bool is_facing_v(const VActorPtr& va, double vfov = 0) const;
    bool is_facing(const VActorPtr& va, double hfov = 0, double vfov = 0) const;
    // The gap between the two footprints, their radii scaled by 0.6.
    double proximity_to(const VActorPtr& va) const;
    double z_proximity_to(const VActorPtr& va) const;
    bool is_close_to(const VActorPtr& va, double range = 0.375) const;
    bool is_close_to_object(const VActorPtr& va) const;
    // The contact handlers: this actor is the trap or projectile, va the actor that touched it.
    void spikesInstaKill(const VActorPtr& va);
    void spikeDamage(const VActorPtr& va);
    void projectileDamage(const VActorPtr& va);

    // ---- states, direction and animation names (VActorStates.cpp) ----
    // The state machine's step of construction: for a type with both `useStateManager` and
    // `player` set, `isPlayer` := true and `initializeVAState(true)`. Creation calls it once the
    // record is shared (it hands the shared record on), where construction would.
    void statesHook();
    // Builds the states by the actor's kind (player, then character, then object), shows the
    // animation, starts the two per-step state tasks and, player-controlled, binds the seven
    // controls; a character's actor then takes its type's default state and direction. By name
    // the flag is true when it converts to a non-zero whole number.
    void initializeVAState(bool isPlayerControlled);
    // Switches at once to the named state ("idle": the idle state) at the queue's front; with
    // `clearQueue` the queue is emptied first. The current name again does nothing; a name the
    // actor has no state for reports VA11 and changes nothing.
    void forceState(const std::string& name, std::int32_t expiry = 0, bool clearQueue = true);
    // Queues the named state at the back: no animation change, no init event. VA12 for a name
    // the actor has no state for (`lastState` is already recorded then).
    void requestState(const std::string& name, std::int32_t expiry);
    // Drops the queue's head and fires the init slot of the state then current (none: nothing).
    void nextState();
    std::shared_ptr<VAState> getState(const std::string& name) const;
    // The queue's head, else the idle state (null when that is null too).
    std::shared_ptr<VAState> currentState() const;
    // "idle" when there is no idle state, else the current state's name.
    std::string getStateName() const;
    // The animation name: the state name, "-" and the direction code ("walk-3").
    std::string stateString() const;
    void setAnimation();
    void copyAnimation(const ActorPtr& actor);
    std::int32_t getDirection() const { return direction; }
    void setDirection(std::int32_t code);
    // Grid angle in degrees (0 along +x, 90 along +y) to the keypad code; outside the tables: 0.
    void setDirectionToAngle(double degrees);
    void setDirectionToPoint(double x, double y);
    // Fires one slot of the current state: the handler of the state current before the call, the
    // event name of the state current after it (the handler may switch states).
    void fireSlot(VAStateSlot slot);
    // Registers the members of this section by name; called by the one registration in VActor.cpp.
    static void describeStates(Builder& c);
};
