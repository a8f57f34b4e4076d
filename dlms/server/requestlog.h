#pragma once

#include "dlms/server/objectmodel.h"

#include <cstdint>
#include <vector>

namespace dlms::server {

enum class Service {
    Associate,      // AARQ
    Release,        // RLRQ
    Get,            // GET-Request-Normal
    GetNext,        // GET-Request-Next
    Set,            // SET-Request-Normal, or the last block of a SET by blocks (whole value)
    SetBlock,       // a SET block that is not the last
    Action,         // ACTION-Request-Normal
    Unknown         // an APDU the server does not serve (answered with an exception)
};

// One decoded request, in arrival order. Retries and repeated frames are logged again only when
// the APDU is decoded again, so a test can count what the client really asked for.
struct RequestRecord {
    int clientSap = 0;
    Service service = Service::Unknown;
    int classId = 0;
    LogicalName name{};
    int index = 0;                      // attribute or method id
    int valueTag = -1;                  // A-XDR tag of the SET value or ACTION parameter, -1 none
    std::vector<std::uint8_t> value;    // the value's encoded Data, tag included
    int selector = 0;                   // selective access: 1 range, 2 entry, 0 none
    std::vector<std::uint8_t> selection; // encoded access parameters
    std::uint32_t blockNumber = 0;      // GET-Next and SET blocks
    int authentication = 0;             // Associate: mechanism id proposed (0 none, 1 LLS, 2 HLS)
};

}
