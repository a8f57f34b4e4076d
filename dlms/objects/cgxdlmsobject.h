#pragma once

#include "dlms/codec/cgxdlmsvariant.h"
#include "dlms/codec/enums.h"

#include <array>
#include <map>
#include <memory>
#include <string>

// The base part of every COSEM interface object (IEC 62056-6-2): class id, logical name, version
// and the per-attribute declared wire types. Concrete, default-constructible and copyable: callers
// keep copies of the base part alone (a capture or push entry only reads the class id and the
// logical name). Subclasses store and encode their attributes through GetValue/SetValue.
//
// Codes: every int result is 0 or a DLMS_ERROR_CODE; 258 (INVALID_PARAMETER) means "the value does
// not fit this attribute or its declared type", and the object is then left as it was.
class CGXDLMSObject {
public:
    CGXDLMSObject();
    // An invalid logical name text leaves the name 0.0.0.0.0.0.
    explicit CGXDLMSObject(DLMS_OBJECT_TYPE type, const std::string& logicalName = std::string(),
                           unsigned char version = 0);
    CGXDLMSObject(const CGXDLMSObject& other) = default;
    CGXDLMSObject& operator=(const CGXDLMSObject& other) = default;
    virtual ~CGXDLMSObject();

    // A deep copy of the whole object (owned sub-objects included), for copies through base pointers.
    virtual std::unique_ptr<CGXDLMSObject> Clone() const;

    // Class ids this library does not implement (any 0..65535 a meter lists) are kept as well.
    DLMS_OBJECT_TYPE GetObjectType() const { return static_cast<DLMS_OBJECT_TYPE>(objectType); }
    void SetObjectType(DLMS_OBJECT_TYPE type) { objectType = type; }
    void SetObjectType(int classId) { objectType = classId; }
    unsigned char GetVersion() const { return version; }
    void SetVersion(unsigned char value) { version = value; }

    // Six dotted decimals, "1.0.32.7.0.255". Returns 0.
    int GetLogicalName(std::string& logicalName) const;
    std::string GetLogicalName() const;
    // Exactly six numbers 0..255, else 258 and the name unchanged.
    int SetLogicalName(const std::string& logicalName);
    const std::array<unsigned char, 6>& GetLogicalNameBytes() const { return logicalName; }
    void SetLogicalNameBytes(const std::array<unsigned char, 6>& value) { logicalName = value; }

    // The wire type of an attribute whose class leaves it open (Data 2, Register 2, Extended register
    // 2, Limiter 3/4/5). Declaring a type where the class fixes one is accepted and has no effect.
    int SetDataType(int attribute, DLMS_DATA_TYPE type);
    // The class's fixed type, else the declared type, else NONE. Returns 0.
    int GetDataType(int attribute, DLMS_DATA_TYPE& type) const;

    // Attribute 1 (logical name) included; the plain base object has only attribute 1.
    virtual int GetAttributeCount() const;
    virtual int GetMethodCount() const;

    // The attribute as it goes on the wire, for a SET or a server's GET answer: structures and arrays
    // in the class's layout, date-times as 12/5/4-byte octet strings, other values converted to the
    // declared or fixed type (258 when they do not fit). dateTimeSkips is OR-ed into the skips of
    // every date-time encoded (the client passes its date-time skip mask, 0x300).
    int GetValue(int attribute, CGXDLMSVariant& value);
    virtual int GetValue(int attribute, CGXDLMSVariant& value, DATETIME_SKIPS dateTimeSkips);

    // Stores a received value (after a GET on the client, after a SET on the server). Date-time
    // attributes take either an octet string of the right length or a date-time variant.
    // Returns 0, or 258 with the attribute unchanged. Declared types are not changed here.
    virtual int SetValue(int attribute, CGXDLMSVariant& value);
    // As SetValue, but the object may take parts of value over instead of copying them; value is
    // then left in an unspecified state. A value that does not fit is left as it was.
    virtual int TakeValue(int attribute, CGXDLMSVariant& value);

    // Carries out method `method` on this object (the meter's side). 0 on success, 258 for a
    // parameter that does not fit, 254 (NOT_IMPLEMENTED) for a method this object does not carry
    // out (the server answers those itself or refuses them).
    virtual int Invoke(int method, CGXDLMSVariant& parameter);

    // "0.0.0.0.0.0"-style text of six bytes, and its inverse (false for anything but six 0..255).
    static std::string LogicalNameToString(const std::array<unsigned char, 6>& bytes);
    static bool ParseLogicalName(const std::string& text, std::array<unsigned char, 6>& bytes);

protected:
    // The type a class fixes for an attribute, NONE where the attribute is open.
    virtual DLMS_DATA_TYPE GetFixedDataType(int attribute) const;
    // The declared type only (NONE when none was declared).
    DLMS_DATA_TYPE GetDeclaredDataType(int attribute) const;

private:
    // An int, not the enum: a class id outside the enumerators must stay a valid value.
    int objectType = DLMS_OBJECT_TYPE_NONE;
    std::array<unsigned char, 6> logicalName{};
    unsigned char version = 0;
    std::map<int, DLMS_DATA_TYPE> dataTypes;
};
