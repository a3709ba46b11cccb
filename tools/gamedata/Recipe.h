// Media recipes: the drawing steps and synth tables that made an image or a sound, kept as JSON
// text in the `description` field of the resource record (a field no part of the engine reads), so
// that a compiled game directory can be dumped back to its full source form.
#pragma once

#include "Content.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

namespace gamedata {

nlohmann::ordered_json toJson(const Value& v);
Value fromJson(const nlohmann::ordered_json& j);

nlohmann::ordered_json drawToJson(const std::vector<DrawOp>& ops);
std::vector<DrawOp> drawFromJson(const nlohmann::ordered_json& j);

std::string spriteRecipe(const Sprite& s);
std::string tilesetRecipe(const Tileset& t);
std::string backgroundRecipe(const Background& b);
std::string fontRecipe(int32_t scale, const std::string& color, int32_t spacing);
std::string soundRecipe(const Sound& s);

// A description that claims to be a recipe and cannot be read as one.
class RecipeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Each applies a recipe to a model read back from records; an empty description leaves the model
// as it is, any other text that is not a whole recipe of that kind throws RecipeError.
void applySpriteRecipe(const std::string& text, Sprite& s);
void applyTilesetRecipe(const std::string& text, Tileset& t);
void applyBackgroundRecipe(const std::string& text, Background& b);
void applyFontRecipe(const std::string& text, int32_t& scale, std::string& color, int32_t& spacing);
void applySoundRecipe(const std::string& text, Sound& s);

}  // namespace gamedata
