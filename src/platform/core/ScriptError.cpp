/*
 * Separates text errors, whose text is handed back, from all others. The reference overload of
 * textOfError makes that decision for the other two functions.
 */
#include "platform/core/ScriptError.h"

namespace platform::core {

std::optional<std::string> textOfError(const std::exception& e) {
    // ScriptError derives from Error, so it is tested first; otherwise one carrying a non-string
    // value would count as text.
    if (const auto* script = dynamic_cast<const ScriptError*>(&e)) {
        if (script->isText()) return script->value().getString();
        return std::nullopt;
    }
    if (dynamic_cast<const Error*>(&e)) return std::string(e.what());
    return std::nullopt;
}

std::optional<std::string> textOfError(std::exception_ptr e) {
    if (!e) return std::nullopt;
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return textOfError(ex);
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<std::string> catchTextError(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const Error& e) {
        auto text = textOfError(e);
        if (!text) throw;
        return text;
    }
    return std::nullopt;
}

}  // namespace platform::core
