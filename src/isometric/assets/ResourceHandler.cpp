// The loader's shared core: registries and their look-ups and listings, the text and image
// caches, parseData, the master index and restart. The asset-file frame and the readers are in
// ResourceHandler*.cpp beside this file.
#include "isometric/assets/ResourceHandler.h"

#include "com/quorbel/models/Actor.h"
#include "isometric/resource/AssetXml.h"
#include "isometric/map/FaceData.h"
#include "isometric/world/Game.h"
#include "isometric/resource/ImageResource.h"
#include "isometric/world/Flag.h"
#include "isometric/map/MapNode.h"
#include "isometric/map/MetaActor.h"
#include "isometric/character/Mobile.h"
#include "isometric/core/DeferredReports.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/map/Palette.h"
#include "isometric/map/PlaceNode.h"
#include "isometric/character/ProjectileType.h"
#include "isometric/map/SpritePlane.h"
#include "isometric/world/Statistic.h"
#include "isometric/resource/TextResource.h"
#include "isometric/map/TilePlane.h"
#include "isometric/map/Tileset.h"
#include "isometric/actor/VActorType.h"
#include "isometric/world/VObjectData.h"
#include "isometric/resource/VSound.h"
#include "isometric/sound/VSEdit.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"
#include "platform/core/Utf8.h"
#include "platform/display/BitmapData.h"
#include "platform/io/Xml.h"
#include "platform/io/XmlError.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

using platform::core::Dynamic;

namespace {

// Holds the loaded records of the game (maps, tilesets, palettes, images, texts and others) in one
// shared State, finds them by name, file name or id through an index beside each list, and turns
// file text into XML documents. Text runs from readTextData's cache through parseText, which
// strips it, checks its UTF-8, parses it and looks for repeated attributes; readIndex builds on
// that path. checkAssetText sends given text down the same checks without touching the cache.
// restart forgets the records but keeps a scene build in progress. The last block publishes the
// State fields and the operations by name, which relies on the State object never moving.
constexpr auto byName = [](const auto& record) -> const std::string& { return record.name; };
// The key of images and texts, which are told apart by file name. Like byName it names its return
// type as a reference; plain auto would copy the string on each call.
constexpr auto byFileName = [](const auto& record) -> const std::string& { return record.fileName; };

// `field` is a pointer to a data member, so one template serves every listing that copies a single
// string per record, such as Palette's name and its description.
template <class T, class Field>
std::vector<std::string> listOf(const std::vector<std::shared_ptr<T>>& list, Field field) {
    std::vector<std::string> out;
    out.reserve(list.size());
    for (const auto& r : list) {
        // A null entry is left out, so the result can be shorter than the registry and a position
        // in it is no position in the registry.
        if (r) out.push_back(r.get()->*field);
    }
    return out;
}

}  // namespace

// Built on the first call, so code that runs during static initialisation can use it too. Its
// address stays the same for the whole run, and the field pointers registered at the end of the
// file depend on that.
ResourceHandler::State& ResourceHandler::state() {
    static State s;
    return s;
}

// Assigns a fresh State into the existing object instead of making another, so registered pointers
// stay valid. Unlike restart it keeps no scene-building fields, and it does not touch the NPC
// registry, the map specials or the sound editor's exports.
void ResourceHandler::resetStatics() { state() = State{}; }

// ---- look-ups ----

std::shared_ptr<MetaActor> ResourceHandler::getMetaActor(const std::string& name) {
    // The look-ups by name share this shape: the index gets its list and key function on each
    // call. Records are appended straight to the list without telling the index, as readTextData
    // does with textResources, so list and index must be passed as a matching pair.
    auto& s = state();
    return s.metaActorIndex.find(s.metaActors, name, byName);
}

std::shared_ptr<MapNode> ResourceHandler::getMapData(const std::string& name) {
    auto& s = state();
    return s.mapIndex.find(s.maps, name, byName);
}

std::shared_ptr<Tileset> ResourceHandler::getTileset(const std::string& name) {
    auto& s = state();
    return s.tilesetIndex.find(s.tilesets, name, byName);
}

