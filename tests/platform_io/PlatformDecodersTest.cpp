/*
 * Sends a real PNG and a real Ogg file through asset loading: both are encoded to disk, looked up
 * by path with the platform decoders installed, and compared with their source. The same PNG bytes
 * then replace an asset, which completes in a callback. Decoders and replacements are shared by
 * the whole process, so the test ends by clearing both.
 */
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Decoders.h"
#include "platform/assets/PlatformDecoders.h"

#include "platform/audio/OggEncoder.h"
#include "platform/audio/Sound.h"
#include "platform/display/BitmapData.h"
#include "platform/io/Files.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(PlatformDecoders, RealImagesAndSoundsThroughTheLibrary) {
    testsupport::TempDir dir;
    display::BitmapData src(3, 2, true, 0x80FF0000);
    // One opaque green pixel in a half-transparent red fill shows lost alpha, swapped channels or
    // mixed-up coordinates.
    src.setPixel32(1, 1, 0xFF00FF00);
    io::Files::createDirectories(dir.path / "assets/graphics/1x");
    auto png = src.encodePng();
    io::Files::writeBytes(dir.path / "assets/graphics/1x/sprite-1-0.png", png);
    // Two channels of 4410 frames, at 44100 Hz, make the 100 ms expected of the decoded sound.
    std::vector<std::int16_t> samples(2 * 4410, 0);
    io::Files::createDirectories(dir.path / "assets/sfx");
    io::Files::writeBytes(dir.path / "assets/sfx/sound-1.ogg", audio::OggEncoder::encode(samples, {}));

    assets::installPlatformDecoders();
    assets::AssetLibrary lib("default", dir.path);
    auto image = std::dynamic_pointer_cast<display::BitmapData>(lib.getBitmapData("assets/graphics/1x/sprite-1-0.png"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getWidth(), 3);
    EXPECT_EQ(image->getPixel32(1, 1), 0xFF00FF00u);
    EXPECT_EQ(image->getPixel32(0, 0), 0x80FF0000u);
    auto sound = std::dynamic_pointer_cast<audio::Sound>(lib.getSound("assets/sfx/sound-1.ogg"));
    ASSERT_TRUE(sound);
    EXPECT_NEAR(sound->length(), 100.0, 1.0);

    // An image replaced by the link decodes on a worker with the same decoder.
    bool done = false;
    assets::Assets::updateAsset("assets/graphics/1x/x.png", "IMAGE", io::ByteArray::fromBytes(png), [&] { done = true; });
    ASSERT_TRUE(testsupport::pumpUntil([&] { return done; }));
    EXPECT_TRUE(assets::Assets::getBitmapDataAs<display::BitmapData>("assets/graphics/1x/x.png"));
    assets::Assets::clearReplacements();
    assets::Decoders::setImageDecoder(nullptr);
    assets::Decoders::setSoundDecoder(nullptr);
}
