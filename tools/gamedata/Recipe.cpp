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
    if (j.contains("$float")) return Value::real(j["$float"].get<double>());
    Value v;
    v.kind = Value::Kind::Map;
    if (j.contains("$map"))
        for (auto& [k, e] : j["$map"].items()) v.map.emplace_back(k, fromJson(e));
    return v;
}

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

std::vector<DrawOp> drawFromJson(const json& j) {
    std::vector<DrawOp> ops;
    if (!j.is_array()) return ops;
    for (auto& o : j) {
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

json parse(const std::string& text) {
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("gamedata")) return json();
    return j;
}

}  // namespace

std::string spriteRecipe(const Sprite& s) {
    json anims = json::array();
    for (auto& a : s.animations)
        anims.push_back(json{{"id", a.id}, {"frameSize", {a.frameWidth, a.frameHeight}}, {"draw", drawToJson(a.draw)}});
    return json{{"gamedata", "sprite"}, {"animations", anims}}.dump();
}

void applySpriteRecipe(const std::string& text, Sprite& s) {
    json j = parse(text);
    if (j.is_null()) return;
    for (auto& e : j["animations"])
        for (auto& a : s.animations)
            if (a.id == e["id"].get<int32_t>()) {
                a.draw = drawFromJson(e["draw"]);
                a.frameWidth = e["frameSize"][0].get<int32_t>();
                a.frameHeight = e["frameSize"][1].get<int32_t>();
            }
}

std::string tilesetRecipe(const Tileset& t) {
    json tiles = json::object();
    for (auto& tile : t.tiles)
        if (!tile.draw.empty()) tiles[std::to_string(tile.id)] = drawToJson(tile.draw);
    return json{{"gamedata", "tileset"}, {"draw", drawToJson(t.draw)}, {"tiles", tiles}}.dump();
}

void applyTilesetRecipe(const std::string& text, Tileset& t) {
    json j = parse(text);
    if (j.is_null()) return;
    t.draw = drawFromJson(j["draw"]);
    for (auto& tile : t.tiles) {
        std::string key = std::to_string(tile.id);
        if (j["tiles"].contains(key)) tile.draw = drawFromJson(j["tiles"][key]);
    }
}

std::string backgroundRecipe(const Background& b) {
    json frames = json::array();
    for (auto& f : b.frames) frames.push_back(drawToJson(f.draw));
    return json{{"gamedata", "background"}, {"size", {b.width, b.height}}, {"frames", frames}}.dump();
}

void applyBackgroundRecipe(const std::string& text, Background& b) {
    json j = parse(text);
    if (j.is_null()) return;
    auto& frames = j["frames"];
    if (b.frames.empty()) b.frames.resize(frames.size());
    for (size_t k = 0; k < frames.size() && k < b.frames.size(); ++k) b.frames[k].draw = drawFromJson(frames[k]);
}

std::string fontRecipe(int32_t scale, const std::string& color, int32_t spacing) {
    return json{{"gamedata", "font"}, {"scale", scale}, {"color", color}, {"spacing", spacing}}.dump();
}

void applyFontRecipe(const std::string& text, int32_t& scale, std::string& color, int32_t& spacing) {
    json j = parse(text);
    if (j.is_null()) return;
    scale = j["scale"].get<int32_t>();
    color = j["color"].get<std::string>();
    spacing = j["spacing"].get<int32_t>();
}

std::string soundRecipe(const Sound& s) {
    Value synth;
    synth.kind = Value::Kind::Map;
    synth.map = s.synth;
    return json{{"gamedata", "sound"}, {"synth", toJson(synth)}}.dump();
}

void applySoundRecipe(const std::string& text, Sound& s) {
    json j = parse(text);
    if (j.is_null()) return;
    s.synth = fromJson(j["synth"]).map;
}

}  // namespace gamedata