std::shared_ptr<VObjectData> ResourceHandler::getObject(const std::string& name) {
    auto& s = state();
    return s.objectIndex.find(s.objects, name, byName);
}

std::shared_ptr<TilePlane> ResourceHandler::getTilePlane(const std::string& name) {
    auto& s = state();
    return s.tileplaneIndex.find(s.tileplanes, name, byName);
}

std::shared_ptr<Palette> ResourceHandler::getPalette(const std::string& name) {
    auto& s = state();
    return s.paletteIndex.find(s.palettelibs, name, byName);
}

std::shared_ptr<Game> ResourceHandler::getGame(const std::string& name) {
    auto& s = state();
    return s.gameIndex.find(s.games, name, byName);
}

std::shared_ptr<FaceData> ResourceHandler::getNormalByName(const std::string& name) {
    auto& s = state();
    return s.faceDataIndex.find(s.faceDatas, name, byName);
}

// Shares the faceDatas list with getNormalByName but has an index of its own, since the key here
// is the number and not the name.
std::shared_ptr<FaceData> ResourceHandler::getNormalByID(std::int32_t id) {
    auto& s = state();
    return s.faceDataIdIndex.find(s.faceDatas, id, [](const FaceData& f) { return f.id; });
}

std::shared_ptr<SpritePlane> ResourceHandler::getSpritePlaneByName(const std::string& name) {
    auto& s = state();
    return s.spritePlaneIndex.find(s.spritePlanes, name, byName);
}

std::shared_ptr<VActorType> ResourceHandler::getVActorTypeByName(const std::string& name) {
    auto& s = state();
    return s.vActorTypeIndex.find(s.vActorTypes, name, byName);
}

std::shared_ptr<ImageResource> ResourceHandler::getImageResource(const std::string& fileName) {
    auto& s = state();
    // An empty name stands for "no image" and gives one shared blank resource, made on first use,
    // instead of a look-up.
    if (fileName.empty()) {
        if (!s.nullImage) {
            s.nullImage = std::make_shared<ImageResource>();
            // The blank joins the registry as an ordinary record, so listImages includes it. Field
            // and list entry are set together; a reset that cleared one and kept the other would
            // leave a second blank in the list or one that is no longer listed.
            s.imageResources.push_back(s.nullImage);
        }
        return s.nullImage;
    }
    // Looks only among the images already registered and loads nothing; readImageData is the call
    // that loads.
    return s.imageIndex.find(s.imageResources, fileName, byFileName);
}

// ---- listings ----

std::vector<std::string> ResourceHandler::listNPCs() {
    // The NPC kinds live in MobileIndexData and not in State, which is why restart has to clear
    // them separately.
    return listOf(MobileIndexData::state().registry, &MobileIndexData::name);
}
std::vector<std::string> ResourceHandler::listVActorTypes() { return listOf(state().vActorTypes, &VActorType::name); }
std::vector<std::string> ResourceHandler::listSpritePlanes() {
    return listOf(state().spritePlanes, &SpritePlane::name);
}
std::vector<std::string> ResourceHandler::listPalettes() { return listOf(state().palettelibs, &Palette::name); }
std::vector<std::string> ResourceHandler::listPaletteDescriptions() {
    // Goes through the same list as listPalettes and skips the same null entries, so description i
    // belongs to name i as long as no palette is added or removed between the two calls.
    return listOf(state().palettelibs, &Palette::description);
}
std::vector<std::string> ResourceHandler::listImages() {
    return listOf(state().imageResources, &ImageResource::fileName);
}
std::vector<std::string> ResourceHandler::listObjects() { return listOf(state().objects, &VObjectData::name); }
std::vector<std::string> ResourceHandler::listGames() { return listOf(state().games, &Game::name); }
std::vector<std::string> ResourceHandler::listMaps() { return listOf(state().maps, &MapNode::name); }
std::vector<std::string> ResourceHandler::listMetaActors() { return listOf(state().metaActors, &MetaActor::name); }
std::vector<std::string> ResourceHandler::listTilesets() { return listOf(state().tilesets, &Tileset::name); }
std::vector<std::string> ResourceHandler::listTilePlanes() { return listOf(state().tileplanes, &TilePlane::name); }
std::vector<std::string> ResourceHandler::listTexts() { return listOf(state().textResources, &TextResource::fileName); }

