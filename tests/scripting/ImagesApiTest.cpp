/*
 * Checks the image calls of Script: making bitmaps under a scale, reading images from the assets
 * folder, loading them over HTTP, and the calls for attached images when given something else. The
 * loading tests run a small server on its own thread, while the result reaches the script through
 * the main-thread queue, which the test has to drain itself. For that reason they wait in
 * pumpUntil instead of checking straight after the call. Scale, autoscale, image decoder and
 * replaced assets are shared by the whole process, so tests that change them put them back.
 */
#include "com/quorbel/behavior/Script.h"

#include "com/quorbel/Engine.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Decoders.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/ScriptError.h"
#include "platform/display/BitmapData.h"
#include "platform/io/ByteArray.h"
#include "platform/io/MainThreadQueue.h"
#include "platform/net/URLLoader.h"
#include "../support/LoopbackListener.h"
#include "../support/TraceRecorder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

using com::quorbel::Engine;
using com::quorbel::behavior::Script;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::core::ScriptError;
using platform::display::BitmapData;
using platform::display::BitmapDataPtr;
using platform::io::MainThreadQueue;

namespace {

const platform::core::ClassInfo& scriptClass() {
    const auto* info = platform::core::ClassRegistry::find("com.quorbel.behavior.Script");
    EXPECT_NE(info, nullptr);
    return *info;
}

Dynamic callByName(const char* name, DynamicArray args = {}) { return scriptClass().callStatic(name, args); }

// Drains the main-thread queue until done() holds or about ten seconds pass.
bool pumpUntil(const std::function<bool()>& done) {
    // A thousand rounds of 10 ms give the limit. The last drain after the loop runs whatever was
    // queued during the final sleep, before done() is asked once more.
    for (int i = 0; i < 1000 && !done(); ++i) {
        MainThreadQueue::drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    MainThreadQueue::drain();
    return done();
}

// Answers one HTTP request on a loopback port with the given body, on its own thread.
class OneShotServer {
public:
    // Body and status are moved into the thread's function, so they outlive the caller's
    // arguments. The thread starts in the constructor's body, when the listener and the request
    // string already exist.
    explicit OneShotServer(std::string body, std::string status = "200 OK") {
        thread = std::thread([this, body = std::move(body), status = std::move(status)] {
            // The wait for a client is limited, so a test that never connects still gets past the
            // join in the destructor.
            if (!listener.tryAccept(10000)) return;
            // The request is stored before the answer is sent. A test should read it only once the
            // answer has arrived, as this member is written on the server's thread.
            request = listener.drain(2000);
            // The exact Content-Length lets the client tell a complete body from a cut one, also
            // when the body is empty. MSG_NOSIGNAL below keeps a client that has already hung up
            // from ending the test program with SIGPIPE.
            const std::string response = "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
                                         "\r\nConnection: close\r\n\r\n" + body;
            (void)!::send(listener.peer, response.data(), response.size(), MSG_NOSIGNAL);
            listener.closePeer();
        });
    }
    // The join has to come before the members are destroyed, because the thread uses both the
    // listener and the request.
    ~OneShotServer() { thread.join(); }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(listener.port) + path;
    }
    testsupport::LoopbackListener listener;
    std::string request;

private:
    std::thread thread;
};

std::string pngOf(const BitmapData& bitmap) {
    // The string is built from the two ends of the bytes, since a PNG contains zero bytes that
    // would cut a C string short.
    auto bytes = bitmap.encodePng();
    return std::string(bytes.begin(), bytes.end());
}

// A 2 x 1 image: opaque red, then half-transparent blue.
std::shared_ptr<BitmapData> twoPixels() {
    auto b = std::make_shared<BitmapData>(2, 1, true, 0);
    b->setPixel32(0, 0, 0xFFFF0000u);
    b->setPixel32(1, 0, 0x800000FFu);
    return b;
}

}  // namespace

