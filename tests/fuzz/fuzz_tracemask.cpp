// libFuzzer target: arbitrary bytes as the frames of one exchange, masked for the frame trace.
#include "readerfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzz::FuzzTraceMask(data, size);
}
