/*
 * Turns a content folder into a game directory in two stages: loadContent fills and checks one
 * Content model, then the writers read that model without changing it and draw, synthesize or
 * encode their files into a temporary folder. build runs the stages in order, carries over the
 * user's files, adds the manifest and the list of built files, and swaps the folder into place.
 * That list is the only state passed from one build to the next: it marks a directory as
 * replaceable and tells the build's files from the user's.
 */
#include "Build.h"

#include "Fields.h"
#include "FreeFiles.h"
#include "IsoContent.h"
#include "UiLibraries.h"
#include "Painter.h"
#include "PixelFont.h"
#include "Recipe.h"
#include "RecordWriter.h"
#include "DeviceChecks.h"
#include "EnemyChecks.h"
#include "FlowChecks.h"
#include "HudChecks.h"
#include "RoomChecks.h"
#include "TriggerChecks.h"
#include "Resolver.h"
#include "ScnFile.h"
#include "SoundFile.h"
#include "SourceReader.h"
#include "Synth.h"

#include "platform/assets/AssetManifest.h"
#include "platform/assets/AssetEntry.h"
#include "platform/display/PngCodec.h"

#include <cairo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>
#include <stdio.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace gamedata {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

// Holds one path per line, relative to the game directory. isPreviousBuild asks only whether it
// exists; keepUserFiles reads its lines.
const char* const kBuiltList = ".gamedata-built";

void writeText(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Closing flushes the buffer, so a write that fails only at the end, as on a full disk, still
    // shows in the stream test below.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
}

// A file that cannot be opened reads as empty text, not as an error, so a caller that cares must
// test for the file first, as keepUserFiles does.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Recurses through lists and maps. The ordered JSON type keeps members in source order, where a
// plain one would sort them by key.
json configJson(const Value& v) {
    switch (v.kind) {
        case Value::Kind::Null: return nullptr;
        case Value::Kind::Bool: return v.b;
        case Value::Kind::Int: return v.i;
        // Widening keeps the single's exact value, so a source 0.1 is printed as
        // 0.10000000149011612.
        case Value::Kind::Float: return static_cast<double>(v.f);
        case Value::Kind::String: return v.s;
        case Value::Kind::List: {
            json a = json::array();
            for (auto& e : v.list) a.push_back(configJson(e));
            return a;
        }
        case Value::Kind::Map: {
            json o = json::object();
            for (auto& [k, e] : v.map) o[k] = configJson(e);
            return o;
        }
    }
    // Reached only if kind holds a value outside the enumeration; each case above returns.
    return nullptr;
}

void writeConfig(const Content& c, const std::string& dir) {
    json o = json::object();
    for (auto& [k, v] : c.config) o[k] = configJson(v);
    writeText(dir + "/config/game-config.json", o.dump(2) + "\n");
    std::string preload;
    for (auto& p : c.preload) preload += p + "\n";
    writeText(dir + "/config/preloadPaths.txt", preload);
}

std::string scaleDir(const std::string& dir, const std::string& scale) {
    return dir + "/assets/graphics/" + scale;
}

// Rounds to the nearest pixel, halves away from zero: 5 at a factor of 1.5 is 7.5 and becomes 8.
int scaled(int v, double s) { return static_cast<int>(std::lround(v * s)); }

