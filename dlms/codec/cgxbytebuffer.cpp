/*
 * Implements the byte buffer in three groups. Appends write big-endian at the end. Reads at the
 * position check the bytes remaining, return 272 when short and advance only on success.
 * Overwrites and peeks at an absolute index never move the position. The wider position reads
 * reuse the index peeks at the current position and then advance. Hex text conversion is built on
 * a private digit parser.
 */
#include "dlms/codec/cgxbytebuffer.h"

#include "dlms/codec/errorcodes.h"

#include <cstring>

namespace {

// Maps one hex character to 0..15 in either case; -1 for anything else lets SetHexString reject
// the whole text.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

CGXByteBuffer::CGXByteBuffer(const unsigned char* data, unsigned long count)
{
    // Set ignores a null pointer or zero count, so such input yields an empty buffer.
    Set(data, count);
}

CGXByteBuffer::CGXByteBuffer(const std::vector<unsigned char>& data)
    : bytes(data)
{
}

// New bytes from growing are zero; shrinking below the position pulls it back so Available never
// wraps.
void CGXByteBuffer::SetSize(unsigned long size)
{
    bytes.resize(size);
    if (position > size) {
        position = size;
    }
}

void CGXByteBuffer::SetPosition(unsigned long value)
{
    position = value > bytes.size() ? static_cast<unsigned long>(bytes.size()) : value;
}

void CGXByteBuffer::Clear()
{
    bytes.clear();
    position = 0;
}

// Relies on position never exceeding the size, which SetSize and SetPosition both keep; bytes
// already read are discarded, e.g. size 10, position 4 leaves 6 bytes at position 0.
void CGXByteBuffer::Trim()
{
    bytes.erase(bytes.begin(), bytes.begin() + position);
    position = 0;
}

void CGXByteBuffer::SetUInt8(unsigned char value)
{
    bytes.push_back(value);
}

void CGXByteBuffer::SetUInt16(unsigned short value)
{
    // High byte first: 0x1234 is appended as 12 34.
    bytes.push_back(static_cast<unsigned char>(value >> 8));
    bytes.push_back(static_cast<unsigned char>(value));
}

void CGXByteBuffer::SetUInt32(uint32_t value)
{
    // Shifts 24, 16, 8, 0 put the most significant byte first; the casts keep only the low eight
    // bits of each shift.
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<unsigned char>(value >> shift));
    }
}

void CGXByteBuffer::SetUInt64(uint64_t value)
{
    for (int shift = 56; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<unsigned char>(value >> shift));
    }
}

void CGXByteBuffer::SetFloat(float value)
{
    uint32_t bits;
    // memcpy copies the IEEE bit pattern without breaking aliasing rules; 1.0f goes out as 3F 80
    // 00 00.
    std::memcpy(&bits, &value, sizeof bits);
    SetUInt32(bits);
}

void CGXByteBuffer::SetDouble(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    SetUInt64(bits);
}

int CGXByteBuffer::SetUInt8(unsigned long index, unsigned char value)
{
    // Index overwrites never grow the buffer; they only replace bytes already present.
    if (index >= bytes.size()) {
        return DLMS_ERROR_CODE_ENCODING_FAILED;
    }
    bytes[index] = value;
    return DLMS_ERROR_CODE_OK;
}

int CGXByteBuffer::SetUInt16(unsigned long index, unsigned short value)
{
    // The size test comes first because size - 2 is unsigned and would wrap to a huge value for a
    // one-byte buffer, letting any index pass.
    if (bytes.size() < 2 || index > bytes.size() - 2) {
        return DLMS_ERROR_CODE_ENCODING_FAILED;
    }
    bytes[index] = static_cast<unsigned char>(value >> 8);
    bytes[index + 1] = static_cast<unsigned char>(value);
    return DLMS_ERROR_CODE_OK;
}

int CGXByteBuffer::SetUInt32(unsigned long index, uint32_t value)
{
    if (bytes.size() < 4 || index > bytes.size() - 4) {
        return DLMS_ERROR_CODE_ENCODING_FAILED;
    }
    for (int i = 0; i < 4; ++i) {
        bytes[index + i] = static_cast<unsigned char>(value >> (24 - 8 * i));
    }
    return DLMS_ERROR_CODE_OK;
}

