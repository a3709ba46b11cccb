/*
 * Keeps one parser and one interpreter together, so that values registered or set by one script
 * are there for the next. The constructor puts the function "imageTrace" into the interpreter's
 * table, which hands images to the sink chosen at construction. ToolsetInterface registers classes
 * through registerVar and then runs script text through execute.
 */
#include "com/quorbel/utils/TolvexRunner.h"

#include "com/quorbel/utils/ToolsetInterface.h"
#include "com/quorbel/utils/PosInfos.h"
#include "platform/core/ClassBuilder.h"
#include "platform/display/BitmapData.h"

#include <utility>

namespace com::quorbel::utils {

TolvexRunner::TolvexRunner() : TolvexRunner(&ToolsetInterface::imageTrace) {}

TolvexRunner::TolvexRunner(ImageSink sink)
    : parser(std::make_shared<tolvex::Parser>()), interp(std::make_shared<tolvex::Interpreter>()) {
    // The function lives in the table, and a script may copy it anywhere: it must not keep the
    // interpreter alive, nor outlive it with a dangling pointer.
    std::weak_ptr<tolvex::Interpreter> weak = interp;
    // The closure owns the sink, so it works after the constructor returns. Registering another
    // value as "imageTrace" replaces this function.
    interp->setVar("imageTrace", platform::core::Dynamic::function(
                                     [weak, sink = std::move(sink)](platform::core::DynamicArray& args) {
                                         PosInfos pos;
                                         // Only the line is filled in, and it stays 0 once the
                                         // interpreter is gone. Class and method stay empty, which
                                         // ToolsetInterface::imageTrace sends as "null".
                                         if (auto in = weak.lock()) pos.lineNumber = in->line();
                                         platform::core::Dynamic image;
                                         if (!args.empty() && args[0].getObjectAs<platform::display::BitmapData>()) {
                                             image = args[0];
                                         }
                                         // Calling an empty std::function would throw, so a runner
                                         // built without a sink ignores the image.
                                         if (sink) sink(image, pos);
                                         return platform::core::Dynamic();
                                     }));
}

TolvexRunner::~TolvexRunner() = default;

void TolvexRunner::registerVar(const std::string& name, const platform::core::Dynamic& value) {
    interp->setVar(name, value);
}

// Errors are not caught here; ToolsetInterface::runTolvex catches and traces them.
void TolvexRunner::execute(const std::string& script) {
    // Parsed whole first: a syntax error anywhere runs nothing.
    auto program = parser->parse(script);
    interp->execute(*program);
}

}  // namespace com::quorbel::utils

using com::quorbel::utils::TolvexRunner;

ORVINT_REGISTER_CLASS(TolvexRunner, "com.quorbel.utils.TolvexRunner", platform::core::Object) {
    c.readOnly("parser", &TolvexRunner::parser)
        .readOnly("interp", &TolvexRunner::interp)
        .method("registerVar", &TolvexRunner::registerVar)
        .method("execute", &TolvexRunner::execute);
}
