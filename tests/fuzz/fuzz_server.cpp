// libFuzzer target: arbitrary client bytes into the meter simulator's request parsing.
#include "dlms/server/fuzzsession.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return dlms::server::FuzzSession(data, size);
}
