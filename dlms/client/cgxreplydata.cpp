/*
 * Resets the command, more-data and completion state and clears every payload before a new
 * request.
 */
#include "dlms/client/cgxreplydata.h"

void CGXReplyData::Clear()
{
    command = DLMS_COMMAND_NONE;
    moreData = DLMS_DATA_REQUEST_TYPES_NONE;
    complete = false;
    data.Clear();
    value.Clear();
    frameData.Clear();
}