void CGXByteBuffer::Set(const void* data, unsigned long count)
{
    if (data == nullptr || count == 0) {
        return;
    }
    const auto* p = static_cast<const unsigned char*>(data);
    bytes.insert(bytes.end(), p, p + count);
}

void CGXByteBuffer::Set(const CGXByteBuffer& data, unsigned long index, unsigned long count)
{
    const unsigned long size = data.GetSize();
    // An index at or past the end appends nothing; a count beyond the end, including the default
    // of all ones, is clipped to what remains.
    if (index >= size) {
        return;
    }
    if (count > size - index) {
        count = size - index;
    }
    // Appending from this very buffer goes through a copy, because inserting a range of the vector
    // into itself may reallocate and invalidate the source iterators.
    if (&data == this) {
        const std::vector<unsigned char> copy(bytes.begin() + index, bytes.begin() + index + count);
        bytes.insert(bytes.end(), copy.begin(), copy.end());
        return;
    }
    bytes.insert(bytes.end(), data.bytes.begin() + index, data.bytes.begin() + index + count);
}

void CGXByteBuffer::AddString(const std::string& value)
{
    bytes.insert(bytes.end(), value.begin(), value.end());
}

void CGXByteBuffer::AddString(const char* value)
{
    if (value != nullptr) {
        // Only the characters up to the terminator are appended, never the terminator itself.
        Set(value, static_cast<unsigned long>(std::strlen(value)));
    }
}

int CGXByteBuffer::GetUInt8(unsigned char* value)
{
    if (Available() < 1) {
        return DLMS_ERROR_CODE_ENCODING_FAILED;
    }
    *value = bytes[position++];
    return DLMS_ERROR_CODE_OK;
}

int CGXByteBuffer::GetUInt16(unsigned short* value)
{
    // Peeks at the position first and advances by two only when the peek succeeded, so a short
    // read leaves the position unchanged.
    const int ret = GetUInt16(position, value);
    if (ret == DLMS_ERROR_CODE_OK) {
        position += 2;
    }
    return ret;
}

int CGXByteBuffer::GetUInt32(uint32_t* value)
{
    const int ret = GetUInt32(position, value);
    if (ret == DLMS_ERROR_CODE_OK) {
        position += 4;
    }
    return ret;
}

int CGXByteBuffer::GetUInt64(uint64_t* value)
{
    // All eight bytes are checked before any is read, then assembled most significant first.
    if (Available() < 8) {
        return DLMS_ERROR_CODE_ENCODING_FAILED;
    }
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) {
        v = (v << 8) | bytes[position + i];
    }
    position += 8;
    *value = v;
    return DLMS_ERROR_CODE_OK;
}

int CGXByteBuffer::GetInt8(signed char* value)
{
    unsigned char v;
    const int ret = GetUInt8(&v);
    if (ret == DLMS_ERROR_CODE_OK) {
        *value = static_cast<signed char>(v);
    }
    return ret;
}

int CGXByteBuffer::GetInt16(short* value)
{
    unsigned short v;
    const int ret = GetUInt16(&v);
    if (ret == DLMS_ERROR_CODE_OK) {
        *value = static_cast<short>(v);
    }
    return ret;
}

int CGXByteBuffer::GetInt32(int32_t* value)
{
    uint32_t v;
    const int ret = GetUInt32(&v);
    if (ret == DLMS_ERROR_CODE_OK) {
        *value = static_cast<int32_t>(v);
    }
    return ret;
}

int CGXByteBuffer::GetInt64(int64_t* value)
{
    uint64_t v;
    const int ret = GetUInt64(&v);
    if (ret == DLMS_ERROR_CODE_OK) {
        *value = static_cast<int64_t>(v);
    }
    return ret;
}

int CGXByteBuffer::GetFloat(float* value)
{
    uint32_t bits;
    const int ret = GetUInt32(&bits);
    if (ret == DLMS_ERROR_CODE_OK) {
        std::memcpy(value, &bits, sizeof bits);
    }
    return ret;
}

int CGXByteBuffer::GetDouble(double* value)
{
    uint64_t bits;
    const int ret = GetUInt64(&bits);
    if (ret == DLMS_ERROR_CODE_OK) {
        std::memcpy(value, &bits, sizeof bits);
    }
    return ret;
}

