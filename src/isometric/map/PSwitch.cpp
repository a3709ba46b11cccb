/*
 * Registers the switch by name as a plain record: the factory takes owner, uid and type in that
 * order, while `target_uid` and `key_name` start absent and are set through their fields.
 */
#include "isometric/map/PSwitch.h"

#include "isometric/core/IsoFields.h"
#include "isometric/world/VObject.h"
#include "platform/core/ClassBuilder.h"

namespace {
// A missing or null argument becomes `nullopt` rather than an empty text, so an absent uid or type
// stays distinct from one given as "".
std::optional<std::string> textArg(platform::core::DynamicArray& args, std::size_t i) {
    if (i >= args.size() || args[i].isNull()) return std::nullopt;
    return args[i].toString();
}
}  // namespace

ORVINT_REGISTER_CLASS(PSwitch, "PSwitch", platform::core::Object) {
    c.factory([](platform::core::DynamicArray& args) {
        return std::make_shared<PSwitch>(args.empty() ? nullptr : args[0].getObjectAs<VObject>(), textArg(args, 1),
                                         textArg(args, 2));
    });
    isometric_fields::weakField(c, "owner", &PSwitch::owner);
    c.field("uid", &PSwitch::uid)
        .field("type", &PSwitch::type)
        .field("target_uid", &PSwitch::target_uid)
        .field("key_name", &PSwitch::key_name);
}
