// Base64 and the image text byte for byte: the worked examples, the fill, bad characters naming
// their position, round trips with every alpha, and image texts whose sizes the bytes do not
// carry (refused before any pixel is allocated).
#include "com/quorbel/Engine.h"
#include "com/quorbel/behavior/Script.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/ScriptError.h"
#include "platform/display/BitmapData.h"
#include "platform/io/ByteArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using com::quorbel::Engine;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::display::BitmapData;
using platform::io::ByteArray;

std::shared_ptr<ByteArray> bytesOf(const std::string& s) { return ByteArray::fromString(s); }

std::string textOf(const ByteArray& b) { return b.toString(); }

// The text of the text error fn raises; "" when it raises none.
template <class F>
std::string errorOf(F fn) {
    // Only script errors are caught here; any other exception leaves the function and fails the
    // test. As no error gives an empty text, a test that looks for words in the result also fails
    // when nothing was raised.
    try {
        fn();
    } catch (const platform::core::ScriptError& e) {
        EXPECT_TRUE(e.isText());
        return e.what();
    }
    return "";
}

TEST(ImageText, ToBase64FillsToFour) {
    struct Case { std::string bytes, text; };
    // Three bytes make four characters. With two bytes left over, 16 bits need three characters
    // and one fill; with one byte, 8 bits need two characters and two fills.
    const std::vector<Case> cases = {{"abc", "YWJj"}, {"ab", "YWI="}, {"a", "YQ=="}, {"", ""}, {"abcd", "YWJjZA=="}};
    for (const Case& c : cases) EXPECT_EQ(Script::toBase64(bytesOf(c.bytes)), c.text) << c.bytes;
    EXPECT_EQ(Script::toBase64(nullptr), "");
    // The whole buffer, wherever its position is.
    auto moved = bytesOf("abc");
    // The position is moved to the last byte, so an encoder that started reading there would give
    // the text of "c" alone.
    moved->setPosition(2);
    EXPECT_EQ(Script::toBase64(moved), "YWJj");
}

TEST(ImageText, FromBase64WithOrWithoutTheFill) {
    struct Case { std::string text, bytes; };
    // "YQ" carries 12 bits, enough for one byte, and the 4 left over are dropped. "Y" alone
    // carries 6 bits, less than a byte, so it gives an empty result and no error.
    const std::vector<Case> cases = {{"YWI=", "ab"}, {"YWI", "ab"}, {"YQ==", "a"}, {"YQ", "a"},
                                     {"YWJj", "abc"}, {"", ""},    {"=", ""},     {"Y", ""}};
    for (const Case& c : cases) {
        auto out = Script::fromBase64(c.text);
        ASSERT_TRUE(out) << c.text;
        EXPECT_EQ(textOf(*out), c.bytes) << c.text;
        // The position is at the start, so a caller can read the decoded bytes without rewinding.
        EXPECT_EQ(out->position(), 0u) << c.text;
    }
}

TEST(ImageText, BadCharactersRaiseTextErrorsNamingThePosition) {
    struct Case { std::string text; const char* position; };
    // Positions count from 0. Space and line break are refused rather than skipped, and so are the
    // URL-style characters - and _. In "Y=I=" the fill at position 1 is the error, because a
    // character follows it.
    const std::vector<Case> cases = {
        {"YW I", "position 2"}, {"YWI\n", "position 3"}, {"-WI=", "position 0"}, {"YW_=", "position 2"},
        {"Y=I=", "position 1"},
    };
    for (const Case& c : cases) {
        const std::string error = errorOf([&] { Script::fromBase64(c.text); });
        EXPECT_NE(error.find("fromBase64"), std::string::npos) << error;
        EXPECT_NE(error.find(c.position), std::string::npos) << error;
    }
    // The position counts from the start of the pixel part, not of the whole text: the space is at
    // 4 there, though it is at 8 in the full string. The message names the call that the script
    // made.
    const std::string inImage = errorOf([] { Script::imageFromText("1;1;/xAg MA=="); });
    EXPECT_NE(inImage.find("imageFromText"), std::string::npos) << inImage;
    EXPECT_NE(inImage.find("position 4"), std::string::npos) << inImage;
}

TEST(ImageText, TheWorkedExamplesByteForByte) {
    auto one = std::make_shared<BitmapData>(1, 1, true, 0xFF102030);
    // The pixel is written as the bytes FF 10 20 30, alpha first. FF 10 20 becomes "/xAg" and the
    // remaining 30 becomes "MA==".
    EXPECT_EQ(Script::imageToText(one), "1;1;/xAgMA==");
    auto two = std::make_shared<BitmapData>(2, 1, true, 0);
    two->setPixel32(0, 0, 0xFF102030);
    EXPECT_EQ(Script::imageToText(two), "2;1;/xAgMAAAAAA=");

    // Extra bytes are ignored.
    auto back = Script::imageFromText("1;1;/xAgMAAAAAA=");
    ASSERT_EQ(back->getWidth(), 1);
    ASSERT_EQ(back->getHeight(), 1);
    EXPECT_EQ(back->getPixel32(0, 0), 0xFF102030u);
    EXPECT_EQ(Script::imageFromText("1;1;/xAgMA==")->getPixel32(0, 0), 0xFF102030u);
}