TEST(ImagesApiTest, NewImageSizesUnderAutoscale) {
    struct Case {
        double scale;
        bool autoscale;
        std::int32_t w, h;
        int wantW, wantH;
    };
    // Sizes are multiplied by the scale only with autoscale on, and fractions are cut: 3 x 1.5 =
    // 4.5 gives 4. The last three rows land exactly on the 16384 limit, measured after scaling, so
    // 8192 at scale 2 is still accepted.
    const Case cases[] = {
        {2, true, 10, 5, 20, 10},
        {1.5, true, 3, 3, 4, 4},  // 4.5 truncated
        {1.5, false, 3, 3, 3, 3},
        {4, true, 0, 1, 0, 4},
        {1, true, -5, 7, 0, 7},     // below 0 counts as 0
        {3, true, 2, -1, 6, 0},
        {1, true, 16384, 1, 16384, 1},
        {2, true, 8192, 1, 16384, 2},
        {2, false, 16384, 2, 16384, 2},
    };
    for (const auto& c : cases) {
        Engine::state().SCALE = c.scale;
        Script::state().imageApiAutoscale = c.autoscale;
        auto b = Script::newImage(c.w, c.h);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->getWidth(), c.wantW) << c.w << " at " << c.scale;
        EXPECT_EQ(b->getHeight(), c.wantH) << c.h << " at " << c.scale;
        EXPECT_TRUE(b->isTransparent());
    }
    // Both settings outlive the test, and later tests count on scale 1, where sizes come out as
    // asked.
    Engine::state().SCALE = 1;
    Script::state().imageApiAutoscale = true;
}

TEST(ImagesApiTest, NewImageIsTransparentBlack) {
    auto b = Script::newImage(3, 2);
    ASSERT_TRUE(b);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) EXPECT_EQ(b->getPixel32(x, y), 0u);
    }
    EXPECT_NE(Script::newImage(1, 1), Script::newImage(1, 1));
}

TEST(ImagesApiTest, NewImageAboveTheSideLimitIsATextError) {
    struct Case {
        double scale;
        std::int32_t w, h;
        const char* names;  // the side named in the message
    };
    // The limit applies to the scaled side: 8193 x 2 = 16386 is refused although 8193 is below
    // 16384, and the message gives both numbers. When both sides are too large, the width is
    // named.
    const Case cases[] = {
        {1, 16385, 1, "width 16385"},
        {1, 1, 100000, "height 100000"},
        {2, 8193, 1, "width 8193 makes 16386 pixels at scale 2"},
        {1, 2147483647, 2147483647, "width 2147483647"},
    };
    for (const auto& c : cases) {
        Engine::state().SCALE = c.scale;
        try {
            Script::newImage(c.w, c.h);
            // Reached only if newImage returned, so a missing error counts as a failure too.
            ADD_FAILURE() << c.names << " made a bitmap";
        } catch (const ScriptError& e) {
            EXPECT_TRUE(e.isText());
            const std::string text = e.what();
            EXPECT_EQ(text.rfind("newImage: ", 0), 0u) << text;
            EXPECT_NE(text.find(c.names), std::string::npos) << text;
            EXPECT_NE(text.find("16384"), std::string::npos) << text;
        }
    }
    Engine::state().SCALE = 1;
    // By name the same error reaches the caller; a huge float saturates rather than wrapping.
    EXPECT_THROW(callByName("newImage", {1e12, 1}), ScriptError);
    // -1e12 stops at the lowest int instead of wrapping to some positive width, and then counts as
    // 0 like other negative sizes; 2.9 is cut to 2.
    EXPECT_EQ(callByName("newImage", {-1e12, 2.9}).getObjectAs<BitmapData>()->getHeight(), 2);
    auto empty = callByName("newImage").getObjectAs<BitmapData>();
    ASSERT_TRUE(empty) << "missing sizes are 0";
    EXPECT_EQ(empty->getWidth(), 0);
}

TEST(ImagesApiTest, ImageForActorOfNoActorIsNull) {
    EXPECT_EQ(Script::getImageForActor(nullptr), nullptr);
    EXPECT_TRUE(callByName("getImageForActor", {Script::newImage(1, 1)}).isNull()) << "a bitmap is no actor";
}

TEST(ImagesApiTest, ExternalImageNamesAreChecked) {
    testsupport::TraceRecorder trace;
    // The names cover an empty one, an absolute path, steps to the parent folder at the start and
    // in the middle, a backslash and a zero byte. The last is built with its length, 7 + 1 + 4 =
    // 12, because a plain literal would end at the zero.
    const std::string refused[] = {"", "/etc/passwd", "../secret.png", "a/../../b.png", "a\\b.png",
                                   std::string("pic.png\0.txt", 12)};
    for (const auto& name : refused) {
        trace.lines.clear();
        EXPECT_EQ(Script::getExternalImage(name), nullptr) << name;
        ASSERT_EQ(trace.lines.size(), 1u) << name;
        EXPECT_EQ(trace.lines[0].rfind("getExternalImage: refused file name", 0), 0u) << trace.lines[0];
    }
    // The trace still holds the line of the last name in the list, so the name with the zero byte
    // has to stay last there.
    EXPECT_NE(trace.lines[0].find("pic.png\\0.txt"), std::string::npos) << "the NUL shows in the trace";
    EXPECT_EQ(Script::getExternalImage("no-such-image.png"), nullptr);
}

