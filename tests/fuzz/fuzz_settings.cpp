// libFuzzer target: arbitrary bytes as the settings file.
#include "readerfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzz::FuzzSettingsFile(data, size);
}
