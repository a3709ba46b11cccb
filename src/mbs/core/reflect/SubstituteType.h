// A record type rebuilt from one stored type description of a file. It has no instantiator, so
// values of it cannot become views; it serves to read the stored layout (MbsReader).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mbs/core/ComposedType.h"
#include "mbs/core/reflect/SubstituteField.h"

namespace mbs::core::reflect {

class SubstituteType : public ComposedType {
public:
    // The size is taken as stored, not summed from the fields.
    SubstituteType(std::string name, std::string parentName,
                   std::vector<std::unique_ptr<SubstituteField>> storedFields, int storedSize);

    // Resolves the parent and the field types by name; unknown names stay null.
    void mapTypes(const std::map<std::string, MbsType*>& byName);

    const std::string& getParentName() const { return parentName; }

private:
    std::string parentName;
    std::vector<std::unique_ptr<SubstituteField>> substituteFields;
};

}  // namespace mbs::core::reflect
