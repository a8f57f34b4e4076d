// libFuzzer target: arbitrary meter bytes into the client's GetData path.
#include "getdatafuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzz::FuzzGetData(data, size);
}
