#pragma once

// The library's English text for a result code, meant for debug lines; the application keeps its own
// user texts keyed by the same codes.
class CGXDLMSConverter {
public:
    // Exception-response codes (bit 0x80000000) by their service-error, then confirmed-service errors
    // (0x40000000), communication errors (0x20000000), then the plain codes; "Unknown error." for
    // anything else. Never fails; the text is static.
    static const char* GetErrorMessage(int code);
};
