#pragma once

#include "dlms/hdlc/hdlcframe.h"

#include <QByteArray>

#include <vector>

// Finds the secret that the frames of one direction of one request carry, so that the frame
// trace can show it masked. It follows the APDUs through their HDLC frames (IEC 62056-46, LLC
// header on an APDU's first frame), so a secret split over segments or data blocks is found too;
// its place is known from the APDU header, which always comes before it.
class SecretScanner
{
public:
    enum Kind {
        CallingAuthentication,    // the AARQ's calling-authentication-value (password or client challenge)
        RespondingAuthentication, // the AARE's responding-authentication-value (meter challenge)
        SecretWrite,              // the string of a SET-Request (Association LN attribute 7)
        SecretRead,               // the string of a GET-Response
        ActionParameter,          // the parameter of an ACTION-Request (the answer to the meter challenge)
        ActionReturn              // the return data of an ACTION-Response (the meter's answer)
    };

    // A set of kinds, one bit each.
    using Kinds = unsigned;
    static Kinds bit(Kind kind) { return 1u << kind; }

    explicit SecretScanner(Kind kind);
    // Looks for several kinds at once: an APDU's tag tells which one it may carry.
    static SecretScanner forKinds(Kinds kinds);

    Kinds kinds() const { return kindSet; }
    // The kinds whose APDU the scanner followed to its end in a frame taken whole: that answer came.
    Kinds taken() const { return takenSet; }

    // Sets mask[base + i] for each secret byte i of the frame that starts at frame[0] (its opening
    // flag), and for the header and frame checksums of a frame that carries any; available may end
    // inside the frame. Only a complete frame advances the scanner.
    void scanFrame(const unsigned char* frame, unsigned long available, std::vector<bool>& mask, unsigned long base);

    // The same for bytes at a flag whose header is laid out as a frame's but fails its check or is
    // longer than the link's frames: a frame damaged on the way, or a false start. Whatever they
    // carry is masked as if they were a frame; the scanner is not moved on.
    void scanDamaged(const unsigned char* frame, unsigned long available, std::vector<bool>& mask,
                     unsigned long base) const;

    // Masks the header and frame checksums of the frame that starts at frame[0] when mask already
    // hides a byte of its information field (beside a secret they would let anyone test guesses),
    // or in any case with always.
    static void maskChecksums(const unsigned char* frame, unsigned long available, std::vector<bool>& mask,
                              unsigned long base, bool always = false);

    // Bytes of the frame that starts at data[0], both flags included; 0 while its header is
    // incomplete, -1 when no frame starts there (its header fails, or it is longer than maxLength).
    static long frameLength(const unsigned char* data, unsigned long available,
                            unsigned long maxLength = dlms::hdlc::kMaxFrameLength);

    // Bytes of the frame's header before its check, the opening flag to the control; 0 while they
    // have not all come, or when no header is laid out there.
    static unsigned long headerLength(const unsigned char* data, unsigned long available);

    // The same for a header laid out as a frame's that need not check (scanDamaged's frames): the
    // bytes it claims, 0 while it is incomplete, -1 when it is no such header.
    static long damagedFrameLength(const unsigned char* data, unsigned long available);

private:
    void scan(const unsigned char* frame, unsigned long available, std::vector<bool>& mask, unsigned long base,
              bool damaged);
    void scanInfo(const unsigned char* frame, unsigned long end, unsigned long i, std::vector<bool>& mask,
                  unsigned long base);
    // 1 when the secret's place is known, 0 when more of the APDU is needed, -1 when it has none.
    int locate();
    int locate(Kind kind);
    unsigned char at(int i) const { return static_cast<unsigned char>(apdu[i]); }
    int locateString(int pos);
    int locateData(int pos);
    int locateRest(int pos);
    int locateRawBlock(int pos);
    int locateBlock(int rawLengthPos);
    int locateAuthenticationValue(unsigned char apduTag, unsigned char fieldTag);
    int locateSetValue();
    int locateGetValue();
    int locateActionParameter();
    int locateActionReturn();

    Kinds kindSet;
    Kinds takenSet = 0;
    QByteArray apdu;
    bool apduOpen = false;
    bool blockSeen = false;
    int llcLeft = 0;
    int regionState = 0;
    unsigned long regionStart = 0;
    unsigned long regionLength = 0;
};
