// libFuzzer target: arbitrary bytes as a modem's answer.
#include "readerfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzz::FuzzModemAnswer(data, size);
}
