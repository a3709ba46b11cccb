// libFuzzer target for the remote-script parser: any bytes as script text. A parse either gives a
// program or a text error "line N: ..." with N inside the text; nothing else may escape, and deep
// nesting must be refused before it costs the stack. Kept inputs live in
// tests/data/fuzz/tolvex_parse/.
#include "com/quorbel/utils/tolvex/Parser.h"
#include "platform/core/ScriptError.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        (void)com::quorbel::utils::tolvex::Parser().parse(text);
    } catch (const platform::core::ScriptError& e) {
        const std::string message = e.what();
        if (!e.isText() || message.rfind("line ", 0) != 0) std::abort();
        const long line = std::strtol(message.c_str() + 5, nullptr, 10);
        const long lines = 1 + std::count(text.begin(), text.end(), '\n');
        if (line < 1 || line > lines) std::abort();
    }
    return 0;
}
