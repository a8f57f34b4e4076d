#include "link/secretscanner.h"

#include "dlms/codec/enums.h"
#include "dlms/codec/errorcodes.h"
#include "dlms/hdlc/hdlcframe.h"

#include <algorithm>
#include <limits>

namespace {

// A region that runs to the APDU's end, whatever its length turns out to be.
const unsigned long toApduEnd = std::numeric_limits<unsigned long>::max();

// IEC 62056-46 frame layout, counted from the opening flag.
struct FrameLayout {
    unsigned long total = 0;  // both flags included
    unsigned long infoStart = 0;
    unsigned long infoEnd = 0;
    bool hasInfo = false;
    bool segmented = false;
};

// 1 with the layout, 0 when the header is not complete yet, -1 when the bytes open no frame. A frame
// begins where the receiver takes one to begin: at a header that checks. A damaged one only needs a
// header laid out as a frame's.
int parseFrameLayout(const unsigned char* p, unsigned long available, unsigned long maxLength, bool damaged,
                     FrameLayout& layout)
{
    dlms::hdlc::FrameHeader header;
    const int ret = damaged ? dlms::hdlc::ParseHeader(p, available, dlms::hdlc::kMaxFrameLength, header)
                            : dlms::hdlc::CheckHeader(p, available, maxLength, header);
    if (ret == DLMS_ERROR_CODE_FALSE)
        return 0;
    if (ret != 0)
        return -1;
    const unsigned long length = header.length;
    const unsigned long control = header.control;
    layout.total = length + 2;
    layout.segmented = (p[1] & 0x08) != 0;
    // Only I-frames carry the APDUs that can hold a secret; UI frames bring notifications. The
    // control byte of a damaged header may have lost the I-frame's bit.
    layout.hasInfo = length > control + 2 && (damaged || (control < available && (p[control] & 1) == 0));
    layout.infoStart = control + 3;
    layout.infoEnd = length - 1;
    return 1;
}

// A BER or A-XDR length at pos: 1 with the value, 0 when more bytes are needed, -1 when malformed.
int readLength(const QByteArray& data, int& pos, unsigned long& value)
{
    if (pos >= data.size())
        return 0;
    const unsigned char first = static_cast<unsigned char>(data[pos]);
    if (first < 0x80) {
        value = first;
        ++pos;
        return 1;
    }
    const int count = first & 0x7F;
    if (count == 0 || count > 4)
        return -1;
    if (pos + count >= data.size())
        return 0;
    value = 0;
    for (int i = 1; i <= count; ++i)
        value = (value << 8) | static_cast<unsigned char>(data[pos + i]);
    pos += count + 1;
    return 1;
}

bool isStringTag(unsigned char tag)
{
    return tag == DLMS_DATA_TYPE_OCTET_STRING || tag == DLMS_DATA_TYPE_STRING || tag == DLMS_DATA_TYPE_STRING_UTF8;
}

// A frame's checksums are functions of its bytes: shown beside a masked secret they would let anyone
// test candidate passwords offline, so they go with it.
void hideChecksums(const FrameLayout& layout, unsigned long available, std::vector<bool>& mask, unsigned long base,
                   bool always = false)
{
    const unsigned long end = std::min(available, layout.infoEnd);
    bool secretInFrame = always;
    for (unsigned long i = layout.infoStart; i < end && !secretInFrame; ++i)
        secretInFrame = mask[base + i];
    if (!secretInFrame)
        return;
    for (unsigned long i : {layout.infoStart - 2, layout.infoStart - 1, layout.infoEnd, layout.infoEnd + 1}) {
        if (i < available)
            mask[base + i] = true;
    }
}

// The kind whose APDU begins with this tag.
SecretScanner::Kinds kindsOfTag(unsigned char tag)
{
    switch (tag) {
    case DLMS_COMMAND_AARQ:
        return SecretScanner::bit(SecretScanner::CallingAuthentication);
    case DLMS_COMMAND_AARE:
        return SecretScanner::bit(SecretScanner::RespondingAuthentication);
    case DLMS_COMMAND_SET_REQUEST:
        return SecretScanner::bit(SecretScanner::SecretWrite);
    case DLMS_COMMAND_GET_RESPONSE:
        return SecretScanner::bit(SecretScanner::SecretRead);
    case DLMS_COMMAND_METHOD_REQUEST:
        return SecretScanner::bit(SecretScanner::ActionParameter);
    case DLMS_COMMAND_METHOD_RESPONSE:
        return SecretScanner::bit(SecretScanner::ActionReturn);
    default:
        return 0;
    }
}

}  // namespace

SecretScanner::SecretScanner(Kind kind) : kindSet(bit(kind)) {}

SecretScanner SecretScanner::forKinds(Kinds kinds)
{
    SecretScanner scanner(CallingAuthentication);
    scanner.kindSet = kinds;
    return scanner;
}

