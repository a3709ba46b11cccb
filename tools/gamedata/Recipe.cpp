/*
 * Turns drawing steps, font settings and synth tables into one JSON text per resource, and puts
 * such a text back into a model. Each writer stores its kind under "gamedata"; the matching apply
 * function passes the text through parse(), which checks that kind, and then copies the members
 * inside reading(), which turns JSON faults into RecipeError. Argument values go through toJson
 * and fromJson, which must stay exact opposites, tags included. The ordered JSON type keeps
 * members in the order they were added, so step arguments come back in their old order.
 */
#include "Recipe.h"

namespace gamedata {

using json = nlohmann::ordered_json;

json toJson(const Value& v) {
    switch (v.kind) {
        case Value::Kind::Null: return nullptr;
        case Value::Kind::Bool: return v.b;
        case Value::Kind::Int: return v.i;
        case Value::Kind::Float: return json{{"$float", static_cast<double>(v.f)}};
        case Value::Kind::String: return v.s;
        case Value::Kind::List: {
            json a = json::array();
            for (auto& e : v.list) a.push_back(toJson(e));
            return a;
        }
        case Value::Kind::Map: {
            json o = json::object();
            for (auto& [k, e] : v.map) o[k] = toJson(e);
            return json{{"$map", o}};
        }
    }
    return nullptr;
}

// Reads back what toJson writes, and also takes a bare fractional number as a float.
Value fromJson(const json& j) {
    if (j.is_null()) return Value{};
    if (j.is_boolean()) return Value::boolean(j.get<bool>());
    if (j.is_number_integer()) return Value::integer(j.get<int32_t>());
    if (j.is_number_float()) return Value::real(j.get<double>());
    if (j.is_string()) return Value::text(j.get<std::string>());
    if (j.is_array()) {
        Value v;
        v.kind = Value::Kind::List;
        for (auto& e : j) v.list.push_back(fromJson(e));
        return v;
    }
    // What is left is an object. One with neither tag makes at("$map") throw the JSON library's
    // exception, which reading() turns into a RecipeError.
    if (j.contains("$float")) return Value::real(j.at("$float").get<double>());
    Value v;
    v.kind = Value::Kind::Map;
    for (auto& [k, e] : j.at("$map").items()) v.map.emplace_back(k, fromJson(e));
    return v;
}

// The arguments sit beside the name in one flat object, such as {"op": "circle", "radius": 4}. The
// source position of a step is not kept.
json drawToJson(const std::vector<DrawOp>& ops) {
    json a = json::array();
    for (auto& op : ops) {
        json o = json::object();
        o["op"] = op.op;
        for (auto& [k, v] : op.args) o[k] = toJson(v);
        a.push_back(o);
    }
    return a;
}

// Every member other than "op" becomes an argument. A step name that is not a string throws the
// JSON library's exception, so callers here run this inside reading().
std::vector<DrawOp> drawFromJson(const json& j) {
    std::vector<DrawOp> ops;
    if (!j.is_array()) throw RecipeError("the drawing steps are not an array");
    for (auto& o : j) {
        if (!o.is_object() || !o.contains("op")) throw RecipeError("a drawing step has no \"op\"");
        DrawOp op;
        for (auto& [k, e] : o.items()) {
            if (k == "op") op.op = e.get<std::string>();
            else op.args.emplace_back(k, fromJson(e));
        }
        ops.push_back(std::move(op));
    }
    return ops;
}

namespace {

// The recipe of a resource record, or null when the description holds none (a record that no
// build of ours wrote). Text that claims to be a recipe and is not is a damaged file.
json parse(const std::string& text, const char* kind) {
    // The null result stands for an empty text alone: a text that reads "null" is no object and
    // throws below. Callers test is_null() and leave the model untouched.
    if (text.empty()) return json();
    // With exceptions turned off, bad syntax gives a discarded value instead of a throw, so it has
    // to be tested before use.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("gamedata"))
        throw RecipeError("the description is not a " + std::string(kind) + " recipe (JSON with \"gamedata\": \"" +
                          kind + "\")");
    // A "gamedata" that is not a string simply compares unequal and ends here too; dump() can
    // print it whatever its type.
    if (j["gamedata"] != kind)
        throw RecipeError("the description is a " + j["gamedata"].dump() + " recipe, not a " + kind + " recipe");
    return j;
}

// Runs one recipe's reading; the JSON library's faults (a missing member, a wrong type) become
// the recipe's.
template <class F>
void reading(const char* kind, F&& read) {
    // A RecipeError thrown by the body is not a JSON exception, so it passes through with its own
    // message.
    try {
        read();
    } catch (const nlohmann::json::exception& e) {
        throw RecipeError(std::string("the ") + kind + " recipe in the description is damaged: " + e.what());
    }
}

}  // namespace

std::string spriteRecipe(const Sprite& s) {
    json anims = json::array();
    // The inner pair of numbers becomes an array, for example "frameSize": [32, 16], which
    // applySpriteRecipe reads by index.
    for (auto& a : s.animations)
        anims.push_back(json{{"id", a.id}, {"frameSize", {a.frameWidth, a.frameHeight}}, {"draw", drawToJson(a.draw)}});
    return json{{"gamedata", "sprite"}, {"animations", anims}}.dump();
}

void applySpriteRecipe(const std::string& text, Sprite& s) {
    json j = parse(text, "sprite");
    if (j.is_null()) return;
    reading("sprite", [&] {
        for (auto& e : j.at("animations"))
            for (auto& a : s.animations)
                if (a.id == e.at("id").get<int32_t>()) {
                    a.draw = drawFromJson(e.at("draw"));
                    a.frameWidth = e.at("frameSize").at(0).get<int32_t>();
                    a.frameHeight = e.at("frameSize").at(1).get<int32_t>();
                }
    });
}

std::string tilesetRecipe(const Tileset& t) {
    json tiles = json::object();
    for (auto& tile : t.tiles)
        if (!tile.draw.empty()) tiles[std::to_string(tile.id)] = drawToJson(tile.draw);
    return json{{"gamedata", "tileset"}, {"draw", drawToJson(t.draw)}, {"tiles", tiles}}.dump();
}

void applyTilesetRecipe(const std::string& text, Tileset& t) {
    json j = parse(text, "tileset");
    if (j.is_null()) return;
    reading("tileset", [&] {
        t.draw = drawFromJson(j.at("draw"));
        const json& tiles = j.at("tiles");
        if (!tiles.is_object()) throw RecipeError("the tileset recipe's \"tiles\" is not an object");
        for (auto& tile : t.tiles) {
            std::string key = std::to_string(tile.id);
            // A tile the recipe leaves out keeps the steps it has, while "draw" and "tiles"
            // themselves must be present.
            if (tiles.contains(key)) tile.draw = drawFromJson(tiles.at(key));
        }
    });
}

std::string backgroundRecipe(const Background& b) {
    json frames = json::array();
    for (auto& f : b.frames) frames.push_back(drawToJson(f.draw));
    return json{{"gamedata", "background"}, {"size", {b.width, b.height}}, {"frames", frames}}.dump();
}

void applyBackgroundRecipe(const std::string& text, Background& b) {
    json j = parse(text, "background");
    if (j.is_null()) return;
    reading("background", [&] {
        const json& frames = j.at("frames");
        if (!frames.is_array()) throw RecipeError("the background recipe's \"frames\" is not an array");
        // Frames are matched by position. A model without frames takes its count from the recipe;
        // otherwise the counts must agree, which is tested before any frame is changed.
        if (b.frames.empty()) b.frames.resize(frames.size());
        if (frames.size() != b.frames.size())
            throw RecipeError("the background recipe draws " + std::to_string(frames.size()) + " frames; the record has " +
                              std::to_string(b.frames.size()));
        for (size_t k = 0; k < frames.size(); ++k) b.frames[k].draw = drawFromJson(frames[k]);
    });
}

std::string fontRecipe(int32_t scale, const std::string& color, int32_t spacing) {
    return json{{"gamedata", "font"}, {"scale", scale}, {"color", color}, {"spacing", spacing}}.dump();
}

// The three references are in and out: with an empty text they keep the values the caller put in.
void applyFontRecipe(const std::string& text, int32_t& scale, std::string& color, int32_t& spacing) {
    json j = parse(text, "font");
    if (j.is_null()) return;
    reading("font", [&] {
        scale = j.at("scale").get<int32_t>();
        color = j.at("color").get<std::string>();
        spacing = j.at("spacing").get<int32_t>();
    });
}

std::string soundRecipe(const Sound& s) {
    // The synth entries are wrapped in a map value so that toJson writes them under "$map", the
    // form applySoundRecipe asks for.
    Value synth;
    synth.kind = Value::Kind::Map;
    synth.map = s.synth;
    return json{{"gamedata", "sound"}, {"synth", toJson(synth)}}.dump();
}

void applySoundRecipe(const std::string& text, Sound& s) {
    json j = parse(text, "sound");
    if (j.is_null()) return;
    reading("sound", [&] {
        const json& synth = j.at("synth");
        // Tested first because fromJson would accept a list or a number here as well, and its
        // unused map would silently leave the sound with an empty synth.
        if (!synth.is_object() || !synth.contains("$map")) throw RecipeError("the sound recipe's \"synth\" is not a table");
        s.synth = fromJson(synth).map;
    });
}

}  // namespace gamedata