void writeSprites(const Content& c, const std::string& dir, const std::vector<std::string>& scales) {
    for (auto& scale : scales) {
        double s = scaleFactor(scale);
        for (auto& sp : c.sprites)
            for (auto& a : sp.animations) {
                // The frame is rounded before it is multiplied by the column count, so frames
                // start on whole pixels and have equal widths. Three frames of 5 pixels at 1.5
                // make a sheet of 3 * 8 = 24, not the 23 that rounding 22.5 would give.
                // checkImageSizes computes in the same order and has to stay in step.
                int fw = scaled(a.frameWidth, s), fh = scaled(a.frameHeight, s);
                Canvas canvas(fw * a.across, fh * a.down);
                // Frames fill the sheet row by row: with 3 across, frame 4 lands in column 1, row
                // 1. Cells past the last frame are not painted.
                for (int f = 0; f < a.frames; ++f)
                    canvas.paint(a.draw, (f % a.across) * fw, (f / a.across) * fh, fw, fh, s, f);
                fs::create_directories(scaleDir(dir, scale));
                canvas.writePng(scaleDir(dir, scale) + "/sprite-" + std::to_string(sp.head.id) + "-" +
                                std::to_string(a.id) + ".png");
            }
    }
}

void writeTilesets(const Content& c, const std::string& dir, const std::vector<std::string>& scales) {
    for (auto& scale : scales) {
        double s = scaleFactor(scale);
        std::string out = scaleDir(dir, scale);
        fs::create_directories(out);
        for (auto& t : c.tilesets) {
            int tw = scaled(t.tileWidth, s), th = scaled(t.tileHeight, s);
            Canvas sheet(tw * t.across, th * t.down);
            // The cell number is passed on as the frame, so a single list of draw steps can paint
            // each tile differently.
            for (int cell = 0; cell < t.across * t.down; ++cell)
                sheet.paint(t.draw, (cell % t.across) * tw, (cell / t.across) * th, tw, th, s, cell);
            sheet.writePng(out + "/tileset-" + std::to_string(t.head.id) + ".png");
            for (auto& tile : t.tiles) {
                // Tiles without draw steps of their own get no separate image.
                if (tile.draw.empty()) continue;
                // A tile whose autotileId matches no format keeps a block of one by one.
                int across = 1, down = 1;
                for (auto& f : c.game.autotileFormats)
                    if (f.id == tile.autotileId) across = f.across, down = f.down;
                int frames = std::max<int>(1, static_cast<int>(tile.durations.size()));
                // Frames lie side by side, each a whole autotile block wide. A 32 pixel tile in a
                // format 5 across and 1 down with two durations gives, at factor 1, a strip of 320
                // x 32 whose second frame starts at x = 160.
                Canvas strip(tw * across * frames, th * down);
                for (int f = 0; f < frames; ++f)
                    strip.paint(tile.draw, f * tw * across, 0, tw * across, th * down, s, f);
                strip.writePng(out + "/tileset-" + std::to_string(t.head.id) + "-" + std::to_string(tile.id) + ".png");
            }
        }
    }
}

void writeBackgrounds(const Content& c, const std::string& dir, const std::vector<std::string>& scales) {
    for (auto& scale : scales) {
        double s = scaleFactor(scale);
        std::string out = scaleDir(dir, scale);
        fs::create_directories(out);
        for (auto& b : c.backgrounds) {
            // A background that is not animated uses frames[0] alone, whatever else the list
            // holds, so the list needs at least one entry.
            size_t n = b.animated ? b.frames.size() : 1;
            for (size_t f = 0; f < n; ++f) {
                Canvas canvas(scaled(b.width, s), scaled(b.height, s));
                canvas.paint(b.frames[f].draw, 0, 0, canvas.width(), canvas.height(), s, static_cast<int>(f));
                canvas.writePng(out + "/background-" + std::to_string(b.head.id) + "-" + std::to_string(f) + ".png");
            }
        }
    }
}