int CGXByteBuffer::Get(unsigned char* value, unsigned long count)
{
    // A count of zero succeeds without touching value, which may then be null; memcpy is skipped
    // for that case.
    if (Available() < count) {
        return DLMS_ERROR_CODE_ENCODING_FAILED;
    }
    if (count != 0) {
        std::memcpy(value, bytes.data() + position, count);
    }
    position += count;
    return DLMS_ERROR_CODE_OK;
}

int CGXByteBuffer::GetUInt8(unsigned long index, unsigned char* value) const
{
    if (index >= bytes.size()) {
        return DLMS_ERROR_CODE_ENCODING_FAILED;
    }
    *value = bytes[index];
    return DLMS_ERROR_CODE_OK;
}

int CGXByteBuffer::GetUInt16(unsigned long index, unsigned short* value) const
{
    if (bytes.size() < 2 || index > bytes.size() - 2) {
        return DLMS_ERROR_CODE_ENCODING_FAILED;
    }
    *value = static_cast<unsigned short>((bytes[index] << 8) | bytes[index + 1]);
    return DLMS_ERROR_CODE_OK;
}

int CGXByteBuffer::GetUInt32(unsigned long index, uint32_t* value) const
{
    if (bytes.size() < 4 || index > bytes.size() - 4) {
        return DLMS_ERROR_CODE_ENCODING_FAILED;
    }
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        v = (v << 8) | bytes[index + i];
    }
    *value = v;
    return DLMS_ERROR_CODE_OK;
}

int CGXByteBuffer::SubArray(unsigned long index, unsigned long count, CGXByteBuffer& target) const
{
    // An index equal to the size with count 0 is accepted and yields an empty target; testing
    // count against size - index avoids overflow in index + count.
    if (index > bytes.size() || count > bytes.size() - index) {
        return DLMS_ERROR_CODE_ENCODING_FAILED;
    }
    target.bytes.assign(bytes.begin() + index, bytes.begin() + index + count);
    target.position = 0;
    return DLMS_ERROR_CODE_OK;
}

bool CGXByteBuffer::Compare(const unsigned char* data, unsigned long count)
{
    // A zero count always matches and leaves the position where it was.
    if (Available() < count || (count != 0 && std::memcmp(bytes.data() + position, data, count) != 0)) {
        return false;
    }
    position += count;
    return true;
}

std::string CGXByteBuffer::ToHexString() const
{
    return ToHexString(0, GetSize(), true);
}

std::string CGXByteBuffer::ToHexString(bool addSpaces) const
{
    return ToHexString(0, GetSize(), addSpaces);
}

std::string CGXByteBuffer::ToHexString(unsigned long index, unsigned long count, bool addSpaces) const
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    // An index past the end gives an empty text; the count is clipped to the bytes present, and
    // three characters per byte is an upper bound for the reserve.
    if (index >= bytes.size()) {
        return text;
    }
    if (count > bytes.size() - index) {
        count = static_cast<unsigned long>(bytes.size()) - index;
    }
    text.reserve(count * 3);
    for (unsigned long i = index; i < index + count; ++i) {
        if (addSpaces && i != index) {
            text.push_back(' ');
        }
        // High nibble, then low: the byte 0x7E becomes "7E".
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 0x0F]);
    }
    return text;
}

int CGXByteBuffer::SetHexString(const std::string& value)
{
    // Digits collect in a separate vector so an invalid text appends nothing to the buffer.
    std::vector<unsigned char> parsed;
    parsed.reserve(value.size() / 2);
    // Holds the first digit of a pair, -1 when none is pending; blanks are skipped even inside a
    // pair, so "7 E" gives 0x7E.
    int high = -1;
    for (char c : value) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            continue;
        }
        const int digit = HexDigit(c);
        if (digit < 0) {
            return DLMS_ERROR_CODE_INVALID_PARAMETER;
        }
        if (high < 0) {
            high = digit;
        } else {
            parsed.push_back(static_cast<unsigned char>((high << 4) | digit));
            high = -1;
        }
    }
    // A digit left over means an odd count.
    if (high >= 0) {
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    }
    bytes.insert(bytes.end(), parsed.begin(), parsed.end());
    return DLMS_ERROR_CODE_OK;
}

CGXByteBuffer CGXByteBuffer::FromHexString(const std::string& value)
{
    CGXByteBuffer buffer;
    // The return code is dropped; invalid text leaves the buffer empty.
    buffer.SetHexString(value);
    return buffer;
}
