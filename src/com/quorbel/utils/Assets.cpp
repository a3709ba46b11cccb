#include "com/quorbel/utils/Assets.h"

#include "platform/assets/Assets.h"

namespace com::quorbel::utils {

std::shared_ptr<platform::io::ByteArray> Assets::getBytes(const std::string& id) {
    return platform::assets::Assets::getBytes(id);
}

std::optional<std::string> Assets::getText(const std::string& id) { return platform::assets::Assets::getText(id); }

}  // namespace com::quorbel::utils
