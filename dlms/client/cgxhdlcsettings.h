#pragma once

// The client's HDLC link parameters (IEC 62056-46 6.4.4.4.3.2): maximum information field lengths
// and window sizes in its own transmit and receive directions. Defaults 128 and 1.
class CGXHdlcSettings {
public:
    unsigned short GetMaxInfoTX() const { return maxInfoTX; }
    unsigned short GetMaxInfoRX() const { return maxInfoRX; }
    unsigned char GetWindowSizeTX() const { return windowSizeTX; }
    unsigned char GetWindowSizeRX() const { return windowSizeRX; }
    // 32..2030, otherwise 258 and the value stays.
    int SetMaxInfoTX(unsigned short value);
    int SetMaxInfoRX(unsigned short value);
    // 1..7, otherwise 258 and the value stays.
    int SetWindowSizeTX(unsigned char value);
    int SetWindowSizeRX(unsigned char value);

    bool operator==(const CGXHdlcSettings& other) const;

private:
    unsigned short maxInfoTX = 128;
    unsigned short maxInfoRX = 128;
    unsigned char windowSizeTX = 1;
    unsigned char windowSizeRX = 1;
};
