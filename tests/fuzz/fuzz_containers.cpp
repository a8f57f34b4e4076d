// libFuzzer target: arbitrary bytes as hostile values decoded by a settings or tariff container.
#include "readerfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzz::FuzzContainerDecode(data, size);
}
