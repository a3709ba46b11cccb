// The isometric asset family: iso/index.toml (the libraries in load order), library sources of
// [[asset]] tables and map sources (iso/maps/), compiled to the XML files the isometric engine's
// asset loader reads from assets/data/ ("orvint.xml" and one file per library). IsoAssets.cpp
// holds the index, the libraries and the asset schemas; IsoMaps.cpp the maps. Both check every
// key and every reference (references name assets read earlier, as the loader resolves them),
// so the engine reads the build's files without an error.
#pragma once

#include "Content.h"
#include "Fields.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace gamedata {

// The recipes of what the XML cannot give back: image drawings, track synth tables, map sources.
extern const char* const kIsoRecipe;

// Reads iso/ when iso/index.toml exists; needs the actor types and free files of `c` resolved.
// Throws SourceError "file:line: key: message".
void readIsoSources(const std::string& contentDir, Content& c);

// Writes orvint.xml, the libraries, the images, the tracks and the recipe list.
void writeIsoGame(const Content& c, const std::string& dir);

// Reads them back from a game directory (nothing when there is no orvint.xml). Throws
// std::runtime_error "<path>: damaged: ..." on anything the build would not have written.
void readIsoGame(const std::string& gameDir, Content& c);

// The sources of the family: iso/index.toml, one file per library and map.
void writeIsoSources(const Content& c, std::map<std::string, std::string>& files);

// ---------------------------------------------------------------------------------------------
// Shared by the library and map readers.

// What a map needs of a tile: its type (0 tile ... 5 object) and what it carries.
struct IsoTile {
    int type = 0;
    std::string structure, asset, mid, oid;
};

struct IsoContext {
    const Content& content;
    std::map<std::string, std::set<std::string>> names;   // kind ("normal", "tileplane", ...) to names read so far
    std::set<std::string> images;                          // files under assets/data/ the build makes
    std::map<std::string, std::map<int, IsoTile>> tilesets;
    std::set<std::string> mapsListed;                      // the index's map names, read or not
    struct Exit {
        std::string map, ref, targetMap, target;
        Where where, targetWhere;
    };
    std::vector<Exit> exits;
    std::vector<std::pair<std::string, Where>> mapRefs;    // maps named by games
    bool has(const std::string& kind, const std::string& name) const;
    void add(const std::string& kind, const std::string& name, const Where& where);
};

// "0.85" for 0.85f, "3" for 3: the shortest text of a single-precision number.
std::string isoNumber(float v);

// The XML text of a document holding `root`, tab-indented (the loader drops tabs and line breaks).
std::string isoXml(const pugi::xml_node& root);

IsoLibrary readIsoMap(const std::string& contentDir, const std::string& name, IsoContext& ctx);
// A map is listed as "maps/<name>" (built to assets/data/maps/<name>.xml) or by its bare name, when
// iso/maps/<name>.toml is its source and no iso/<name>.toml exists: then it is built top-level, to
// assets/data/<name>.xml, the file the map editor's Save writes, so the next start reads the edit.
std::string isoMapName(const std::string& libName);
// A top-level map's source may instead be iso/maps/<name>.xml, a map the editor wrote, copied as is.
std::string isoSourceFile(const std::string& libName, bool map, bool xml = false);
bool isTopLevelMap(const std::string& contentDir, const std::string& libName);

}  // namespace gamedata
