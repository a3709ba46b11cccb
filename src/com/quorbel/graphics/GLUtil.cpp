/*
 * Forwards texture calls to platform::gl::GLUtil, which keeps the state, and registers the limit
 * and the texture operations for scripts. Two functions add something of their own: initialize
 * supplies the trace callback and createNewTexture checks the size. The C++ operations take a
 * bitmap by reference, so the script wrappers first resolve their argument to a pointer and skip
 * the call when it is null.
 */
#include "com/quorbel/graphics/GLUtil.h"

#include "platform/core/ClassBuilder.h"
#include "platform/core/ScriptError.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"
#include "platform/gl/GLUtil.h"

namespace com::quorbel::graphics {

using platform::display::BitmapData;

void GLUtil::initialize() {
    // The platform layer reports through this callback, so its line is traced under the name
    // "GLUtil".
    platform::gl::GLUtil::initialize([](const std::string& line) { TRACE_CLASS("GLUtil", line); });
}

bool GLUtil::isInitialized() { return platform::gl::GLUtil::isInitialized(); }

std::optional<int> GLUtil::textureMaxSize() { return platform::gl::GLUtil::getTextureMaxSize(); }

void GLUtil::uploadTexture(BitmapData& bitmap, bool disposeSoftware) {
    platform::gl::GLUtil::uploadTexture(bitmap, disposeSoftware);
}

void GLUtil::disposeSoftwareBuffer(BitmapData& bitmap) { platform::gl::GLUtil::disposeSoftwareBuffer(bitmap); }

std::shared_ptr<BitmapData> GLUtil::createNewTexture(int size) {
    // Both ends are allowed: 0 and 16384 pass, while -1 and 16385 throw before the platform layer
    // is called.
    if (size < 0 || size > MAX_NEW_TEXTURE_SIDE) {
        throw platform::core::ScriptError::text("GLUtil.createNewTexture: size " + std::to_string(size) +
                                                " is not a side from 0 to " + std::to_string(MAX_NEW_TEXTURE_SIDE));
    }
    return platform::gl::GLUtil::createNewTexture(size);
}

void GLUtil::clearTexture(BitmapData& bitmap) { platform::gl::GLUtil::clearTexture(bitmap); }

void GLUtil::resetStatics() { platform::gl::GLUtil::reset(); }

}  // namespace com::quorbel::graphics

ORVINT_STATIC_STATE_PROCESS(com::quorbel::graphics::GLUtil, "GLUtil");

using com::quorbel::graphics::GLUtil;
using platform::core::Dynamic;
using platform::core::DynamicArray;
using platform::display::BitmapData;

namespace {

// The bitmap argument of the texture operations; a null one is a no-op.
std::shared_ptr<BitmapData> bitmapArg(const DynamicArray& args) {
    // The emptiness test must come first, since args[0] does not exist in a call without
    // arguments.
    return args.empty() ? nullptr : args[0].getObjectAs<BitmapData>();
}

}  // namespace

ORVINT_REGISTER_STATICS(GLUtil, "com.quorbel.graphics.GLUtil") {
    // The registration receives an address, so the value sits in a static that outlives this
    // function.
    static constexpr int cap = GLUtil::MAX_TEXTURE_CAP;
    c.staticReadOnly("MAX_TEXTURE_CAP", &cap)
        .staticProperty("textureMaxSize", [] { return GLUtil::textureMaxSize(); }, nullptr)
        .staticMethod("initialize", &GLUtil::initialize)
        .rawStaticMethod("uploadTexture",
                         [](DynamicArray& args) {
                             if (auto b = bitmapArg(args)) {
                                 // Without a second argument the flag is false, so the readable
                                 // pixels are kept.
                                 GLUtil::uploadTexture(*b, args.size() > 1 && platform::core::fromDynamic<bool>(args[1]));
                             }
                             return Dynamic();
                         })
        .rawStaticMethod("disposeSoftwareBuffer",
                         [](DynamicArray& args) {
                             if (auto b = bitmapArg(args)) GLUtil::disposeSoftwareBuffer(*b);
                             return Dynamic();
                         })
        .staticMethod("createNewTexture", &GLUtil::createNewTexture)
        .rawStaticMethod("clearTexture", [](DynamicArray& args) {
            if (auto b = bitmapArg(args)) GLUtil::clearTexture(*b);
            return Dynamic();
        });
}
