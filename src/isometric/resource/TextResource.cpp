#include "isometric/resource/TextResource.h"

#include "com/quorbel/utils/Assets.h"
#include "isometric/core/IsoErrors.h"
#include "platform/core/ClassBuilder.h"
#include "platform/io/Files.h"

namespace {

void replaceAll(std::string& s, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(s.size());
    std::size_t start = 0;
    for (std::size_t at; (at = s.find(from, start)) != std::string::npos; start = at + from.size()) {
        out.append(s, start, at - start);
        out.append(to);
    }
    if (start == 0) return;
    out.append(s, start, std::string::npos);
    s = std::move(out);
}

}  // namespace

TextResource::TextResource(std::string name) : fileName(std::move(name)) {
    if (fileName.empty()) {
        IsoErrors::report("RH0D", "null passed to TextResource.new");
        return;
    }
    std::optional<std::string> read;
    // A name from asset text must not reach outside the game directory: refused, it is missing.
    if (platform::io::Files::isSafeRelativeId(fileName)) read = com::quorbel::utils::Assets::getText("assets/data/" + fileName);
    if (!read || read->empty()) {
        IsoErrors::report("RH00", "Empty text file \"" + fileName + "\".");
        return;
    }
    text = uniformLineEnds(std::move(*read));
}

std::string TextResource::uniformLineEnds(std::string t) {
    // In this order: "\r\n" turned round first so that "\n\r" then covers both pairs.
    replaceAll(t, "\r\n", "\n\r");
    replaceAll(t, "\n\r", "\n");
    replaceAll(t, "\r", "\n");
    return t;
}

ORVINT_REGISTER_CLASS(TextResource, "TextResource", platform::core::Object) {
    c.constructor<std::string>().field("fileName", &TextResource::fileName).field("text", &TextResource::text);
}
