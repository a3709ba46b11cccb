// `PosInfos`: a trace line's position as the authoring-tool link sends it.
#include "com/quorbel/utils/PosInfos.h"

#include <string>

namespace com::quorbel::utils {

PosInfos PosInfos::of(const platform::core::TracePosition& p) {
    return {std::string(p.className), p.methodName(), std::string(p.fileName()), p.line};
}

}  // namespace com::quorbel::utils