void writeFonts(const Content& c, const std::string& dir, const std::vector<std::string>& scales) {
    const DefaultFont& d = c.defaultFont;
    // The default font is written once, outside the scale folders and at its source size.
    FontStyle def{d.scale, parseColour(d.color), d.spacing};
    writeBitmapFont(dir + "/assets/graphics/default-font", "default-font.png", def,
                    fontRecipe(d.scale, d.color, d.spacing));
    for (auto& scale : scales) {
        double s = scaleFactor(scale);
        fs::create_directories(scaleDir(dir, scale));
        for (auto& f : c.fonts) {
            // The glyph scale is an integer and is kept at 1 or more, since a small factor could
            // round it to 0: 1 at 0.25 would. Spacing is passed on unscaled.
            FontStyle style{std::max(1, scaled(f.scale, s)), parseColour(f.color), f.spacing};
            std::string stem = "font-" + std::to_string(f.head.id);
            // The recipe is made from the source values rather than the scaled style, so it is the
            // same for each scale of a font.
            writeBitmapFont(scaleDir(dir, scale) + "/" + stem, stem + ".png", style,
                            fontRecipe(f.scale, f.color, f.spacing));
        }
    }
}

void writeSounds(const Content& c, const std::string& dir) {
    for (auto& s : c.sounds) {
        // loadContent already ran this synthesis to bring out faults and dropped the samples, so
        // they are made again here.
        Samples samples = synthesize(s.synth, s.head.where);
        std::string path = dir + (s.stream ? "/assets/music/sound-" : "/assets/sfx/sound-") +
                           std::to_string(s.head.id) + ".ogg";
        writeText(path, encodeOgg(samples, s.head.id));
    }
}

// Gives paths relative to dir with forward slashes, the form used for manifest ids and for the
// built list. A missing folder gives an empty list.
std::vector<std::string> listFiles(const std::string& dir) {
    std::vector<std::string> out;
    if (!fs::is_directory(dir)) return out;
    for (auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) out.push_back(e.path().lexically_relative(dir).generic_string());
    // Directory iteration has no fixed order; sorting makes the manifest and the built list come
    // out the same for the same set of files.
    std::sort(out.begin(), out.end());
    return out;
}

// The asset library's manifest: every file of the game directory but the manifest itself, the
// assets of the preload list marked (IMG_BASE standing for every scale the game provides).
void writeManifest(const Content& c, const std::string& dir) {
    std::set<std::string> preload;
    for (auto& p : c.preload) {
        // An entry without the placeholder passes through the loop below unchanged as well; the
        // set absorbs the repeats.
        if (p.find("IMG_BASE") == std::string::npos) preload.insert(p);
        for (auto& scale : assetScales(c)) {
            std::string id = p;
            // Replaces each occurrence, 8 being the length of IMG_BASE. With scales 1x and 2x,
            // "assets/graphics/IMG_BASE/font-3.png" marks the file in both folders. The loop ends
            // because a scale name does not itself contain the placeholder.
            for (size_t at; (at = id.find("IMG_BASE")) != std::string::npos;) id.replace(at, 8, scale);
            preload.insert(id);
        }
    }
    platform::assets::AssetManifest m;
    m.name = "default";
    for (auto& id : listFiles(dir)) {
        if (id == "manifest/default.json" || id == kBuiltList) continue;
        platform::assets::AssetEntry e;
        e.id = id;
        e.type = platform::assets::guessAssetType(id);
        e.size = static_cast<std::int64_t>(fs::file_size(dir + "/" + id));
        // A preload entry that matches no file adds nothing to the manifest, since entries come
        // from the files found.
        e.preload = preload.count(id) > 0;
        m.assets.push_back(std::move(e));
    }
    writeText(dir + "/manifest/default.json", m.toJson() + "\n");
}

bool isPreviousBuild(const fs::path& dir) {
    return fs::is_directory(dir) && fs::is_regular_file(dir / kBuiltList);
}

