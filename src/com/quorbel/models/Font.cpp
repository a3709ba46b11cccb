#include "com/quorbel/models/Font.h"

namespace com::quorbel::models {

Font::Font(int ID, int atlasID, std::string name, bool isDefault)
    : Resource(ID, std::move(name), atlasID), isDefault(isDefault) {}

}  // namespace com::quorbel::models