// Gives one line per normal in the form id: [name] = (x,y,z). The components go through
// numberToString because std::to_string would pad a fraction to six decimals, 0.5 becoming
// 0.500000.
std::vector<std::string> ResourceHandler::listNormals() {
    using platform::core::numberToString;
    std::vector<std::string> out;
    for (const auto& f : state().faceDatas) {
        if (!f) continue;
        out.push_back(std::to_string(f->id) + ": [" + f->name + "] = (" + numberToString(f->normalX) + "," +
                      numberToString(f->normalY) + "," + numberToString(f->normalZ) + ")");
    }
    return out;
}

// ---- file caches and parsing ----

std::string ResourceHandler::readTextData(const std::string& fileName) {
    auto& s = state();
    // The test is on the record and not on its text, so a file cached with empty text is a hit as
    // well.
    if (auto cached = s.textIndex.find(s.textResources, fileName, byFileName)) return cached->text;
    // Cached whatever the outcome: a file that gave no text is not read or reported again.
    auto r = std::make_shared<TextResource>(fileName);
    s.textResources.push_back(r);
    return r->text;
}

// True once readTextData has been asked for the file, even when that gave no text, because the
// record is cached either way. It tells that a read was tried, not that content exists, and it
// reads nothing itself.
bool ResourceHandler::isTextData(const std::string& fileName) {
    auto& s = state();
    return s.textIndex.find(s.textResources, fileName, byFileName) != nullptr;
}

std::shared_ptr<platform::display::BitmapData> ResourceHandler::readImageData(const std::string& fileName) {
    // The record decides, not its image: a cached record is returned from whatever its image
    // holds. An empty name ends here too, with the shared blank, so it never reaches the loading
    // below.
    if (auto r = getImageResource(fileName)) return r->image;
    // Cached whatever the outcome, so a missing file reports RH05 once.
    auto r = std::make_shared<ImageResource>(fileName);
    state().imageResources.push_back(r);
    return r->image;
}

namespace {

// The text the parser sees has lost its line breaks and tabs; the place of every line break in
// that text gives a fault's offset back as the line of the file.
struct StrippedText {
    std::string text;
    // One entry per '\n': the length of the stripped text at that point, which is the offset of
    // the next character kept. The entries never decrease, as the binary search in lineAt
    // requires; blank lines give equal entries.
    std::vector<std::size_t> breaks;

    // For "ab\ncd\n\nef" the text becomes "abcdef" and the breaks 2, 4, 4.
    explicit StrippedText(const std::string& original) {
        text.reserve(original.size());
        for (const char c : original) {
            // Only '\n' counts as a line. A '\r' is dropped without an entry, so a "\r\n" pair is
            // one break and not two.
            if (c == '\n') breaks.push_back(text.size());
            if (c != '\n' && c != '\r' && c != '\t') text.push_back(c);
        }
    }
    std::size_t lineAt(std::size_t offset) const {
        return 1 + std::size_t(std::upper_bound(breaks.begin(), breaks.end(), offset) - breaks.begin());
    }
};

// The offset of the first byte that is no UTF-8, if any.
std::optional<std::size_t> firstBadUtf8(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        // ASCII bytes are stepped over without a decode. The cast matters where char is signed: a
        // byte from 0x80 up would be negative there and pass for ASCII.
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
        } else if (!platform::core::Utf8::decodeAt(text, at)) {
            // Relies on decodeAt moving `at` past a good sequence and leaving it in place on a bad
            // one; the first keeps the loop going, the second makes this the offset of the fault.
            return at;
        }
    }
    return std::nullopt;
}