long SecretScanner::frameLength(const unsigned char* data, unsigned long available, unsigned long maxLength)
{
    FrameLayout layout;
    const int r = parseFrameLayout(data, available, maxLength, false, layout);
    return r == 1 ? static_cast<long>(layout.total) : r;
}

long SecretScanner::damagedFrameLength(const unsigned char* data, unsigned long available)
{
    FrameLayout layout;
    const int r = parseFrameLayout(data, available, dlms::hdlc::kMaxFrameLength, true, layout);
    return r == 1 ? static_cast<long>(layout.total) : r;
}

unsigned long SecretScanner::headerLength(const unsigned char* data, unsigned long available)
{
    FrameLayout layout;
    if (parseFrameLayout(data, available, dlms::hdlc::kMaxFrameLength, true, layout) != 1)
        return 0;
    return layout.infoStart - 2 <= available ? layout.infoStart - 2 : 0;
}

void SecretScanner::scanFrame(const unsigned char* frame, unsigned long available, std::vector<bool>& mask,
                              unsigned long base)
{
    scan(frame, available, mask, base, false);
}

void SecretScanner::scanDamaged(const unsigned char* frame, unsigned long available, std::vector<bool>& mask,
                                unsigned long base) const
{
    // Perhaps a false start: the APDU followed across frames must not take its bytes.
    SecretScanner copy(*this);
    copy.scan(frame, available, mask, base, true);
}

void SecretScanner::scan(const unsigned char* frame, unsigned long available, std::vector<bool>& mask,
                         unsigned long base, bool damaged)
{
    FrameLayout layout;
    if (parseFrameLayout(frame, available, dlms::hdlc::kMaxFrameLength, damaged, layout) != 1 || !layout.hasInfo)
        return;
    const bool complete = available >= layout.total;
    const unsigned long end = std::min(available, layout.infoEnd);
    if (!complete) {
        SecretScanner copy(*this);
        copy.scanInfo(frame, end, layout.infoStart, mask, base);
    } else {
        scanInfo(frame, end, layout.infoStart, mask, base);
        if (!layout.segmented && apduOpen) {
            apduOpen = false;
            if (!apdu.isEmpty())
                takenSet |= kindSet & kindsOfTag(at(0));
        }
    }
    hideChecksums(layout, available, mask, base);
}

void SecretScanner::maskChecksums(const unsigned char* frame, unsigned long available, std::vector<bool>& mask,
                                  unsigned long base, bool always)
{
    FrameLayout layout;
    if (parseFrameLayout(frame, available, dlms::hdlc::kMaxFrameLength, true, layout) == 1 && layout.hasInfo)
        hideChecksums(layout, available, mask, base, always);
}

void SecretScanner::scanInfo(const unsigned char* frame, unsigned long end, unsigned long i, std::vector<bool>& mask,
                             unsigned long base)
{
    if (!apduOpen && i < end) {
        apduOpen = true;
        apdu.clear();
        regionState = 0;
        // The LLC header (E6 E6 00 or E6 E7 00) opens the first frame of an APDU only.
        llcLeft = frame[i] == 0xE6 ? 3 : 0;
    }
    for (; i < end; ++i) {
        if (llcLeft > 0) {
            --llcLeft;
            continue;
        }
        apdu.append(static_cast<char>(frame[i]));
        if (regionState == 0)
            regionState = locate();
        const unsigned long offset = static_cast<unsigned long>(apdu.size() - 1);
        if (regionState == 1 && offset >= regionStart && offset - regionStart < regionLength)
            mask[base + i] = true;
    }
}

int SecretScanner::locate()
{
    // The kinds' APDUs have tags of their own: at most one of them finds its place.
    int found = -1;
    for (int k = CallingAuthentication; k <= ActionReturn; ++k) {
        if (!(kindSet & bit(static_cast<Kind>(k))))
            continue;
        const int r = locate(static_cast<Kind>(k));
        if (r == 1)
            return 1;
        found = std::max(found, r);
    }
    return found;
}

int SecretScanner::locate(Kind kind)
{
    switch (kind) {
    case CallingAuthentication:
        return locateAuthenticationValue(DLMS_COMMAND_AARQ, 0xAC);
    case RespondingAuthentication:
        return locateAuthenticationValue(DLMS_COMMAND_AARE, 0xAA);
    case SecretWrite:
        return locateSetValue();
    case SecretRead:
        return locateGetValue();
    case ActionParameter:
        return locateActionParameter();
    case ActionReturn:
        return locateActionReturn();
    }
    return -1;
}

int SecretScanner::locateString(int pos)
{
    if (pos >= apdu.size())
        return 0;
    if (!isStringTag(at(pos)))
        return -1;
    ++pos;
    unsigned long length = 0;
    const int r = readLength(apdu, pos, length);
    if (r != 1)
        return r;
    regionStart = static_cast<unsigned long>(pos);
    regionLength = length;
    return 1;
}

