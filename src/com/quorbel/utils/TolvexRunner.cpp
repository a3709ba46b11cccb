#include "com/quorbel/utils/TolvexRunner.h"

#include "platform/core/ScriptError.h"

namespace com::quorbel::utils {

TolvexRunner::TolvexRunner() = default;
TolvexRunner::~TolvexRunner() = default;

void TolvexRunner::registerVar(const std::string&, const platform::core::Dynamic&) {}

void TolvexRunner::execute(const std::string&) {
    throw platform::core::ScriptError::text("Remote scripts are not built yet.");
}

}  // namespace com::quorbel::utils
