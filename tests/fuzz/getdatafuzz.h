#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

// Feeds arbitrary bytes to CGXDLMSClient::GetData the way the link does: the first byte picks the
// request the client has just built, the rest arrives as meter bytes in chunks; complete replies go
// on to the parse and store calls. Always returns 0; faults show as sanitizer reports.
int FuzzGetData(const std::uint8_t* data, std::size_t size);

} // namespace fuzz