// The first element, in document order, that names an attribute twice: pugixml keeps both.
std::optional<std::pair<pugi::xml_node, std::string>> firstDuplicatedAttribute(const pugi::xml_node& root) {
    // Views into the document's own strings, valid only while the document lives. The name handed
    // back is copied into a std::string.
    std::vector<std::string_view> names;
    // An explicit stack takes the place of recursion, so deeply nested elements do not use up the
    // call stack. An empty root has no attributes or children and ends the walk with nothing
    // found.
    std::vector<pugi::xml_node> pending{root};
    while (!pending.empty()) {
        const pugi::xml_node e = pending.back();
        pending.pop_back();
        names.clear();
        for (const pugi::xml_attribute a : e.attributes()) names.emplace_back(a.name());
        if (names.size() > 1) {
            // Sorting brings equal names together, so comparing neighbours is enough. When several
            // names repeat, the first in sort order is reported: b, a, b, a becomes a, a, b, b and
            // gives "a".
            std::vector<std::string_view> sorted = names;
            std::sort(sorted.begin(), sorted.end());
            if (auto d = std::adjacent_find(sorted.begin(), sorted.end()); d != sorted.end()) {
                return std::pair{e, std::string(*d)};
            }
        }
        // Children pushed last first, so that the walk meets them in document order.
        std::vector<pugi::xml_node> children;
        for (pugi::xml_node c = e.first_child(); c; c = c.next_sibling()) {
            if (c.type() == pugi::node_element) children.push_back(c);
        }
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return std::nullopt;
}

}  // namespace

// A second call for the same file takes its text from the cache but parses again, so each caller
// owns a separate document and a faulty file is reported on each call. Nodes taken from the
// document must not outlive it.
std::unique_ptr<pugi::xml_document> ResourceHandler::parseData(const std::string& fileName) {
    return parseText(fileName, readTextData(fileName));
}

// Each refusal files one report, RH01 for no content or RH0E for bad XML, and returns null, so
// callers need not report again. `fileName` appears in the messages and is passed to the parser;
// the file itself is not opened here.
std::unique_ptr<pugi::xml_document> ResourceHandler::parseText(const std::string& fileName, const std::string& text) {
    const StrippedText stripped(text);
    // Tested after stripping, so text made only of line breaks and tabs counts as no content,
    // while text of spaces goes on to the parser.
    if (stripped.text.empty()) {
        IsoErrors::report("RH01", "No content for file \"" + fileName + "\".");
        return nullptr;
    }
    // `offset` must be a position in stripped.text and not in the original, since lineAt knows
    // only the stripped offsets.
    const auto refuse = [&](const std::string& why, std::size_t offset) {
        IsoErrors::report("RH0E", "In file \"" + fileName + "\", not well-formed XML: " + why + " at line " +
                                      std::to_string(stripped.lineAt(offset)) + ".");
    };
    // Checked ahead of the parser so that the fault is reported at the very bytes that cause it.
    if (const auto bad = firstBadUtf8(stripped.text)) {
        refuse("bytes that are not UTF-8", *bad);
        return nullptr;
    }
    std::unique_ptr<pugi::xml_document> doc;
    try {
        doc = platform::io::Xml::parse(stripped.text, fileName);
    } catch (const platform::io::XmlError& e) {
        refuse(e.description, std::size_t(std::max<std::ptrdiff_t>(e.offset, 0)));
        return nullptr;
    }
    // Runs only on a document that parsed, since it walks the finished tree. pugixml's
    // offset_debug gives -1 when it has no position, hence the same floor of 0 as above.
    if (const auto twice = firstDuplicatedAttribute(doc->document_element())) {
        refuse("<" + std::string(twice->first.name()) + "> has the attribute \"" + twice->second + "\" twice",
               std::size_t(std::max<std::ptrdiff_t>(twice->first.offset_debug(), 0)));
        return nullptr;
    }
    return doc;
}

