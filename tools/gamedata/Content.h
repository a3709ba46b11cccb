// The game's content as one in-memory model: what the TOML sources say, and what a compiled game
// directory holds. SourceReader fills it from content/, readGame (GameReader.cpp) from a game
// directory; Resolver checks it and gives every object its id; the writers turn it into files.
//
// Sections: where, values, references, points, draw steps · behaviours and attached values ·
// game settings (groups, pairs, shapes, atlases, autotile formats) · resources (head, sprites,
// actor types, tilesets, backgrounds, fonts, sounds) · scenes (layers, placements, regions,
// joints, terrain) · the configuration, the default font and Content itself.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace gamedata {

// Where a value came from, so that a fault can name the file, the line and the key.
struct Where {
    std::string file;
    int line = 0;
    std::string key;
};

// A value as the record format's dynamic slots hold it. Floats are kept at single precision
// (the files store singles), so a model read back from a game directory compares equal.
struct Value {
    enum class Kind { Null, Bool, Int, Float, String, List, Map };
    Kind kind = Kind::Null;
    bool b = false;
    int32_t i = 0;
    float f = 0;
    std::string s;
    std::vector<Value> list;
    std::vector<std::pair<std::string, Value>> map;

    static Value boolean(bool v) { Value x; x.kind = Kind::Bool; x.b = v; return x; }
    static Value integer(int32_t v) { Value x; x.kind = Kind::Int; x.i = v; return x; }
    static Value real(double v) { Value x; x.kind = Kind::Float; x.f = static_cast<float>(v); return x; }
    static Value text(std::string v) { Value x; x.kind = Kind::String; x.s = std::move(v); return x; }
    bool operator==(const Value&) const = default;
};

// A reference to another object, written either by name or by id.
struct Ref {
    bool byName = false;
    std::string name;
    int32_t id = -1;
    Where where;
    bool present() const { return byName || id != -1; }
    static Ref ofId(int32_t v) { Ref r; r.id = v; return r; }
    bool operator==(const Ref& o) const { return byName == o.byName && name == o.name && id == o.id; }
};

