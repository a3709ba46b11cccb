// The texts the class registry's sources share (ClassInfo.cpp, ClassRegistry.cpp): a C++ type's
// readable name and a quoted member name. Registry use only.
#pragma once

#include <cxxabi.h>
#include <cstdlib>
#include <string>
#include <string_view>
#include <typeinfo>

namespace platform::core::detail {

inline std::string readableType(const std::type_info& t) {
    int status = 0;
    char* name = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : t.name();
    std::free(name);
    return out;
}

// Appended, not "\"" + std::string(s): g++ 12 at -O3 warns a false -Wrestrict on that form.
inline std::string quoted(std::string_view s) {
    std::string out = "\"";
    out.append(s).append("\"");
    return out;
}

}  // namespace platform::core::detail
