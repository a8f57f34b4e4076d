#pragma once

#include <cstddef>
#include <cstdint>

namespace dlms::server {

// Feeds arbitrary bytes to a connected and associated session over a small in-memory object
// model. For a libFuzzer target; always returns 0.
int FuzzSession(const std::uint8_t* data, std::size_t size);

}
