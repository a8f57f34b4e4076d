// libFuzzer target: arbitrary bytes as a tariff-schedule file.
#include "readerfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzz::FuzzScheduleFile(data, size);
}