// Returns nothing when the text raises no report, otherwise the first report as code and message
// without its final full stop, for example: RH01: No content for file "a.xml". The text is not put
// in the cache, so a later readTextData is unaffected.
std::optional<std::string> ResourceHandler::checkAssetText(const std::string& fileName, const std::string& text) {
    // The reports of the check are kept here, not traced nor logged: the file is not read yet.
    DeferredReports kept;
    {
        // Lives only to the end of this block, so collecting is over before `kept` is read below.
        // `kept` is declared outside because it has to outlast this object.
        const DeferredReports::Open open(kept);
        // Line numbers in reports count '\n' alone, so the line ends are made uniform before
        // parsing.
        if (auto doc = parseText(fileName, TextResource::uniformLineEnds(text))) {
            const pugi::xml_node root = doc->document_element();
            const std::string_view rootName = root.name();
            std::vector<pugi::xml_node> assets;
            // A file may hold a single asset as its root or a library of them. With any other root
            // the list stays empty and this check adds no fault.
            if (rootName == "asset") assets.push_back(root);
            if (rootName == "library") {
                for (pugi::xml_node child : root.children("asset")) assets.push_back(child);
            }
            for (const pugi::xml_node& asset : assets) {
                // The mere presence of "cancel" skips an asset, whatever its value. A missing type
                // reads as an empty string in pugixml and so is not "map" either.
                if (asset.attribute("cancel") || std::string_view(asset.attribute("type").value()) != "map") continue;
                // Only the first report is handed back, so maps after a failed one need no look.
                if (!checkMapFrame(fileName, asset)) break;
            }
        }
    }
    // The reports decide, not the result of checkMapFrame: anything reported during the check
    // counts as a fault, even when parsing went on.
    if (kept.reports.empty()) return std::nullopt;
    std::string fault = kept.reports.front().first + ": " + kept.reports.front().second;
    if (fault.ends_with('.')) fault.pop_back();
    return fault;
}

// Gives the library file names in document order. A file that cannot be parsed or has no type
// gives an empty list, the same as an index without libraries; only the reports tell them apart.
std::vector<std::string> ResourceHandler::readIndex(const std::string& fileName) {
    std::vector<std::string> result;
    auto doc = parseData(fileName);
    // parseText has already reported the reason.
    if (!doc) return result;
    pugi::xml_node root = doc->document_element();
    // Only the presence of the attribute is required; its value is not looked at.
    if (!root.attribute("type")) {
        IsoErrors::report("RH00", "No type declaration for index \"" + fileName + "\".");
        return result;
    }
    for (pugi::xml_node child : root.children()) {
        // Comments and stray text between the elements are passed over without a report.
        if (child.type() != pugi::node_element) continue;
        // A wrong element costs only itself: it is reported and the entries after it are still
        // read.
        if (std::string_view(child.name()) != "library") {
            IsoErrors::report("RH0A", "In file \"" + fileName + "\", there is no such element as \"" +
                                                     child.name() + "\".");
            continue;
        }
        if (auto name = AssetXml::innerText(child)) {
            result.push_back(std::move(*name));
        } else {
            TRACE_CLASS("ResourceHandler", "readIndex: \"" + fileName + "\" lists a library without a file name; skipped.");
        }
    }
    return result;
}

// Works on State and on three stores outside it: the NPC registry, the map specials and the sound
// editor's exports. The members to keep are listed one by one, so a new State field that must
// survive a restart has to be added to that list.
void ResourceHandler::restart() {
    // Records handed out stay valid for their holders; they are only no longer found. The
    // scene-building state survives: a restart does not stop a build in progress.
    platform::core::resetKeeping(state(), &State::mData, &State::cPlacements, &State::cIndex, &State::sIndex,
                                 &State::dIndex, &State::chunksToLoad, &State::chunksLoaded);
    // The NPC kinds and the specials of forgotten maps go too: read again, every kind would be
    // refused as a duplicate and game start would use specials of maps no longer loaded.
    MobileIndexData::state().registry.clear();
    // Reached by name through the class registry, so this step is skipped when no such class or
    // static is registered.
    if (const auto* specials = platform::core::ClassRegistry::find("MapSpecial");
        specials && specials->hasStatic("allSpecials")) {
        specials->setStatic("allSpecials", Dynamic::array());
    }
    // The libraries are read again from their files: what the sound editor's edits are measured
    // against is what those files say now.
    VSEdit::state().exported.clear();
}

// ---- item cards ----

Dynamic ResourceHandler::objectDataAsList(const std::string& name) {
    // An unknown name gives null without a trace, because the null record is caught here before
    // objectDataAsList2 would report it.
    auto data = getObject(name);
    return data ? objectDataAsList2(data) : Dynamic();
}

