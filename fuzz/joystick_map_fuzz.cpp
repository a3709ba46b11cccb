// libFuzzer target for saved joystick maps: the bytes as the store file "_jc-fuzz.save" that
// Input::loadJoystickConfig opens (as they stand, and as the body of a file with a correct header,
// so that mutations reach the JSON and the bindings), on a bare engine with two controls. The map
// is then pressed, saved and loaded again. A refused store opens empty and is traced; a crash, a
// hang or a sanitizer report is a fault, and so is a binding to a control that does not exist.
// Kept inputs live in tests/data/fuzz/joystick_map/.
#include "../tests/support/EngineTestSupport.h"

#include "com/quorbel/Input.h"
#include "platform/core/StaticState.h"
#include "platform/core/Trace.h"
#include "platform/io/Files.h"
#include "platform/storage/SharedObject.h"
#include "platform/storage/StoreFile.h"

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

namespace {

using com::quorbel::Input;
using platform::storage::SharedObject;
using platform::storage::StoreFile;

const std::filesystem::path& storeDir() {
    static const std::filesystem::path dir = [] {
        std::string d = (std::filesystem::temp_directory_path() / "joystick-map-fuzz-XXXXXX").string();
        if (!mkdtemp(d.data())) std::abort();
        return std::filesystem::path(d);
    }();
    return dir;
}

void loadFrom(const std::string& fileBytes) {
    platform::core::StaticStates::resetAll();
    SharedObject::setDirectory(storeDir());
    platform::io::Files::writeBytes(storeDir() / "_jc-fuzz.save",
                                    std::span(reinterpret_cast<const std::uint8_t*>(fileBytes.data()), fileBytes.size()));
    testsupport::BareEngine bare;
    Input::enable();
    Input::define("jump", {32});
    Input::define("fire", {70});
    Input::loadJoystickConfig("fuzz");
    for (const auto& [id, control] : Input::state().joyControlMap) {
        if (!control || control != Input::getControl(control->name)) std::abort();
    }
    Input::onJoyButtonDown(0, 1);
    Input::onJoyAxisMove(0, 0, 0.5);
    Input::saveJoystickConfig("again");
    SharedObject::resetStatics();
    Input::loadJoystickConfig("again");
    platform::core::StaticStates::resetAll();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every skipped binding traces; the log is not what is tested.
    platform::core::Trace::setHandler({});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    loadFrom(body);
    const auto crc = StoreFile::crc32(std::span(data, size));
    char header[64];
    std::snprintf(header, sizeof header, "ORVINT-STORE %d %08x %zu\n", StoreFile::VERSION, static_cast<unsigned>(crc), size);
    loadFrom(header + body);
    return 0;
}
