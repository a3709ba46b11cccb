#include "com/quorbel/utils/Utils.h"

#include "platform/core/ClassBuilder.h"
#include "platform/core/Error.h"
#include "platform/core/Trace.h"
#include "platform/io/Files.h"

namespace com::quorbel::utils {

std::string Utils::getConfigText(const std::string& path) {
    using platform::io::Files;
    if (!Files::isSafeRelativeId(path)) {
        return platform::core::contentFault("Utils", "Refused configuration path \"" + path +
                                                         "\": it must stay inside the game directory.",
                                            std::string());
    }
    return Files::tryReadText(Files::gameDirectory() / path).value_or("");
}

void Utils::resetStatics() {}

}  // namespace com::quorbel::utils

using com::quorbel::utils::Utils;

ORVINT_REGISTER_STATICS(Utils, "com.quorbel.utils.Utils") {
    c.staticMethod("getConfigText", &Utils::getConfigText).staticMethod("resetStatics", &Utils::resetStatics);
}
