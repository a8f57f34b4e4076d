#pragma once

#include "dlms/codec/cgxbytebuffer.h"
#include "dlms/codec/enums.h"

#include <string>

// A readable XML dump of A-XDR data for debug lines (pushed notifications). Both output types give
// the same simple form; nothing reads the standard form back.
class CGXDLMSTranslator {
public:
    explicit CGXDLMSTranslator(DLMS_TRANSLATOR_OUTPUT_TYPE type = DLMS_TRANSLATOR_OUTPUT_TYPE_SIMPLE_XML);

    // Decodes the values from the buffer's position to its end into nested elements named after their
    // types (<Structure Qty="2">, <UInt32 Value="100" />), octet strings in hex, numbers in decimal.
    // The position is left unchanged. 0, or 271/272 when the data does not decode (xml then empty).
    int DataToXml(CGXByteBuffer& data, std::string& xml);

    DLMS_TRANSLATOR_OUTPUT_TYPE GetOutputType() const { return outputType; }

private:
    DLMS_TRANSLATOR_OUTPUT_TYPE outputType;
};
