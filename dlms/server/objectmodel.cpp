#include "dlms/server/objectmodel.h"

#include "dlms/association/authentication.h"

namespace dlms::server {

ObjectModel::~ObjectModel() = default;

std::vector<std::uint8_t> ObjectModel::NewChallenge(std::size_t length)
{
    CGXByteBuffer challenge;
    // A predictable challenge would let a recorded answer pass HLS: no weaker fallback, refuse instead.
    if (association::GenerateChallenge(static_cast<unsigned long>(length), challenge) != 0)
        return {};
    return challenge.GetBytes();
}

}
