// One GL program built from a list of stage sources. Failures go to the trace and are never
// raised, so a broken effect leaves the game running; `linked` tells whether the program is usable.
#pragma once

#include "com/quorbel/graphics/shaders/ShaderSource.h"
#include "platform/core/Object.h"

#include <string>
#include <vector>

namespace com::quorbel::graphics::shaders {

class Shader : public platform::core::Object {
public:
    // No program: what a pass without a usable source holds.
    Shader() = default;
    // The window's GL context must be current.
    explicit Shader(const std::vector<ShaderSource>& sources);

    // The compiled shader object, 0 when compilation failed (its log and source are traced).
    unsigned int compile(const std::string& source, unsigned int type);
    // -1 for a name the linked program does not use, and for every name of an unlinked program.
    int attribute(const std::string& name) const;
    int uniform(const std::string& name) const;
    void bind() const;

    unsigned int program = 0;
    bool linked = false;
};

}  // namespace com::quorbel::graphics::shaders
