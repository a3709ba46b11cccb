/*
 * Registers AICamera by name under AISensor, with a factory that passes a null owner when given no
 * argument.
 */
#include "isometric/character/AICamera.h"

#include "isometric/character/Mobile.h"
#include "platform/core/ClassBuilder.h"

ORVINT_REGISTER_CLASS(AICamera, "AICamera", AISensor) {
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<AICamera>(args.empty() ? nullptr : args[0].getObjectAs<Mobile>());
    });
}
