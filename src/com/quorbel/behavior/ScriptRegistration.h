// The registration of Script's members by name, one function per family, each defined in its
// family's file and called once from Script.cpp's registration.
#pragma once

#include "com/quorbel/behavior/Script.h"
#include "platform/core/ClassBuilder.h"

namespace com::quorbel::behavior::registration {

using ScriptBuilder = platform::core::ClassBuilder<Script>;

void core(ScriptBuilder& c);
void properties(ScriptBuilder& c);
void values(ScriptBuilder& c);
void listeners(ScriptBuilder& c);
void scenes(ScriptBuilder& c);
void actors(ScriptBuilder& c);
void view(ScriptBuilder& c);
void tiles(ScriptBuilder& c);
void sounds(ScriptBuilder& c);
void backgrounds(ScriptBuilder& c);
void images(ScriptBuilder& c);
void pixels(ScriptBuilder& c);
void imageText(ScriptBuilder& c);
void filters(ScriptBuilder& c);
void saving(ScriptBuilder& c);
void engineControl(ScriptBuilder& c);
void web(ScriptBuilder& c);

}  // namespace com::quorbel::behavior::registration
