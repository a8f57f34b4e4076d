// libFuzzer target: arbitrary bytes as a special-days file.
#include "readerfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzz::FuzzSpecialDaysFile(data, size);
}