// Builds a list of twelve values whose meaning lies in their position alone: the name at 0, the
// statistics at 8, the display name at 9. Adding or removing a value in the middle shifts every
// later one for whoever reads the card.
Dynamic ResourceHandler::objectDataAsList2(const std::shared_ptr<VObjectData>& data) {
    if (!data) {
        TRACE_CLASS("ResourceHandler", "objectDataAsList2: no object definition given; nothing to list.");
        return Dynamic();
    }
    platform::core::DynamicArray stats;
    for (const auto& st : data->statistics) {
        // Each statistic is a list of three: name, value, hidden. Null entries are dropped, so the
        // card may hold fewer statistics than the record.
        if (st) stats.push_back(Dynamic::array({Dynamic(st->name), st->value, Dynamic(st->hidden)}));
    }
    const auto& icon = data->icon;
    // Without an icon, positions 1 and 2 are filled with null instead of being left out, which
    // keeps the description at position 4.
    return Dynamic::array({Dynamic(data->name), icon ? Dynamic(icon->name) : Dynamic(),
                           icon ? Dynamic(icon->template_) : Dynamic(), Dynamic(1),
                           Dynamic(data->description), Dynamic(data->actions), Dynamic(data->typename_),
                           Dynamic(false), Dynamic::array(std::move(stats)), Dynamic(data->displayName), Dynamic(),
                           Dynamic(false)});
}

ORVINT_STATIC_STATE(ResourceHandler, "ResourceHandler");

