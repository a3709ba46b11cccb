/*
 * Registers the do-nothing brain under the name "AINull", with a factory that takes the owner from
 * its first argument, or null without one.
 */
#include "isometric/character/AINull.h"

#include "isometric/character/Mobile.h"
#include "platform/core/ClassBuilder.h"

ORVINT_REGISTER_CLASS(AINull, "AINull", AIHandler) {
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<AINull>(args.empty() ? nullptr : args[0].getObjectAs<Mobile>());
    });
    c.method("standardInternal", &AINull::standardInternal).method("standardExternal", &AINull::standardExternal);
}