TEST(ImagesApiTest, ExternalImageReadsUnderAssetsData) {
    auto png = pngOf(*twoPixels());
    auto bytes = std::make_shared<platform::io::ByteArray>(std::vector<std::uint8_t>(png.begin(), png.end()));
    // The decoder turns the stored bytes into a BitmapData. It is installed before the asset is
    // stored and taken out again at the end, together with the replacement.
    platform::assets::Decoders::setImageDecoder(
        [](std::span<const std::uint8_t> b, const std::string& id) -> std::shared_ptr<platform::core::Object> {
            return BitmapData::decodeImage(b.data(), b.size(), id);
        });
    bool stored = false;
    platform::assets::Assets::updateAsset("assets/data/sub/pic.png", "IMAGE", bytes, [&] { stored = true; });
    // Storing the asset reports back through a callback, so the queue is drained until that has
    // run; only then is the image looked up.
    ASSERT_TRUE(pumpUntil([&] { return stored; }));
    // The name is taken relative to assets/data, the folder under which the asset was stored
    // above.
    auto image = Script::getExternalImage("sub/pic.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getWidth(), 2);
    EXPECT_EQ(image->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(image->getPixel32(1, 0), 0x800000FFu);
    EXPECT_EQ(Script::getExternalImage("pic.png"), nullptr) << "the folder is part of the name";
    platform::assets::Assets::clearReplacements();
    platform::assets::Decoders::setImageDecoder(nullptr);
}

TEST(ImagesApiTest, ImageFromURLArrivesThroughTheMainThreadQueue) {
    OneShotServer server(pngOf(*twoPixels()));
    std::vector<Dynamic> got;
    auto onComplete = Dynamic::function([&](DynamicArray& args) {
        // All arguments of all calls are collected, so a size of 1 shows that the callback ran
        // once with a single argument.
        got.insert(got.end(), args.begin(), args.end());
        return Dynamic();
    });
    Script::loadImageFromURL(server.url("/pic.png"), onComplete);
    // The test hasn't drained the queue yet, so the callback can't have run, however fast the
    // server answers.
    EXPECT_TRUE(got.empty()) << "the call returns at once";
    ASSERT_TRUE(pumpUntil([&] { return !got.empty(); }));
    ASSERT_EQ(got.size(), 1u);
    auto image = got[0].getObjectAs<BitmapData>();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getWidth(), 2);
    EXPECT_EQ(image->getHeight(), 1);
    EXPECT_EQ(image->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(image->getPixel32(1, 0), 0x800000FFu);
    EXPECT_EQ(server.request.rfind("GET /pic.png ", 0), 0u) << server.request;
}

TEST(ImagesApiTest, FailedImageLoadsCallNothing) {
    testsupport::TraceRecorder trace;
    int calls = 0;
    auto onComplete = Dynamic::function([&](DynamicArray&) {
        ++calls;
        return Dynamic();
    });
    // These addresses are turned down inside the call itself, which is why the trace is checked at
    // once without draining. Comparing the whole list also shows that there is one message and no
    // second one.
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x.png", "", "javascript:alert(1)"}) {
        trace.lines.clear();
        Script::loadImageFromURL(url, onComplete);
        EXPECT_EQ(trace.lines, std::vector<std::string>{"Cannot open URL."}) << url;
    }
    // Bodies that arrive but do not decode: traced, nothing called, nothing huge allocated.
    const std::string png = pngOf(*twoPixels());
    std::string huge = png;  // the header claims 100000 x 100000 pixels
    // In a PNG the width stands at byte 16 and the height at byte 20, each as four bytes with the
    // highest first. 00 01 86 A0 is 65536 + 34304 + 160 = 100000.
    for (int at : {16, 20}) {
        huge[at] = 0;
        huge[at + 1] = 0x01;
        huge[at + 2] = static_cast<char>(0x86);
        huge[at + 3] = static_cast<char>(0xA0);
    }
    for (const std::string& body : {std::string("<html>hello</html>"), png.substr(0, png.size() / 2), huge,
                                    std::string()}) {
        trace.lines.clear();
        // Each body gets its own server, as a server answers a single request.
        OneShotServer notAnImage(body);
        const std::string url = notAnImage.url("/page");
        Script::loadImageFromURL(url, onComplete);
        // The address in the trace includes this server's port, and waiting for that line shows
        // that the body arrived and was rejected, not that it is still on its way.
        ASSERT_TRUE(pumpUntil([&] {
            for (const auto& l : trace.lines) {
                if (l.rfind("loadImageFromURL: " + url + " is not an image: ", 0) == 0) return true;
            }
            return false;
        })) << body.size() << " bytes";
    }
    {
        OneShotServer missing("no", "404 Not Found");
        Script::loadImageFromURL(missing.url("/gone.png"), onComplete);
        // A failed request leaves no callback to wait for, so the test waits until no load is in
        // flight.
        ASSERT_TRUE(pumpUntil([&] { return platform::net::URLLoader::inFlight() == 0; }));
    }
    // Opening and closing a listener yields a port number that was free a moment ago, so the
    // connection should be refused instead of answered.
    int port = 0;
    ::close(testsupport::listenOnLoopback(port));  // nothing listens there now
    Script::loadImageFromURL("http://127.0.0.1:" + std::to_string(port) + "/x.png", onComplete);
    ASSERT_TRUE(pumpUntil([&] { return platform::net::URLLoader::inFlight() == 0; }));
    // One counter serves the refused addresses, the bad bodies, the 404 answer and the dead port.
    EXPECT_EQ(calls, 0);
}

TEST(ImagesApiTest, CallbackTextErrorIsTraced) {
    testsupport::TraceRecorder trace;
    OneShotServer server(pngOf(*twoPixels()));
    bool called = false;
    Script::loadImageFromURL(server.url("/pic.png"), Dynamic::function([&](DynamicArray&) -> Dynamic {
                                 called = true;
                                 // The error is thrown while the queue is being drained. It has to
                                 // end in a trace line and not leave the drain, or it would break
                                 // pumpUntil and whatever else is queued.
                                 throw ScriptError::text("boom");
                             }));
    ASSERT_TRUE(pumpUntil([&] { return called; }));
    EXPECT_TRUE(trace.has("loadImageFromURL: " + server.url("/pic.png") + ": boom"));
}

// The attached-image calls work on attached images only (tests/images has them at work): a plain
// bitmap, like no image, leaves them nothing to do.
TEST(ImagesApiTest, AttachedImageCallsIgnoreWhatIsNotAnAttachedImage) {
    testsupport::TraceRecorder trace;
    const char* ops[] = {"setOrderForImage", "getOrderForImage", "bringImageBack",   "bringImageForward",
                         "bringImageToBack", "bringImagetoFront", "attachImageToActor", "attachImageToHUD",
                         "attachImageToLayer", "removeImage",   "setXForImage",     "setYForImage",
                         "setOriginForImage", "fadeImageTo",    "growImageTo",      "spinImageTo",
                         "spinImageBy",      "moveImageTo",     "moveImageBy"};
    auto img = Script::newImage(1, 1);
    for (const char* op : ops) {
        // The names are checked first, so that a misspelt one fails here and can't pass as a call
        // that quietly did nothing.
        ASSERT_TRUE(scriptClass().hasStatic(op)) << op;
        callByName(op);
        callByName(op, {img, "x", "y", "z", "w", "v"});
    }
    EXPECT_TRUE(trace.lines.empty());
    // -1 stands for no order, as 0 could be mistaken for a real place.
    EXPECT_EQ(callByName("getOrderForImage").asNumber(), -1);
    EXPECT_EQ(callByName("getOrderForImage", {img}).asNumber(), -1);
}

TEST(ImagesApiTest, EveryCallByNameWithWrongKinds) {
    testsupport::TraceRecorder trace;
    const char* names[] = {"newImage", "getImageForActor", "getExternalImage", "loadImageFromURL",
                           "createTintFilter", "createHueFilter", "createSaturationFilter",
                           "createBrightnessFilter", "createGrayscaleFilter", "createSepiaFilter",
                           "createNegativeFilter", "setFilterForImage", "clearFiltersForImage"};
    // The lists hold nothing, a null, texts, objects of the wrong kind, and numbers with a
    // fraction, a sign, a size far beyond int, and NaN.
    const DynamicArray argLists[] = {{}, {Dynamic()}, {"a", "b", "c"}, {Dynamic::map(), Dynamic::array(), true},
                                     {1.5, -2.5, 1e300, std::nan("")}};
    for (const char* name : names) {
        ASSERT_TRUE(scriptClass().hasStatic(name)) << name;
        for (const auto& args : argLists) {
            // Text errors are allowed, since a call may refuse its arguments that way; anything
            // else that is thrown fails the test.
            try {
                callByName(name, args);
            } catch (const ScriptError& e) {
                EXPECT_TRUE(e.isText()) << name;
            }
        }
    }
    // A load may have been started by one of these calls, so the queue is drained until none is in
    // flight and nothing reaches into the next test.
    pumpUntil([] { return platform::net::URLLoader::inFlight() == 0; });
}
