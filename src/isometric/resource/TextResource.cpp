/*
 * Loads one text file from below "assets/data/" in the constructor and keeps it with uniform line
 * ends. A read that gives nothing is reported through IsoErrors and shows afterwards as an empty
 * text.
 */
#include "isometric/resource/TextResource.h"

#include "com/quorbel/utils/Assets.h"
#include "isometric/core/IsoErrors.h"
#include "platform/core/ClassBuilder.h"
#include "platform/core/LineEnds.h"
#include "platform/io/Files.h"

TextResource::TextResource(std::string name) : fileName(std::move(name)) {
    if (fileName.empty()) {
        IsoErrors::report("RH0D", "null passed to TextResource.new");
        return;
    }
    std::optional<std::string> read;
    // A name from asset text must not reach outside the game directory: refused, it is missing.
    if (platform::io::Files::isSafeRelativeId(fileName)) read = com::quorbel::utils::Assets::getText("assets/data/" + fileName);
    // A refused name never reaches getText and leaves `read` unset, so it shares this report with
    // a failed read and an empty file.
    if (!read || read->empty()) {
        IsoErrors::report("RH00", "Empty text file \"" + fileName + "\".");
        return;
    }
    text = uniformLineEnds(std::move(*read));
}

std::string TextResource::uniformLineEnds(std::string t) { return platform::core::uniformLineEnds(std::move(t)); }

ORVINT_REGISTER_CLASS(TextResource, "TextResource", platform::core::Object) {
    c.constructor<std::string>().field("fileName", &TextResource::fileName).field("text", &TextResource::text);
}
