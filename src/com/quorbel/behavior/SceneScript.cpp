/*
 * Registers the scene script base by name, with a factory that ignores its arguments.
 */
#include "com/quorbel/behavior/SceneScript.h"

#include "platform/core/ClassBuilder.h"

using com::quorbel::behavior::SceneScript;

ORVINT_REGISTER_CLASS(SceneScript, "com.quorbel.behavior.SceneScript", com::quorbel::behavior::Script) {
    c.factory([](platform::core::DynamicArray&) { return std::make_shared<SceneScript>(); });
}