TEST(ImageText, RoundTripKeepsEveryPixelAlphaIncluded) {
    auto img = std::make_shared<BitmapData>(3, 2, true, 0);
    // The alphas run from 0 through 1, 0x7F, 0x80 and 0xFE to 0xFF. Colours under a low alpha,
    // such as 0x01FFFFFF, would be lost if the text held them multiplied by alpha.
    const std::uint32_t px[] = {0x00000000, 0x01FFFFFF, 0x80FF0000, 0xFF00FF00, 0x7F123456, 0xFEDCBA98};
    for (int i = 0; i < 6; ++i) img->setPixel32(i % 3, i / 3, px[i]);
    auto back = Script::imageFromText(Script::imageToText(img));
    ASSERT_EQ(back->getWidth(), 3);
    ASSERT_EQ(back->getHeight(), 2);
    EXPECT_TRUE(back->isTransparent());
    for (int i = 0; i < 6; ++i) EXPECT_EQ(back->getPixel32(i % 3, i / 3), px[i]) << i;
}

TEST(ImageText, SizesAreBitmapPixelsWhateverTheScale) {
    // With this scale and autoscale on, newImage would double its sizes; the image text has to
    // stay at 2 by 3 in both directions.
    Engine::state().SCALE = 2;
    Script::state().imageApiAutoscale = true;
    const std::string text = Script::imageToText(std::make_shared<BitmapData>(2, 3, true, 0));
    EXPECT_EQ(text.rfind("2;3;", 0), 0u) << text;
    auto back = Script::imageFromText(text);
    EXPECT_EQ(back->getWidth(), 2);
    EXPECT_EQ(back->getHeight(), 3);
}

TEST(ImageText, TextsTheBytesDoNotCarryRaiseEndOfData) {
    // "2;1;" needs 2 x 1 x 4 = 8 bytes and gets 4. A side of 16384 squared would need 1 GiB.
    // 3037000500 squared is just above the largest signed 64-bit number, so a plain product would
    // wrap and might pass as small. "0x10" is read as hexadecimal 16, which needs 64 bytes; read
    // as 0 it would raise nothing.
    const char* cases[] = {"2;1;/xAgMA==",   "1;1;",          "1;1",        "-1;1;/xAgMA==", "1;-1;/xAgMA==",
                           "100000;100000;", "16384;16384;", "0x10;1;/xAgMA==", "3037000500;3037000500;/xAgMA==",
                           "9999999999999999999999;9999999999999999999999;AAAA"};
    for (const char* text : cases) {
        EXPECT_EQ(errorOf([&] { Script::imageFromText(text); }), BitmapData::END_OF_DATA) << text;
    }
}

TEST(ImageText, EmptyAndOddSizes) {
    struct Case { std::string text; int width, height; };
    // A size that isn't a number counts as 0, and characters after the digits are ignored, so "1x"
    // is 1. When one side is 0 no bytes are needed, yet the other side is kept: "0;5;" has height
    // 5. A further part after the pixels is ignored.
    const std::vector<Case> cases = {
        {"", 0, 0},           {"0;5;", 0, 5},        {"x;y;", 0, 0},        {"3;0;", 3, 0},
        {"1;1;/xAgMA==;AB", 1, 1}, {"1x;1junk;/xAgMA==", 1, 1}, {"+1;1;/xAgMA==", 1, 1},
    };
    for (const Case& c : cases) {
        auto img = Script::imageFromText(c.text);
        ASSERT_TRUE(img) << c.text;
        EXPECT_EQ(img->getWidth(), c.width) << c.text;
        EXPECT_EQ(img->getHeight(), c.height) << c.text;
    }
    EXPECT_EQ(Script::imageToText(nullptr), "");
    EXPECT_EQ(Script::imageToText(std::make_shared<BitmapData>(0, 0, true, 0)), "0;0;");
}

TEST(ImageText, SidesAbove16384AreRefusedNamingTheCall) {
    // 20000 x 1 pixels whose bytes are all there.
    const std::string text = "20000;1;" + std::string(106668, 'A');
    const std::string error = errorOf([&] { Script::imageFromText(text); });
    EXPECT_NE(error.find("imageFromText"), std::string::npos) << error;
    EXPECT_NE(error.find("16384"), std::string::npos) << error;
}

TEST(ImageText, ByName) {
    const auto* info = platform::core::ClassRegistry::find("com.quorbel.behavior.Script");
    ASSERT_NE(info, nullptr);
    DynamicArray args = {Dynamic("YWI=")};
    const Dynamic bytes = info->callStatic("fromBase64", args);
    ASSERT_TRUE(bytes.getObjectAs<ByteArray>());
    DynamicArray again = {bytes};
    EXPECT_EQ(info->callStatic("toBase64", again), Dynamic("YWI="));
    for (const char* name : {"toBase64", "fromBase64", "imageToText", "imageFromText"}) {
        DynamicArray none;
        EXPECT_NO_THROW(info->callStatic(name, none)) << name;
        DynamicArray wrong = {Dynamic::array()};
        // An argument of the wrong kind may give a plain result or a text error, and both are
        // accepted. Any other exception isn't caught and fails the test.
        try {
            info->callStatic(name, wrong);
        } catch (const platform::core::ScriptError& e) {
            EXPECT_TRUE(e.isText()) << name;
        }
    }
}

}  // namespace