// Where the build may write: nothing there yet, an empty folder, or a game directory an earlier
// build made (it holds the mark). Anything else is the user's, and a folder that holds the
// sources would be swapped away with them.
void checkOutput(const fs::path& contentDir, const fs::path& gameDir) {
    std::error_code ec;
    // Both paths are resolved through symbolic links first, so a link cannot hide that one folder
    // contains the other. The weak form also accepts an output that does not exist yet.
    fs::path content = fs::weakly_canonical(contentDir, ec);
    fs::path game = fs::weakly_canonical(gameDir, ec);
    // Compares whole path components, not characters: /a/game holds /a/game/content, but not
    // /a/game-content. When game runs out first, it is a parent of the content folder, or the same
    // folder if content ran out too.
    auto [g, c] = std::mismatch(game.begin(), game.end(), content.begin(), content.end());
    if (g == game.end())
        throw std::runtime_error(gameDir.string() + ": the output folder " +
                                 (c == content.end() ? "is" : "holds") + " the content folder " +
                                 contentDir.string() + "; give a game directory outside it (e.g. build/game)");
    // The link itself is examined, so a dangling link counts as something there and is refused
    // further down instead of passing for a free name.
    fs::file_status st = fs::symlink_status(gameDir);
    if (!fs::exists(st)) return;
    if (fs::is_directory(gameDir) && fs::is_empty(gameDir)) return;
    if (!isPreviousBuild(gameDir))
        throw std::runtime_error(gameDir.string() + ": exists and is not a game directory made by gamedata (no " +
                                 kBuiltList + " in it); move it away or name another output");
}

// Files a user or a tool made in the old game directory (the map editor saves there) are not the
// build's to delete: everything the previous build did not write is copied into the new
// directory before the old one goes. A FIFO or a device there, or a file of the user's where
// this build writes one, stops the build instead.
void keepUserFiles(const std::string& oldDir, const std::string& newDir) {
    // With no earlier build there, checkOutput has let through only a missing or empty folder, so
    // there is nothing to carry over.
    if (!isPreviousBuild(oldDir)) return;
    std::set<std::string> built;
    std::istringstream list(readText(oldDir + "/" + kBuiltList));
    for (std::string line; std::getline(list, line);) built.insert(line);
    // The iterator does not descend into linked folders; such a link is copied below as a link.
    for (auto& e : fs::recursive_directory_iterator(oldDir)) {
        std::string id = e.path().lexically_relative(oldDir).generic_string();
        fs::path to = fs::path(newDir) / id;
        fs::file_status st = e.symlink_status();
        if (fs::is_directory(st)) {
            // Folders are recreated even when empty. One that the new build has already made is
            // left as it is.
            fs::create_directories(to);
            continue;
        }
        // Goes by name alone: a listed file is not carried over, even if it was edited since. This
        // is also how files of resources removed from the content disappear.
        if (built.count(id) || id == kBuiltList) continue;
        // Testing the link status makes a dangling link in the new directory count as a taken name
        // too.
        if (fs::exists(fs::symlink_status(to)))
            throw std::runtime_error(e.path().string() + ": the previous build did not write it and this one writes a file "
                                     "of that name; move it away and build again");
        fs::create_directories(to.parent_path());
        if (fs::is_symlink(st)) fs::copy_symlink(e.path(), to);
        else if (fs::is_regular_file(st)) fs::copy_file(e.path(), to);
        else
            throw std::runtime_error(e.path().string() + ": neither a file nor a folder (a FIFO, socket or device); "
                                     "the build keeps only files in the game directory, move it out");
    }
}

