#pragma once

#include "dlms/objects/cgxdlmsclock.h"
#include "dlms/objects/cgxdlmsprofilegeneric.h"
#include "dlms/objects/cgxdlmsregister.h"

#include <memory>
#include <string>
#include <vector>

// The profile the decoding benchmarks store into: the clock and registers 1.0.k.8.0.255 scaled by
// 0.1, each at attribute 2.
struct LoadProfile {
    CGXDLMSProfileGeneric profile{"1.0.99.1.0.255"};
    CGXDLMSClock clock{"0.0.1.0.0.255"};
    std::vector<std::unique_ptr<CGXDLMSRegister>> registers;

    explicit LoadProfile(int registerCount)
    {
        profile.AddCaptureObject(&clock, 2, 0);
        for (int r = 0; r < registerCount; ++r) {
            registers.push_back(std::make_unique<CGXDLMSRegister>("1.0." + std::to_string(r + 1) + ".8.0.255"));
            registers.back()->SetScaler(0.1);
            profile.AddCaptureObject(registers.back().get(), 2, 0);
        }
    }
};
