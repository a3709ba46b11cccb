// A fresh directory made the game directory while it lives, with the platform's image and sound
// decoders installed: the actor, scene, sound, tile and isometric asset tests write the files
// the engine reads into it. The previous game directory comes back when it ends.
#pragma once

#include "TempDir.h"

#include "com/quorbel/Engine.h"
#include "platform/assets/PlatformDecoders.h"
#include "platform/display/PngCodec.h"
#include "platform/io/Files.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class GameDir : public TempDir {
public:
    // With `oneX`, images are read at asset scale "1x" (the engine's SCALE 1), where the
    // engine's readers look for them unless a test changes it.
    explicit GameDir(std::string_view prefix = "orvint-game", bool oneX = true)
        : TempDir(prefix), previous(platform::io::Files::gameDirectory()) {
        platform::io::Files::setGameDirectory(path);
        platform::assets::installPlatformDecoders();
        if (oneX) {
            com::quorbel::Engine::state().IMG_BASE = "1x";
            com::quorbel::Engine::state().SCALE = 1;
        }
    }
    ~GameDir() { platform::io::Files::setGameDirectory(previous); }
    GameDir(const GameDir&) = delete;
    GameDir& operator=(const GameDir&) = delete;

    // A file by its id (its path inside the game directory), folders made as needed.
    void write(const std::string& id, const std::vector<std::uint8_t>& bytes) const {
        std::filesystem::create_directories((path / id).parent_path());
        platform::io::Files::writeBytes(path / id, bytes);
    }
    void write(const std::string& id, const std::string& text) const {
        write(id, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    // A PNG whose pixel (x, y) is colour(x, y), ARGB.
    void writePng(const std::string& id, int width, int height,
                  const std::function<std::uint32_t(int x, int y)>& colour) const {
        std::vector<std::uint32_t> px(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) px[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x] = colour(x, y);
        }
        write(id, platform::display::PngCodec::encode(px.data(), width, height));
    }
    void remove(const std::string& id) const { std::filesystem::remove(path / id); }

private:
    std::filesystem::path previous;
};

}  // namespace testsupport
