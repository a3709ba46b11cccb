// The engine's asset access by id: a replacement the authoring-tool link delivered wins over the
// asset library's own copy. The game-data loader and the resource readers call it.
#pragma once

#include "platform/io/ByteArray.h"

#include <memory>
#include <optional>
#include <string>

namespace com::quorbel::utils {

class Assets {
public:
    // Positioned at 0; null when there is no such asset (the library traces it).
    static std::shared_ptr<platform::io::ByteArray> getBytes(const std::string& id);
    // UTF-8 text; nullopt when there is no such asset.
    static std::optional<std::string> getText(const std::string& id);
};

}  // namespace com::quorbel::utils
