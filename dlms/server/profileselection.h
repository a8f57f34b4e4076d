#pragma once

#include "dlms/codec/cgxbytebuffer.h"
#include "dlms/server/objectmodel.h"

namespace dlms::server {

// Selective access to a profile generic buffer (IEC 62056-6-2): selector 1 range_descriptor or
// 2 entry_descriptor, parameters being the request's encoded Data. Appends the selected rows as an
// array of structures to data. 0, or the Data-Access-Result to answer (the model's, or 250 for
// parameters that do not describe a selection of this profile).
int SelectProfileRows(ObjectModel& model, int clientSap, CGXDLMSObject& profile, unsigned char selector,
                      CGXByteBuffer& parameters, CGXByteBuffer& data);

}
