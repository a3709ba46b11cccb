// A game directory for the asset loader's tests: data files and tiny PNGs written under
// "assets/data/", inline asset XML handed to the dispatcher, and the isometric engine's error
// lists as "CODE: message" lines.
#pragma once

#include "../../support/GameDir.h"

#include "isometric/render/DrawStack.h"
#include "isometric/core/IsoErrors.h"
#include "isometric/assets/ResourceHandler.h"
#include "platform/display/PngCodec.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace assettest {

class GameDir : public testsupport::GameDir {
public:
    GameDir() : testsupport::GameDir("orvint-assets", false) {}

    // A file of the data folder, by its id relative to "assets/data/".
    void write(const std::string& id, const std::string& text) const { testsupport::GameDir::write("assets/data/" + id, text); }
    // A PNG of w x h pixels of the given ARGB values (row by row; repeated when fewer).
    void writePng(const std::string& id, std::vector<std::uint32_t> argb = {0xFF336699u}, int w = 1, int h = 1) const {
        while (argb.size() < std::size_t(w) * std::size_t(h)) argb.push_back(argb.back());
        testsupport::GameDir::write("assets/data/" + id, platform::display::PngCodec::encode(argb.data(), w, h));
    }
};

// "CODE: message" for every error reported so far.
inline const std::vector<std::string>& errors() { return IsoErrors::state().errorStrings; }
inline const std::vector<std::string>& codes() { return IsoErrors::state().errorCodes; }
inline void clearErrors() {
    IsoErrors::state().errorStrings.clear();
    IsoErrors::state().errorCodes.clear();
}

// Hands one inline asset element to the dispatcher, as a library file named `file` would.
inline void readAsset(const std::string& xml, const std::string& file = "lib.xml") {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(xml.c_str())) << xml;
    ResourceHandler::readAsset(file, doc.document_element());
}

}  // namespace assettest