int SecretScanner::locateData(int pos)
{
    if (pos >= apdu.size())
        return 0;
    // An answer in a form other than a string is hidden whole rather than guessed at.
    return isStringTag(at(pos)) ? locateString(pos) : locateRest(pos);
}

int SecretScanner::locateRest(int pos)
{
    regionStart = static_cast<unsigned long>(pos);
    regionLength = toApduEnd;
    return 1;
}

int SecretScanner::locateRawBlock(int pos)
{
    unsigned long length = 0;
    const int r = readLength(apdu, pos, length);
    if (r != 1)
        return r;
    regionStart = static_cast<unsigned long>(pos);
    regionLength = length;
    return 1;
}

int SecretScanner::locateBlock(int rawLengthPos)
{
    if (!blockSeen) {
        int pos = rawLengthPos;
        unsigned long length = 0;
        const int r = readLength(apdu, pos, length);
        if (r != 1)
            return r;
        const int found = locateString(pos);
        if (found != 0)
            blockSeen = true;
        return found;
    }
    return locateRawBlock(rawLengthPos);
}

// IEC 62056-53 ACSE: the authentication value is normally a GraphicString ([0], tag 80) inside the field.
int SecretScanner::locateAuthenticationValue(unsigned char apduTag, unsigned char fieldTag)
{
    if (apdu.isEmpty())
        return 0;
    if (at(0) != apduTag)
        return -1;
    int pos = 1;
    unsigned long apduLength = 0;
    int r = readLength(apdu, pos, apduLength);
    if (r != 1)
        return r;
    const unsigned long end = static_cast<unsigned long>(pos) + apduLength;
    while (static_cast<unsigned long>(pos) < end) {
        if (pos >= apdu.size())
            return 0;
        const unsigned char tag = at(pos++);
        unsigned long length = 0;
        r = readLength(apdu, pos, length);
        if (r != 1)
            return r;
        if (tag == fieldTag) {
            if (pos >= apdu.size())
                return 0;
            // Another choice than the GraphicString is hidden whole, its own tag and length too.
            if (at(pos) != 0x80) {
                regionStart = static_cast<unsigned long>(pos);
                regionLength = length;
                return 1;
            }
            ++pos;
            unsigned long valueLength = 0;
            r = readLength(apdu, pos, valueLength);
            if (r != 1)
                return r;
            regionStart = static_cast<unsigned long>(pos);
            regionLength = valueLength;
            return 1;
        }
        // A length past what an APDU can hold ends the search rather than the position's range.
        if (length > static_cast<unsigned long>(std::numeric_limits<int>::max() - pos))
            return -1;
        pos += static_cast<int>(length);
    }
    return -1;
}

int SecretScanner::locateSetValue()
{
    if (apdu.size() < 2)
        return 0;
    if (at(0) != DLMS_COMMAND_SET_REQUEST)
        return -1;
    switch (at(1)) {
    case 1:
        if (apdu.size() < 13)
            return 0;
        return at(12) == 0 ? locateString(13) : -1;
    case 2:
        if (apdu.size() < 13)
            return 0;
        return at(12) == 0 ? locateBlock(18) : -1;
    case 3:
        return locateRawBlock(8);
    default:
        return -1;
    }
}

int SecretScanner::locateGetValue()
{
    if (apdu.size() < 4)
        return 0;
    if (at(0) != DLMS_COMMAND_GET_RESPONSE)
        return -1;
    switch (at(1)) {
    case 1:
        return at(3) == 0 ? locateString(4) : -1;
    case 2:
        if (apdu.size() < 9)
            return 0;
        return at(8) == 0 ? locateBlock(9) : -1;
    default:
        return -1;
    }
}

int SecretScanner::locateActionParameter()
{
    if (apdu.size() < 2)
        return 0;
    if (at(0) != DLMS_COMMAND_METHOD_REQUEST)
        return -1;
    // ACTION-Request-Normal: invoke id, class, logical name, method, then the optional parameter.
    if (at(1) == 1) {
        if (apdu.size() < 13)
            return 0;
        return at(12) == 0 ? -1 : locateData(13);
    }
    // The other forms (parameter blocks, lists) are not parsed: all after the invoke id is hidden.
    return locateRest(3);
}

int SecretScanner::locateActionReturn()
{
    if (apdu.size() < 2)
        return 0;
    if (at(0) != DLMS_COMMAND_METHOD_RESPONSE)
        return -1;
    // ACTION-Response-Normal: invoke id, action-result, then the optional return parameters, whose
    // choice 0 is Data and 1 a data-access-result.
    if (at(1) == 1) {
        if (apdu.size() < 5)
            return 0;
        if (at(4) == 0)
            return -1;
        if (apdu.size() < 6)
            return 0;
        return at(5) == 0 ? locateData(6) : -1;
    }
    return locateRest(3);
}
