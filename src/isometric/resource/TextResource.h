// One text file of the game's data folder, read once by the asset loader's text cache: its file
// name and its text with every line end made "\n". Shared by the map readers and the sight maps.
#pragma once

#include "platform/core/Object.h"

#include <string>

class TextResource : public platform::core::Object {
public:
    // Reads "assets/data/" + fileName. A missing, refused (absolute, "..") or empty file is RH00
    // and leaves `text` empty; an empty name is RH0D and reads nothing.
    explicit TextResource(std::string fileName = {});
    std::string toString() const override { return "[TextResource " + fileName + "]"; }

    std::string fileName;
    std::string text;

    // "\r\n" and "\n\r" become "\n", then every lone "\r" does.
    static std::string uniformLineEnds(std::string text);
};
