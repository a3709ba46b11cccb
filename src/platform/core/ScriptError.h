// The error raised by script-level code (and by the class registry's refusals): it carries a
// Dynamic. Listener lists, message dispatch and behaviour creation tell a text error (its value is
// a string, or a low-level Error with its message) from any other error, and only log the former.
#pragma once

#include "platform/core/Dynamic.h"
#include "platform/core/Error.h"

#include <exception>
#include <functional>
#include <optional>
#include <string>

namespace platform::core {

class ScriptError : public Error {
public:
    explicit ScriptError(Dynamic value) : Error(value.toString()), errorValue(std::move(value)) {}

    // A text error, the common kind: `throw ScriptError::text("...")`.
    static ScriptError text(std::string message) { return ScriptError(Dynamic(std::move(message))); }

    const Dynamic& value() const noexcept { return errorValue; }
    bool isText() const noexcept { return errorValue.isString(); }

private:
    Dynamic errorValue;
};

// The text of a text error: a ScriptError whose value is a string, or a plain Error (low-level
// code raises those with a message). Empty for everything else, including ScriptErrors that carry
// another value and exceptions from outside the system.
std::optional<std::string> textOfError(const std::exception& e);
std::optional<std::string> textOfError(std::exception_ptr e);

// Runs fn; a text error is caught and its text returned, any other error propagates unchanged.
// Returns empty when fn finished normally.
std::optional<std::string> catchTextError(const std::function<void()>& fn);

}  // namespace platform::core