// "sounds", "projectileTypes", getSound and getProjectileTypeByName join this block with the
// includes of their record types.
ORVINT_REGISTER_STATICS(ResourceHandler, "ResourceHandler") {
    // The addresses of these fields are registered, not their values. They stay good because
    // state() returns the same object on each call and resetStatics assigns into it.
    auto& s = ResourceHandler::state();
    c.staticField("metaActors", &s.metaActors)
        .staticField("imageResources", &s.imageResources)
        .staticField("textResources", &s.textResources)
        .staticField("maps", &s.maps)
        .staticField("tilesets", &s.tilesets)
        .staticField("objects", &s.objects)
        .staticField("tileplanes", &s.tileplanes)
        .staticField("palettelibs", &s.palettelibs)
        .staticField("games", &s.games)
        .staticField("faceDatas", &s.faceDatas)
        .staticField("spritePlanes", &s.spritePlanes)
        .staticField("vActorTypes", &s.vActorTypes)
        .staticField("pntilesets", &s.pntilesets)
        .staticField("latestAssets", &s.latestAssets)
        .staticField("nullImage", &s.nullImage)
        .staticField("mapsToProcess", &s.mapsToProcess)
        .staticField("mapCount", &s.mapCount)
        .staticField("mData", &s.mData)
        .staticField("cPlacements", &s.cPlacements)
        .staticField("cIndex", &s.cIndex)
        .staticField("sIndex", &s.sIndex)
        .staticField("dIndex", &s.dIndex)
        .staticField("chunksToLoad", &s.chunksToLoad)
        .staticField("chunksLoaded", &s.chunksLoaded)
        .staticMethod("getMetaActor", &ResourceHandler::getMetaActor)
        .staticMethod("getMapData", &ResourceHandler::getMapData)
        .staticMethod("getTileset", &ResourceHandler::getTileset)
        .staticMethod("getObject", &ResourceHandler::getObject)
        .staticMethod("getTilePlane", &ResourceHandler::getTilePlane)
        .staticMethod("getPalette", &ResourceHandler::getPalette)
        .staticMethod("getGame", &ResourceHandler::getGame)
        .staticMethod("getNormalByName", &ResourceHandler::getNormalByName)
        .rawStaticMethod("getNormalByID",
                         [](platform::core::DynamicArray& args) -> Dynamic {
                             // By name an id may be anything: null and NaN match no normal.
                             const Dynamic id = args.empty() ? Dynamic() : args[0];
                             // A missing argument has become null above, so it ends here too. The
                             // test has to come before the conversion, as NaN has no integer value
                             // to convert to.
                             if (id.isNull() || std::isnan(id.asNumber())) return Dynamic();
                             // The number is cut to a whole one first, so 2.7 asks for the normal
                             // with id 2.
                             return platform::core::toDynamic(
                                 ResourceHandler::getNormalByID(platform::core::truncTo<std::int32_t>(id.asNumber())));
                         })
        .staticMethod("getSpritePlaneByName", &ResourceHandler::getSpritePlaneByName)
        .staticMethod("getVActorTypeByName", &ResourceHandler::getVActorTypeByName)
        .staticMethod("getImageResource", &ResourceHandler::getImageResource)
        .staticMethod("listNPCs", &ResourceHandler::listNPCs)
        .staticMethod("listVActorTypes", &ResourceHandler::listVActorTypes)
        .staticMethod("listProjectileTypes", &ResourceHandler::listProjectileTypes)
        .staticMethod("listSpritePlanes", &ResourceHandler::listSpritePlanes)
        .staticMethod("listPalettes", &ResourceHandler::listPalettes)
        .staticMethod("listPaletteDescriptions", &ResourceHandler::listPaletteDescriptions)
        .staticMethod("listNormals", &ResourceHandler::listNormals)
        .staticMethod("listImages", &ResourceHandler::listImages)
        .staticMethod("listObjects", &ResourceHandler::listObjects)
        .staticMethod("listGames", &ResourceHandler::listGames)
        .staticMethod("listMaps", &ResourceHandler::listMaps)
        .staticMethod("listMetaActors", &ResourceHandler::listMetaActors)
        .staticMethod("listTilesets", &ResourceHandler::listTilesets)
        .staticMethod("listTilePlanes", &ResourceHandler::listTilePlanes)
        .staticMethod("listTexts", &ResourceHandler::listTexts)
        .staticMethod("listSounds", &ResourceHandler::listSounds)
        .staticMethod("readTextData", &ResourceHandler::readTextData)
        .staticMethod("isTextData", &ResourceHandler::isTextData)
        .staticMethod("readImageData", &ResourceHandler::readImageData)
        .staticMethod("readIndex", &ResourceHandler::readIndex)
        .staticMethod("readAssets", &ResourceHandler::readAssets)
        .staticMethod("restart", &ResourceHandler::restart)
        .staticMethod("objectDataAsList", &ResourceHandler::objectDataAsList)
        .staticMethod("objectDataAsList2", &ResourceHandler::objectDataAsList2)
        // ---- definition assets ----
        .staticField("sounds", &s.sounds)
        .staticField("projectileTypes", &s.projectileTypes)
        .staticMethod("getSound", &ResourceHandler::getSound)
        .staticMethod("getProjectileTypeByName", &ResourceHandler::getProjectileTypeByName);
    // ---- scene building, map processing, chunked loading ----
    c.staticMethod("loadSceneFromMeta", &ResourceHandler::loadSceneFromMeta)
        .staticMethod("loadSceneFromMeta1", &ResourceHandler::loadSceneFromMeta1)
        .staticMethod("loadSceneFromMeta2", &ResourceHandler::loadSceneFromMeta2)
        .staticMethod("loadSceneFromMeta2B", &ResourceHandler::loadSceneFromMeta2B)
        .staticMethod("loadSceneFromMeta3", &ResourceHandler::loadSceneFromMeta3)
        .staticMethod("loadSceneFromMeta4", &ResourceHandler::loadSceneFromMeta4)
        .staticMethod("createActorFromMeta", &ResourceHandler::createActorFromMeta)
        .staticMethod("startMapProcessing", &ResourceHandler::startMapProcessing)
        .staticMethod("processNextMap", &ResourceHandler::processNextMap)
        .staticMethod("startLoadingSequence", &ResourceHandler::startLoadingSequence)
        .staticMethod("loadNextChunk", &ResourceHandler::loadNextChunk)
        .staticMethod("finishMapLoading", &ResourceHandler::finishMapLoading);
    // ---- map flags as string lists ----
    c.staticMethod("exportFlagsToArray", &ResourceHandler::exportFlagsToArray)
        .staticMethod("newFlagFromStringArray", &ResourceHandler::newFlagFromStringArray);
}