struct Point {
    float x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

// One drawing step of the image generator; `args` keeps the step's own keys.
struct DrawOp {
    std::string op;
    std::vector<std::pair<std::string, Value>> args;
    Where where;
    bool operator==(const DrawOp& o) const { return op == o.op && args == o.args; }
};

// ----------------------------------------------------------------------------------------------
// Behaviours

struct AttributeDef {
    int32_t id = -1;
    std::string name;      // field name
    std::string fullname;
    std::string type;
    bool hidden = false;
    Value defaultValue;
    std::string description, dropdown;
    int32_t order = 0;
    Where where;
    bool operator==(const AttributeDef& o) const {
        return id == o.id && name == o.name && fullname == o.fullname && type == o.type &&
               hidden == o.hidden && defaultValue == o.defaultValue && description == o.description &&
               dropdown == o.dropdown && order == o.order;
    }
};

struct EventDef {
    std::string displayName, name;
    bool enabled = true, repeats = false;
    int32_t id = 0, order = 0;
    bool operator==(const EventDef&) const = default;
};

struct BlockDef {
    std::string type;
    int32_t id = 0, blockID = 0;
    bool operator==(const BlockDef&) const = default;
};

struct Behavior {
    int32_t id = -1;
    std::string name, classname, type = "scene", description, packageName;
    bool event = false, design = false;
    int32_t actorID = -1, sceneID = -1, drawOrder = 0;
    std::vector<AttributeDef> attributes;
    std::vector<EventDef> events;
    std::vector<BlockDef> blocks;
    Where where;
    bool operator==(const Behavior& o) const {
        return id == o.id && name == o.name && classname == o.classname && type == o.type &&
               description == o.description && packageName == o.packageName && event == o.event &&
               design == o.design && actorID == o.actorID && sceneID == o.sceneID &&
               drawOrder == o.drawOrder && attributes == o.attributes && events == o.events &&
               blocks == o.blocks;
    }
};

// One behaviour attached to a scene, an actor type or a placed actor, with its values.
struct AttachedValue {
    std::string attribute;  // the attribute's field name, or its id as decimal text
    int32_t attributeId = -1;
    std::string type;       // the definition's type, filled by the resolver
    Value value;
    Where where;
    bool operator==(const AttachedValue& o) const {
        return attributeId == o.attributeId && type == o.type && value == o.value;
    }
};

struct Attachment {
    Ref behavior;
    bool enabled = true;
    std::vector<AttachedValue> values;
    Where where;
    bool operator==(const Attachment& o) const {
        return behavior.id == o.behavior.id && enabled == o.enabled && values == o.values;
    }
};

// ----------------------------------------------------------------------------------------------
// Game settings

struct Group {
    int32_t id = 0;
    std::string name;
    Where where;
    bool operator==(const Group& o) const { return id == o.id && name == o.name; }
};

struct Pair {
    Ref a, b;
    Where where;
    bool operator==(const Pair& o) const { return a.id == o.a.id && b.id == o.b.id; }
};

struct CollisionShape {
    int32_t id = 0;
    std::vector<Point> points;
    Where where;
    bool operator==(const CollisionShape& o) const { return id == o.id && points == o.points; }
};

struct Atlas {
    int32_t id = 0;
    std::string name;
    bool allScenes = false;
    std::vector<Ref> members;
    Where where;
    bool operator==(const Atlas& o) const {
        if (id != o.id || name != o.name || allScenes != o.allScenes || members.size() != o.members.size())
            return false;
        for (size_t k = 0; k < members.size(); ++k)
            if (members[k].id != o.members[k].id) return false;
        return true;
    }
};

struct Corners {
    Point topLeft, topRight, bottomLeft, bottomRight;
    bool operator==(const Corners&) const = default;
};

struct AutotileFormat {
    int32_t id = 0;
    std::string name;
    int32_t across = 1, down = 1;
    std::vector<Corners> corners;
    std::vector<int32_t> flags;
    Where where;
    bool operator==(const AutotileFormat& o) const {
        return id == o.id && name == o.name && across == o.across && down == o.down &&
               corners == o.corners && flags == o.flags;
    }
};

struct GameSettings {
    std::vector<Group> groups;
    std::vector<Pair> pairs;
    std::vector<CollisionShape> shapes;
    std::vector<Atlas> atlases;
    std::vector<AutotileFormat> autotileFormats;
    std::vector<std::pair<std::string, Value>> attributes;
    bool operator==(const GameSettings&) const = default;
};

// ----------------------------------------------------------------------------------------------
// Resources. Every resource has an id in one id space and a name; sprites have a name space of
// their own.

struct ResourceHead {
    int32_t id = -1;
    std::string name;
    Ref atlas;          // none: atlas id 0
    int32_t atlasId = 0;
    std::string description;
    Where where;
    bool operator==(const ResourceHead& o) const {
        return id == o.id && name == o.name && atlasId == o.atlasId && description == o.description;
    }
};

struct AnimShape {
    int32_t id = 0;
    std::string name;
    bool circle = false;
    Point position;     // circle: top-left of its square
    float radius = 0;
    std::vector<Point> points;
    float density = 1, friction = 0, restitution = 0;
    Ref group;          // none: the owner's group
    int32_t groupId = -1000;
    bool sensor = false;
    Where where;
    bool operator==(const AnimShape& o) const {
        return id == o.id && name == o.name && circle == o.circle && position == o.position &&
               radius == o.radius && points == o.points && density == o.density &&
               friction == o.friction && restitution == o.restitution && groupId == o.groupId &&
               sensor == o.sensor;
    }
};

struct Animation {
    int32_t id = 0;
    std::string name;
    int32_t across = 1, down = 1, frames = 1;
    int32_t frameWidth = 0, frameHeight = 0;
    std::vector<int32_t> durations;
    int32_t originX = 0, originY = 0;
    bool loop = true, sync = false;
    int32_t version = 0;
    std::vector<AnimShape> shapes;
    std::vector<DrawOp> draw;
    Where where;
    bool operator==(const Animation& o) const {
        return id == o.id && name == o.name && across == o.across && down == o.down &&
               frames == o.frames && frameWidth == o.frameWidth && frameHeight == o.frameHeight &&
               durations == o.durations && originX == o.originX && originY == o.originY &&
               loop == o.loop && sync == o.sync && version == o.version && shapes == o.shapes &&
               draw == o.draw;
    }
};

struct Sprite {
    ResourceHead head;
    Ref defaultAnimation;
    int32_t defaultAnimationId = 0;
    bool readableImages = false;
    std::vector<Animation> animations;
    bool operator==(const Sprite& o) const {
        return head == o.head && defaultAnimationId == o.defaultAnimationId &&
               readableImages == o.readableImages && animations == o.animations;
    }
};

struct ActorType {
    ResourceHead head;
    Ref sprite;
    int32_t spriteId = -1;
    Ref group;
    int32_t groupId = 3;   // the built-in "Actors" group
    Ref eventSheet;
    int32_t eventSheetId = -1;
    int32_t bodyType = 2, physicsMode = 0;
    float angularDamping = 0, friction = 0, inertia = 0, linearDamping = 0, mass = 1, restitution = 0;
    bool autoScale = true, continuous = false, fixedRotation = false, ignoreGravity = false;
    bool pausable = true, isStatic = false;
    std::vector<Attachment> behaviors;
    bool operator==(const ActorType& o) const {
        return head == o.head && spriteId == o.spriteId && groupId == o.groupId &&
               eventSheetId == o.eventSheetId && bodyType == o.bodyType &&
               physicsMode == o.physicsMode && angularDamping == o.angularDamping &&
               friction == o.friction && inertia == o.inertia && linearDamping == o.linearDamping &&
               mass == o.mass && restitution == o.restitution && autoScale == o.autoScale &&
               continuous == o.continuous && fixedRotation == o.fixedRotation &&
               ignoreGravity == o.ignoreGravity && pausable == o.pausable &&
               isStatic == o.isStatic && behaviors == o.behaviors;
    }
};

struct Tile {
    int32_t id = 0;
    int32_t collision = -1;
    std::string metadata;
    std::vector<int32_t> durations;
    int32_t frame = 0;
    int32_t order = 0;
    Ref autotile;
    int32_t autotileId = -1;
    std::vector<int32_t> merge;
    std::vector<DrawOp> draw;   // an animated or autotile tile's own image
    Where where;
    bool operator==(const Tile& o) const {
        return id == o.id && collision == o.collision && metadata == o.metadata &&
               durations == o.durations && frame == o.frame && order == o.order &&
               autotileId == o.autotileId && merge == o.merge && draw == o.draw;
    }
};

struct Tileset {
    ResourceHead head;
    int32_t across = 1, down = 1, tileWidth = 32, tileHeight = 32;
    bool readableImages = false;
    std::vector<Tile> tiles;
    std::vector<DrawOp> draw;
    bool operator==(const Tileset& o) const {
        return head == o.head && across == o.across && down == o.down && tileWidth == o.tileWidth &&
               tileHeight == o.tileHeight && readableImages == o.readableImages &&
               tiles == o.tiles && draw == o.draw;
    }
};

struct BackgroundFrame {
    int32_t duration = 100;
    std::vector<DrawOp> draw;
    bool operator==(const BackgroundFrame&) const = default;
};

struct Background {
    ResourceHead head;
    int32_t width = 0, height = 0;
    bool readableImages = false, repeats = false, resized = false;
    float parallaxX = 0, parallaxY = 0, velocityX = 0, velocityY = 0;
    bool animated = false;          // numFrames > 0: durations are read
    std::vector<BackgroundFrame> frames;
    bool operator==(const Background&) const = default;
};

struct Font {
    ResourceHead head;
    int32_t scale = 1;              // pixels per glyph pixel
    std::string color = "#ffffff";
    int32_t spacing = 1;            // empty columns after each glyph
    bool operator==(const Font& o) const {
        return head == o.head && scale == o.scale && color == o.color && spacing == o.spacing;
    }
};

struct Sound {
    ResourceHead head;
    bool stream = false, loop = false;
    int32_t pan = 0, volume = 100;
    std::string type = "ogg";
    std::vector<std::pair<std::string, Value>> synth;
    bool operator==(const Sound& o) const {
        return head == o.head && stream == o.stream && loop == o.loop && pan == o.pan &&
               volume == o.volume && type == o.type && synth == o.synth;
    }
};

// ----------------------------------------------------------------------------------------------
// Scenes

struct Layer {
    enum class Kind { Tiles, Image, Color, Gradient };
    Kind kind = Kind::Tiles;
    int32_t id = 0;
    std::string name;
    int32_t order = 0;
    int32_t opacity = 100;
    std::string blend = "normal";
    float scrollX = 1, scrollY = 1;
    bool visible = true, locked = false;
    int32_t color = 0;              // tiles: unread colour; color: the colour; gradient: top
    int32_t color2 = 0;             // gradient: bottom
    Ref background;                 // image
    int32_t backgroundId = -1;
    bool customScroll = false;
    Ref tileset;                    // tiles: default tileset of the grid
    std::vector<std::string> grid;  // tiles: one text row per tile row
    Where where;
    bool operator==(const Layer& o) const {
        return kind == o.kind && id == o.id && name == o.name && order == o.order &&
               opacity == o.opacity && blend == o.blend && scrollX == o.scrollX &&
               scrollY == o.scrollY && visible == o.visible && locked == o.locked &&
               color == o.color && color2 == o.color2 && backgroundId == o.backgroundId &&
               customScroll == o.customScroll && cells == o.cells;
    }
    // The grid once resolved: one cell per tile, row by row.
    struct Cell {
        int32_t tileset = -1, tile = 0, autotile = 0;
        bool operator==(const Cell&) const = default;
    };
    std::vector<Cell> cells;
    bool hasGrid = false;
};

struct Placement {
    int32_t aid = -1;
    std::string name;
    Ref type;
    int32_t typeId = -1;
    int32_t x = 0, y = 0;
    Ref layer;
    int32_t layerId = -1;
    float angle = 0, scaleX = 1, scaleY = 1;
    Ref group;
    int32_t groupId = -1;           // -1: the actor type's group
    bool customized = false;
    std::vector<Attachment> behaviors;
    Where where;
    bool operator==(const Placement& o) const {
        return aid == o.aid && name == o.name && typeId == o.typeId && x == o.x && y == o.y &&
               layerId == o.layerId && angle == o.angle && scaleX == o.scaleX &&
               scaleY == o.scaleY && groupId == o.groupId && customized == o.customized &&
               behaviors == o.behaviors;
    }
};

struct Region {
    bool terrain = false;
    int32_t id = -1;
    std::string name;
    int32_t x = 0, y = 0;
    int32_t color = 0;
    bool circle = false;
    float radius = 0;
    int32_t width = 0, height = 0;
    std::vector<Point> points;
    Ref group;
    int32_t groupId = 1;            // terrain regions: the built-in "Terrain" group
    Where where;
    bool operator==(const Region& o) const {
        return terrain == o.terrain && id == o.id && name == o.name && x == o.x && y == o.y &&
               color == o.color && circle == o.circle && radius == o.radius &&
               width == o.width && height == o.height && points == o.points &&
               (!terrain || groupId == o.groupId);
    }
};

struct Joint {
    enum class Kind { Stick, Hinge, Sliding };
    Kind kind = Kind::Stick;
    int32_t id = 0;
    std::string name;
    int32_t actor1 = -1, actor2 = -1;
    bool collide = false;
    float damping = 0, frequency = 0;
    bool limit = false, motor = false;
    float lower = 0, upper = 0, torque = 0, force = 0, speed = 0, axisX = 0, axisY = 1;
    Where where;
    bool operator==(const Joint& o) const {
        return kind == o.kind && id == o.id && name == o.name && actor1 == o.actor1 &&
               actor2 == o.actor2 && collide == o.collide && damping == o.damping &&
               frequency == o.frequency && limit == o.limit && motor == o.motor &&
               lower == o.lower && upper == o.upper && torque == o.torque && force == o.force &&
               speed == o.speed && axisX == o.axisX && axisY == o.axisY;
    }
};

struct Wireframe {
    Point position;
    std::vector<Point> points;
    Where where;
    bool operator==(const Wireframe& o) const { return position == o.position && points == o.points; }
};

struct Scene {
    int32_t id = 0;
    std::string name;
    std::string file;               // the scene's source file, relative to the content folder
    int32_t width = 480, height = 432, tileWidth = 32, tileHeight = 32;
    float gravityX = 0, gravityY = 0;
    bool retainAtlases = false;
    std::vector<Ref> atlases;
    std::vector<int32_t> atlasIds;
    Ref eventSheet;
    int32_t eventSheetId = -1;
    std::vector<Attachment> behaviors;
    std::vector<Layer> layers;
    std::vector<Placement> actors;
    std::vector<Region> regions;    // regions and terrain regions, in source order
    std::vector<Joint> joints;
    std::vector<Wireframe> terrain;
    Where where;
    bool operator==(const Scene& o) const {
        return id == o.id && name == o.name && width == o.width && height == o.height &&
               tileWidth == o.tileWidth && tileHeight == o.tileHeight && gravityX == o.gravityX &&
               gravityY == o.gravityY && retainAtlases == o.retainAtlases &&
               atlasIds == o.atlasIds && eventSheetId == o.eventSheetId &&
               behaviors == o.behaviors && layers == o.layers && actors == o.actors &&
               regions == o.regions && joints == o.joints && terrain == o.terrain;
    }
};

// ----------------------------------------------------------------------------------------------
// Engine configuration and the rest of the game directory

struct DefaultFont {
    int32_t scale = 1;
    std::string color = "#ffffff";
    int32_t spacing = 1;
    bool operator==(const DefaultFont&) const = default;
};

// A free-standing file of the game directory (files.toml): an image drawn by `draw` steps at
// `path`, with a variant "<stem>@<scale>.png" beside it for each further scale, or a text file
// copied from the content folder (`copy`).
struct FreeFile {
    std::string path;                   // relative to the game directory
    int32_t width = 0, height = 0;      // drawn: the 1x size
    std::vector<std::string> scales;    // drawn: "1x" first, then the variants in source order
    std::vector<DrawOp> draw;
    std::string copy;                   // copied: the source, relative to the content folder
    std::string text;                   // copied: its bytes
    Where where;
    bool operator==(const FreeFile& o) const {
        return path == o.path && width == o.width && height == o.height && scales == o.scales &&
               draw == o.draw && copy == o.copy && text == o.text;
    }
};

// The isometric asset family (iso/): the master index, libraries of assets and maps, compiled
// to the XML files of assets/data/. A library keeps its XML text, from which the dump gives its
// source back; images and sound tracks keep what draws or synthesizes them, and a map its
// source, since its pictures and generator cannot be read back from the cells they became.
struct IsoImage {
    std::string file;                   // relative to assets/data/, a .png
    int32_t width = 0, height = 0;
    std::vector<DrawOp> draw;
    Where where;
    bool operator==(const IsoImage& o) const {
        return file == o.file && width == o.width && height == o.height && draw == o.draw;
    }
};

struct IsoTrack {
    std::string file;                   // relative to assets/data/, without ".ogg"
    std::vector<std::pair<std::string, Value>> synth;
    Where where;
    bool operator==(const IsoTrack& o) const { return file == o.file && synth == o.synth; }
};

struct IsoLibrary {
    std::string name;                   // "props": iso/props.toml, assets/data/props.xml
    bool map = false;                   // a map source (names under "maps/")
    Value source;                       // a map: its whole source, the recipe the dump gives back
    std::string xml;                    // the compiled file
    bool listed = true;                 // false: a map built beside the game but left out of its index
    bool xmlSource = false;             // a map whose source is the file itself (iso/maps/<name>.xml)
    bool operator==(const IsoLibrary& o) const {
        return name == o.name && map == o.map && xml == o.xml && listed == o.listed && xmlSource == o.xmlSource;
    }
};

struct IsoContent {
    bool present = false;               // iso/index.toml exists
    std::string indexType = "orvint";
    std::vector<IsoLibrary> libraries;  // in index order, then the unlisted maps
    std::vector<IsoImage> images;
    std::vector<IsoTrack> tracks;
    bool operator==(const IsoContent&) const = default;
};

// An interface library (ui/<name>.toml): entries of element settings under a root element,
// compiled to assets/data/<name>.xml. It keeps its XML text, from which the dump gives its
// source back.
struct UiLibrary {
    std::string name;                   // "interface": ui/interface.toml, assets/data/interface.xml
    std::string xml;                    // the compiled file
    bool operator==(const UiLibrary&) const = default;
};

struct Content {
    // The engine configuration as JSON text members, kept in the order the source gives them.
    std::vector<std::pair<std::string, Value>> config;
    std::vector<std::string> preload;
    GameSettings game;
    std::vector<Scene> scenes;
    std::vector<Behavior> behaviors;
    std::vector<Sprite> sprites;
    std::vector<ActorType> actorTypes;
    std::vector<Tileset> tilesets;
    std::vector<Background> backgrounds;
    std::vector<Font> fonts;
    std::vector<Sound> sounds;
    std::vector<FreeFile> files;
    DefaultFont defaultFont;
    IsoContent iso;
    std::vector<UiLibrary> ui;          // by name
    // Source lines of the configuration members, for messages; not part of the content itself.
    struct Lines {
        std::map<std::string, int> line;
        bool operator==(const Lines&) const { return true; }
    } configLines;
    bool operator==(const Content&) const = default;
};

// The asset scales the configuration asks for ("1x", "2x", ...), at least "1x".
std::vector<std::string> assetScales(const Content& content);
double scaleFactor(const std::string& scale);

}  // namespace gamedata
