#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A growable byte array with a read position. Appending never moves the position; reads start at the
// position and advance it. Multi-byte values are big-endian, floats IEEE 754.
// Every read returns 0 or DLMS_ERROR_CODE_ENCODING_FAILED (272) when fewer bytes remain than it
// needs; a failed read changes neither the position nor the output.
class CGXByteBuffer {
public:
    CGXByteBuffer() = default;
    CGXByteBuffer(const unsigned char* data, unsigned long count);
    explicit CGXByteBuffer(const std::vector<unsigned char>& data);

    unsigned long GetSize() const { return static_cast<unsigned long>(bytes.size()); }
    // Truncates or zero-extends; the position is pulled back when it would lie past the end.
    void SetSize(unsigned long size);
    unsigned long GetPosition() const { return position; }
    // Positions past the end are clamped to the size.
    void SetPosition(unsigned long value);
    // Bytes from the position to the end.
    unsigned long Available() const { return static_cast<unsigned long>(bytes.size()) - position; }
    void Reserve(unsigned long capacity) { bytes.reserve(capacity); }

    // Pointer to the first byte (not to the position); null when the buffer is empty.
    unsigned char* GetData() { return bytes.empty() ? nullptr : bytes.data(); }
    const unsigned char* GetData() const { return bytes.empty() ? nullptr : bytes.data(); }
    const std::vector<unsigned char>& GetBytes() const { return bytes; }
    // Size and position 0.
    void Clear();
    // Drops the bytes before the position; the position becomes 0.
    void Trim();

    void SetUInt8(unsigned char value);
    void SetUInt16(unsigned short value);
    void SetUInt32(uint32_t value);
    void SetUInt64(uint64_t value);
    void SetInt8(signed char value) { SetUInt8(static_cast<unsigned char>(value)); }
    void SetInt16(short value) { SetUInt16(static_cast<unsigned short>(value)); }
    void SetInt32(int32_t value) { SetUInt32(static_cast<uint32_t>(value)); }
    void SetInt64(int64_t value) { SetUInt64(static_cast<uint64_t>(value)); }
    void SetFloat(float value);
    void SetDouble(double value);
    // Overwrite bytes already present (the size must cover them; otherwise nothing happens and 272).
    int SetUInt8(unsigned long index, unsigned char value);
    int SetUInt16(unsigned long index, unsigned short value);
    int SetUInt32(unsigned long index, uint32_t value);
    void Set(const void* data, unsigned long count);
    // Appends count bytes of data starting at index (all remaining bytes for the default count);
    // the part outside data is ignored.
    void Set(const CGXByteBuffer& data, unsigned long index = 0, unsigned long count = static_cast<unsigned long>(-1));
    void AddString(const std::string& value);
    void AddString(const char* value);

    int GetUInt8(unsigned char* value);
    int GetUInt16(unsigned short* value);
    int GetUInt32(uint32_t* value);
    int GetUInt64(uint64_t* value);
    int GetInt8(signed char* value);
    int GetInt16(short* value);
    int GetInt32(int32_t* value);
    int GetInt64(int64_t* value);
    int GetFloat(float* value);
    int GetDouble(double* value);
    int Get(unsigned char* value, unsigned long count);
    // Peeks at an absolute index without moving the position.
    int GetUInt8(unsigned long index, unsigned char* value) const;
    int GetUInt16(unsigned long index, unsigned short* value) const;
    int GetUInt32(unsigned long index, uint32_t* value) const;

    // Copies count bytes starting at index into target (replacing its contents); 272 when out of range.
    int SubArray(unsigned long index, unsigned long count, CGXByteBuffer& target) const;
    // True (and the position advanced past them) when the next bytes equal data; otherwise no change.
    bool Compare(const unsigned char* data, unsigned long count);

    // Upper-case hex pairs separated by one blank ("7E A0 07"); "" when empty.
    std::string ToHexString() const;
    std::string ToHexString(bool addSpaces) const;
    std::string ToHexString(unsigned long index, unsigned long count, bool addSpaces = true) const;
    // Appends the bytes of a hex text; blanks, tabs and line breaks are ignored. An odd number of
    // digits or another character appends nothing and returns DLMS_ERROR_CODE_INVALID_PARAMETER.
    int SetHexString(const std::string& value);
    // The bytes of a hex text, empty when the text is not valid (see SetHexString).
    static CGXByteBuffer FromHexString(const std::string& value);

    bool operator==(const CGXByteBuffer& other) const { return bytes == other.bytes; }
    bool operator!=(const CGXByteBuffer& other) const { return bytes != other.bytes; }

private:
    std::vector<unsigned char> bytes;
    unsigned long position = 0;
};

namespace dlms {

// Parses a record with body from the read position. The result and the position change only on
// success, so a reply cut short can be parsed again when more bytes have come.
template <class Record, class Body>
int ParseOrRewind(CGXByteBuffer& data, Record parsed, Record& out, Body body)
{
    const unsigned long start = data.GetPosition();
    const int ret = body(data, parsed);
    if (ret != 0) {
        data.SetPosition(start);
        return ret;
    }
    out = std::move(parsed);
    return 0;
}

} // namespace dlms