// A fresh folder beside `target`, never one of the user's.
std::string freshSibling(const fs::path& target, const std::string& suffix) {
    // Target /out/game with suffix .building gives /out/.game.building-XXXXXX, and mkdtemp
    // overwrites the X's in place with a unique ending. Staying in the same parent folder lets
    // swapIn move the result by renaming, which does not work across file systems.
    std::string pattern = (target.parent_path() / ("." + target.filename().string() + suffix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder beside " + target.string());
    // mkdtemp makes it private; the game directory gets the modes a plain mkdir would give.
    mode_t mask = umask(0);
    // The mask can only be read by setting it, hence the second call to put it back. It belongs to
    // the whole process, so a file another thread created between the two calls would get the
    // wrong modes.
    umask(mask);
    // A mask of 022 gives 0777 & ~022 = 0755.
    fs::permissions(pattern, static_cast<fs::perms>(0777 & ~mask));
    return pattern;
}

void swapIn(const std::string& tmp, const fs::path& gameDir) {
    // The first build has nothing to exchange with, so a plain rename is enough.
    if (!fs::exists(fs::symlink_status(gameDir))) {
        fs::rename(tmp, gameDir);
        return;
    }
    if (renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, gameDir.c_str(), RENAME_EXCHANGE) == 0) {
        // After the exchange tmp names the old game directory, so this deletes the previous build
        // and not the new one.
        fs::remove_all(tmp);
        return;
    }
    // File systems without the exchange: the two renames leave a moment without GAME_DIR, never a
    // half-written one.
    std::string old = freshSibling(gameDir, ".old");
    // Only the unique name is wanted; the empty folder that reserved it makes way for the old game
    // directory.
    fs::remove(old);
    fs::rename(gameDir, old);
    fs::rename(tmp, gameDir);
    // The old directory goes only after the new one stands in its place.
    fs::remove_all(old);
}

// The engine refuses to decode images beyond its limits, so the build never makes one.
void checkImageSize(long long width, long long height, const Where& at, const std::string& key, const std::string& what) {
    if (platform::display::PngCodec::fits(width, height)) return;
    // The failing key is joined to the object's own key: "hero" and "frameSize" give
    // "hero.frameSize", and an empty object key gives "frameSize" alone.
    fail(Where{at.file, at.line, at.key.empty() ? key : at.key + "." + key},
         what + " would be " + std::to_string(width) + " x " + std::to_string(height) +
             " pixels at the largest scale; an image is 1 to " + std::to_string(platform::display::PngCodec::MAX_SIDE) +
             " pixels a side and at most " + std::to_string(platform::display::PngCodec::MAX_PIXELS) + " pixels, "
         "make it smaller or drop the larger scales");
}

// Checked at the largest scale, which gives every image its largest size.
void checkImageSizes(const Content& c) {
    // Starts at 1, so sizes are checked at no less than the source size even if the configured
    // factors are all smaller.
    double s = 1;
    for (auto& scale : assetScales(c)) s = std::max(s, scaleFactor(scale));
    // Rounds as scaled does but in 64 bits, so a huge size in the sources reaches the limit check
    // as it is instead of overflowing an int.
    auto px = [s](long long v) { return static_cast<long long>(std::llround(static_cast<double>(v) * s)); };
    for (auto& sp : c.sprites)
        for (auto& a : sp.animations)
            checkImageSize(px(a.frameWidth) * a.across, px(a.frameHeight) * a.down, a.where, "frameSize",
                           "the sheet of animation \"" + a.name + "\"");
    for (auto& t : c.tilesets) {
        checkImageSize(px(t.tileWidth) * t.across, px(t.tileHeight) * t.down, t.head.where, "tileSize", "the tileset image");
        for (auto& tile : t.tiles) {
            if (tile.draw.empty()) continue;
            // Repeats the block and frame arithmetic of writeTilesets; a change to the strip
            // layout there has to be made here too.
            long long across = 1, down = 1;
            for (auto& f : c.game.autotileFormats)
                if (f.id == tile.autotileId) across = f.across, down = f.down;
            long long frames = std::max<long long>(1, static_cast<long long>(tile.durations.size()));
            checkImageSize(px(t.tileWidth) * across * frames, px(t.tileHeight) * down, tile.where, "draw",
                           "the image of tile " + std::to_string(tile.id));
        }
    }
    for (auto& b : c.backgrounds) checkImageSize(px(b.width), px(b.height), b.head.where, "size", "the background image");
}

}  // namespace

