// The definition-asset readers' tests: a temporary game directory whose game data knows the
// engine actor types named here, fresh registries, an asset element parsed from inline XML, the
// isometric error lists, and short Ogg tones written as track files.
#pragma once

#include "../../platform_audio/Tones.h"
#include "../../scenes/BackgroundsTestSupport.h"
#include "../../support/TraceRecorder.h"

#include "com/quorbel/Data.h"
#include "com/quorbel/models/actor/ActorType.h"
#include "isometric/core/Consts.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/render/DrawStack.h"
#include "isometric/character/MobileIndexData.h"
#include "isometric/character/Player.h"
#include "isometric/assets/ResourceHandler.h"
#include "isometric/sound/VJukebox.h"
#include "platform/io/Xml.h"

#include <box2d/b2_body.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace assettest {

using com::quorbel::models::actor::ActorType;

struct AssetReaders : ::testing::Test {
    AssetReaders() {
        DrawStack::resetErrors();
        dir.writeGameData({});
        for (const char* name : {"Guard", "Bolt", "Item", "Door"}) {
            auto type = std::make_shared<ActorType>(static_cast<int>(types.size()) + 40, 0, name, 3, -1,
                                                    ActorType::BehaviorValues{}, b2BodyDef{}, 1, false, true, false);
            types.push_back(type);
            com::quorbel::Data::get().resourceMap.map[name] = type;
        }
    }

    // The asset element of the text (the document stays with the fixture).
    pugi::xml_node parse(const std::string& xml) {
        docs.push_back(platform::io::Xml::parse(xml));
        return docs.back()->document_element();
    }
    using Reader = void (*)(const std::string&, const std::string&, const pugi::xml_node&);
    void read(Reader reader, const std::string& xml, const std::string& type = "") {
        const pugi::xml_node e = parse(xml);
        reader("lib.xml", type.empty() ? e.attribute("type").value() : type, e);
    }

    // A short tone at "assets/data/" + id + ".ogg".
    void track(const std::string& id) const {
        dir.write("assets/data/" + id + ".ogg", tones::ogg(tones::sine(441, 441, 44100, {0.4f}), 1, 44100));
    }

    static std::vector<std::string> codes() { return IsoErrors::state().errorCodes; }
    static std::vector<std::string> errors() { return IsoErrors::state().errorStrings; }

    backgrounds_test::GameDir dir;
    std::vector<std::shared_ptr<ActorType>> types;
    std::vector<std::unique_ptr<pugi::xml_document>> docs;
};

}  // namespace assettest
