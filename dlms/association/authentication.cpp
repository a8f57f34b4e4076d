/*
 * Supplies the cryptographic pieces of HLS mechanism 2, built on OpenSSL: the AES-128-ECB
 * challenge function, random challenges, and a comparison whose time does not depend on where the
 * bytes differ.
 */
#include "dlms/association/authentication.h"

#include "dlms/codec/errorcodes.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace dlms::association {

namespace {

constexpr unsigned long kBlock = 16;

// Rounds up to a multiple of 16: 1 gives 16, 16 stays 16, 17 gives 32.
unsigned long RoundUpToBlock(unsigned long size)
{
    return (size + kBlock - 1) / kBlock * kBlock;
}

} // namespace

int Mechanism2Function(const CGXByteBuffer& secret, const CGXByteBuffer& challenge, CGXByteBuffer& result)
{
    // The cipher call counts in int; no genuine challenge or secret comes near that.
    constexpr unsigned long kLimit = 0x10000;
    if (secret.GetSize() == 0 || challenge.GetSize() == 0 || secret.GetSize() > kLimit
        || challenge.GetSize() > kLimit)
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    unsigned char key[kBlock] = {};
    for (unsigned long i = 0; i < kBlock && i < secret.GetSize(); ++i)
        key[i] = secret.GetData()[i];
    // Example: an 8-byte challenge with a 20-byte secret encrypts 32 bytes, the challenge plus 24
    // zero bytes. With a 16-byte secret it encrypts 16 bytes.
    unsigned long size = RoundUpToBlock(challenge.GetSize());
    // The established form of the function pads a short challenge up to a long secret's length.
    if (secret.GetSize() > challenge.GetSize())
        size = RoundUpToBlock(secret.GetSize());
    std::vector<unsigned char> input(size, 0);
    std::copy(challenge.GetData(), challenge.GetData() + challenge.GetSize(), input.begin());
    // One spare block for the final call. Padding is turned off below, so written plus final must
    // equal size or the function fails.
    std::vector<unsigned char> output(size + kBlock, 0);

    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        &EVP_CIPHER_CTX_free);
    int written = 0;
    int final = 0;
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, key, nullptr) != 1
        || EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1
        || EVP_EncryptUpdate(ctx.get(), output.data(), &written, input.data(), static_cast<int>(size)) != 1
        || EVP_EncryptFinal_ex(ctx.get(), output.data() + written, &final) != 1
        || static_cast<unsigned long>(written + final) != size) {
        // The key copy is wiped on both the failure and the success path.
        OPENSSL_cleanse(key, sizeof(key));
        return DLMS_ERROR_CODE_DLMS_SECURITY_NOT_IMPLEMENTED;
    }
    OPENSSL_cleanse(key, sizeof(key));
    result.Clear();
    result.Set(output.data(), size);
    return DLMS_ERROR_CODE_OK;
}

int GenerateChallenge(unsigned long size, CGXByteBuffer& challenge)
{
    if (size < 8 || size > 64)
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    // Sized for the largest allowed challenge, which the range check above guarantees.
    unsigned char bytes[64];
    if (RAND_bytes(bytes, static_cast<int>(size)) != 1)
        return DLMS_ERROR_CODE_DLMS_SECURITY_NOT_IMPLEMENTED;
    challenge.Clear();
    challenge.Set(bytes, size);
    return DLMS_ERROR_CODE_OK;
}

bool SecretsEqual(const CGXByteBuffer& received, const CGXByteBuffer& expected)
{
    // Differing lengths return early, so only the content comparison runs in constant time. Two
    // empty buffers count as equal.
    if (received.GetSize() != expected.GetSize())
        return false;
    if (received.GetSize() == 0)
        return true;
    return CRYPTO_memcmp(received.GetData(), expected.GetData(), received.GetSize()) == 0;
}

} // namespace dlms::association
