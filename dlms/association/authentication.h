#pragma once

#include "dlms/codec/cgxbytebuffer.h"

namespace dlms::association {

// HLS mechanism 2 challenge function f: AES-128-ECB over the challenge zero-padded to a multiple of
// 16 (or to the secret's length rounded up to 16, when the secret is longer), under the secret
// zero-padded (or cut) to 16 bytes. Replaces result. 0, or 258 for an empty secret or challenge (or
// one above 64 KiB), 255 when the cipher cannot run.
int Mechanism2Function(const CGXByteBuffer& secret, const CGXByteBuffer& challenge, CGXByteBuffer& result);

// Replaces challenge with size bytes from the cryptographic generator. 0, 258 for a size outside
// 8..64 (the challenge lengths mechanism 2 allows), or 255 when the generator fails.
int GenerateChallenge(unsigned long size, CGXByteBuffer& challenge);

// Compares a received secret or challenge answer with the expected bytes in time that does not
// depend on where they differ.
bool SecretsEqual(const CGXByteBuffer& received, const CGXByteBuffer& expected);

} // namespace dlms::association
