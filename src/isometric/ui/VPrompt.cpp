#include "isometric/ui/VPrompt.h"

#include "platform/core/ClassBuilder.h"

void VPrompt::send_to_char(const std::string&, std::int32_t) {}

ORVINT_REGISTER_STATICS(VPrompt, "VPrompt") { c.staticMethod("send_to_char", &VPrompt::send_to_char, {"", 0}); }
