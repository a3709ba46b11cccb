// The eight kinds of colour-vision deficiency that ColorMatrix::applyColorDeficiency simulates.
// An enumeration of shared constants: each exists once, its index picks its matrix, and scripts
// look the constants up by name.
#pragma once

#include "platform/core/Object.h"

#include <array>
#include <memory>
#include <string>

namespace com::quorbel::utils {

class ColorDeficiencyTypes : public platform::core::Object {
public:
    static constexpr int COUNT = 8;

    static const std::shared_ptr<ColorDeficiencyTypes>& Protanopia();
    static const std::shared_ptr<ColorDeficiencyTypes>& Protanomaly();
    static const std::shared_ptr<ColorDeficiencyTypes>& Deuteranopia();
    static const std::shared_ptr<ColorDeficiencyTypes>& Deuteranomaly();
    static const std::shared_ptr<ColorDeficiencyTypes>& Tritanopia();
    static const std::shared_ptr<ColorDeficiencyTypes>& Tritanomaly();
    static const std::shared_ptr<ColorDeficiencyTypes>& Achromatopsia();
    static const std::shared_ptr<ColorDeficiencyTypes>& Achromatomaly();

    // The constants in index order.
    static const std::array<std::shared_ptr<ColorDeficiencyTypes>, COUNT>& values();

    int index() const { return _index; }
    const std::string& name() const { return _name; }
    // "ColorDeficiencyTypes." and the constant's name.
    std::string toString() const override;

    ColorDeficiencyTypes(int index, std::string name) : _index(index), _name(std::move(name)) {}

private:
    int _index;
    std::string _name;
};

using ColorDeficiencyTypesPtr = std::shared_ptr<ColorDeficiencyTypes>;

}  // namespace com::quorbel::utils
