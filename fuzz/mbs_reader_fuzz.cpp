// libFuzzer harness for the record reader (built only with ORVINT_FUZZ and clang).
#include "MbsReaderTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mbs_fuzz::readAll(data, size);
    return 0;
}
