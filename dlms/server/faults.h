#pragma once

#include "dlms/server/objectmodel.h"

#include <vector>

namespace dlms::server {

// A Data-Access-Result forced on one attribute or method, before the model is asked.
struct AccessFault {
    int clientSap = 0;          // 0: every client
    LogicalName name{};
    Operation operation = Operation::Read;
    int index = 0;              // attribute or method id
    int result = 3;             // 3 read-write denied, 4 undefined, 11 unavailable, ...
};

// Misbehaviour the simulator switches on to drive the client's failure paths. Counters count down
// as they are used; the simulator may change any field between two Receive calls.
struct Faults {
    bool silent = false;        // never answer anything
    int silentFromFrame = 0;    // 0 off; N: no answer to the Nth frame addressed to the server and on
    int silentFromRequest = 0;  // 0 off; N: no answer to the Nth request APDU and on (AARQ counts)
    int dmReplies = 0;          // answer the next n frames with DM instead
    int frmrReplies = 0;        // answer the next n frames with FRMR instead
    int rnrReplies = 0;         // answer the next n I-frames with RNR and drop them (the client resends)
    int corruptFcsReplies = 0;  // spoil the FCS of the next n reply frames
    int cutAfterBlock = 0;      // 0 off; N: no answer once GET block N has gone out (transfer cut)
    std::vector<AccessFault> accessFaults;
};

}
