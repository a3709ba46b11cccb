// Runs the scripts the authoring tool sends over the link, in the game's own small language
// (tolvex/Parser.h has its grammar, tolvex/Interpreter.h its meaning), against a table of named
// values that outlives each script. The link makes one on its first script packet.
#pragma once

#include "com/quorbel/utils/tolvex/Interpreter.h"
#include "com/quorbel/utils/tolvex/Parser.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Object.h"

#include <functional>
#include <memory>
#include <string>

namespace com::quorbel::utils {

struct PosInfos;

class TolvexRunner : public platform::core::Object {
public:
    // Where the script function "imageTrace" sends its image (null when the argument is not
    // bitmap data) and the position of the statement that called it.
    using ImageSink = std::function<void(const platform::core::Dynamic& image, const PosInfos& pos)>;

    // "imageTrace" goes to ToolsetInterface::imageTrace.
    TolvexRunner();
    explicit TolvexRunner(ImageSink sink);
    ~TolvexRunner() override;

    // Sets the table's value of `name`, replacing any earlier one.
    void registerVar(const std::string& name, const platform::core::Dynamic& value);
    // Parses and runs `script`; a syntax or run-time error reaches the caller as a
    // platform::core::ScriptError whose text starts "line N: ". What ran before the error stays.
    void execute(const std::string& script);

    std::shared_ptr<tolvex::Parser> parser;
    std::shared_ptr<tolvex::Interpreter> interp;
};

}  // namespace com::quorbel::utils