Content loadContent(const std::string& contentDir) {
    Content c = readSources(contentDir);
    resolve(c);
    // These checks take the content as the resolver left it, with references turned into ids, so
    // they cannot move above resolve.
    checkFlow(c);
    checkHud(c);
    checkDevices(c);
    checkRooms(c);  // --- rooms ---
    checkTriggers(c);  // --- triggers ---
    checkEnemies(c);  // --- enemies ---
    // After the resolver: the isometric assets name the game's actor types and free files.
    readIsoSources(contentDir, c);
    checkHudChests(c);  // --- hud41 ---
    // Last: interface libraries name fonts and may not take a name the others write.
    readUiSources(contentDir, c);
    // Drawing, image-size and synth faults surface now, before anything is written.
    checkImageSizes(c);
    for (auto& s : c.sprites) for (auto& a : s.animations) checkDraw(a.draw);
    for (auto& t : c.tilesets) {
        checkDraw(t.draw);
        for (auto& tile : t.tiles) checkDraw(tile.draw);
    }
    for (auto& b : c.backgrounds) for (auto& f : b.frames) checkDraw(f.draw);
    for (auto& f : c.files) checkDraw(f.draw);
    // Run only for the faults it raises; the samples are discarded.
    for (auto& s : c.sounds) synthesize(s.synth, s.head.where);
    return c;
}

// Leaves out the manifest and the built list, which build adds later: the manifest must also cover
// the user's files, and these arrive only after this function returns.
void writeGame(const Content& c, const std::string& dir) {
    std::vector<std::string> scales = assetScales(c);
    writeConfig(c, dir);
    writeRecords(c, dir + "/assets/data");
    for (auto& s : c.scenes) writeText(dir + "/assets/data/scene-" + std::to_string(s.id) + ".scn", encodeScn(s));
    writeSprites(c, dir, scales);
    writeTilesets(c, dir, scales);
    writeBackgrounds(c, dir, scales);
    writeFonts(c, dir, scales);
    writeSounds(c, dir);
    writeIsoGame(c, dir);
    writeUiGame(c, dir);
    // Last, so a name the build wrote above is found taken rather than overwritten.
    writeFreeFiles(c, dir);
    // Cairo keeps caches until told; dropping them keeps leak checkers quiet.
    cairo_debug_reset_static_data();
}

void build(const std::string& contentDir, const std::string& gameDirArg) {
    fs::path gameDir = fs::absolute(gameDirArg).lexically_normal();
    // A path given as "build/game/" still ends in a separator after normalizing and so has an
    // empty file name. Dropping that makes the temporary folder a sibling of game and not a child
    // of it.
    if (gameDir.filename().empty()) gameDir = gameDir.parent_path();
    // Comes before loading, so an unusable output is reported without the work of reading and
    // checking the content.
    checkOutput(fs::absolute(contentDir), gameDir);
    Content c = loadContent(contentDir);
    // mkdtemp creates only the last folder of its path, so the parents have to exist first.
    fs::create_directories(gameDir.parent_path());
    std::string tmp = freshSibling(gameDir, ".building");
    try {
        writeGame(c, tmp);
        std::string built;
        // The list is taken before keepUserFiles runs, so the user's files stay out of it. If they
        // were listed, the next build would take them for its own and drop them.
        for (auto& id : listFiles(tmp)) built += id + "\n";
        // Added by hand because the manifest does not exist yet. Being listed, the old manifest is
        // skipped by keepUserFiles and does not clash with the new one.
        built += "manifest/default.json\n";
        keepUserFiles(gameDir.string(), tmp);
        // Follows keepUserFiles so that the files carried over get manifest entries as well.
        writeManifest(c, tmp);
        writeText(tmp + "/" + kBuiltList, built);
        swapIn(tmp, gameDir);
    } catch (...) {
        std::error_code ignored;
        // The form with an error code does not throw when the removal fails, so the fault that
        // stopped the build is the one that reaches the caller.
        fs::remove_all(tmp, ignored);
        throw;
    }
}

}  // namespace gamedata
