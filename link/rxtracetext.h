#pragma once

#include "link/secretscanner.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <deque>
#include <optional>
#include <unordered_set>
#include <vector>

// The Rx text of one try for the trace and the exchange log: " Rx: ", then the hexadecimal bytes
// of each read (one blank before every further read's), secrets masked. A try on a line that
// chatters gathers thousands of bytes, and the text is asked for after every read: it is kept from
// read to read, each byte formatted once as it comes. The frames are followed once too: only the
// bytes of a frame still under way, whose mask may yet grow (the secret's frame masks its
// checksums once the secret shows), are looked at again, and a byte whose mask changes is written
// over in place.
//
// While a secret is awaited (a scanner is given, or an answer with a secret that an earlier try
// awaited has not come whole yet: a late answer comes in the tries of later requests), the bytes of
// the try that no frame seen to begin in it carries are masked: the rest of a frame begun before the
// try (the port's input is cleared at each send), a frame whose opening flag came too early, a frame
// whose header fails its check, a header not yet whole. None of them can be parsed, and any may be a
// secret's frame. The secrets the scanners found in the tries before are masked wherever four of
// their bytes in a row show again, with the checksums of a frame that carries them: a line that
// repeats the meter's last frame brings them back in later exchanges, whose scanners look for other
// secrets or none. Apart from those runs, a try that awaits no secret shows what it receives: its
// answers, noise and stray bytes. While the text grows, bytes that may begin such a run wait masked
// only where one may be coming: inside a frame whose header is that of a secret's frame, behind the
// bytes that come before a secret, or at the start of a try that may begin inside a copy of the
// last frame, which carried a secret.
class RxTraceText
{
public:
    // One read of the transport into the reply buffer: where its bytes landed and whether the text
    // introduces them (a serial read that ended without the closing flag does not). Serial bytes
    // without a closing flag yet are gathered into one read, which the flag closes.
    struct Chunk {
        unsigned long start;
        unsigned long count;
        bool prefixed;
        bool open = false;
    };

    // What the try sent: an optical head's echo of it gets its mask.
    struct Request {
        const unsigned char* data = nullptr;
        unsigned long size = 0;
        const std::vector<bool>* mask = nullptr;
    };

    // A new try: nothing received yet. What the tries so far found secret stays known.
    void clear();

    // The link ended: no late answer of it comes any more.
    void lineEnded() { awaitedLate = 0; }

    // The text of the bytes received so far, which begin with the bytes of the last call. The
    // scanner (none: only an echo is masked) follows the frames that can no longer change; with
    // commit the try is over and it takes the rest too, as far as a frame still incomplete.
    const QString& update(const unsigned char* data, unsigned long size, const QVector<Chunk>& chunks,
                          const Request& request, SecretScanner* scanner, unsigned long frameLimit, bool commit);

    // Bytes written into the text since clear(): formatted as they came, or written over as their
    // mask changed.
    unsigned long formattedBytes() const { return formatted; }

private:
    // Follows the frames of data[from..size), masking into out (indexed as data, data[0] being byte
    // base of the try): settling, it stops before the first frame that more bytes may still change,
    // else it takes that frame as far as it goes. placedEnd is where the last frame it took ends;
    // with learnSecrets, the secrets the scanner finds are kept for the next tries. Returns where it
    // stopped.
    // late looks for the answers awaited in earlier tries; lastSecret, when given, learns whether the
    // last frame taken whole carried a secret.
    unsigned long walk(const unsigned char* data, unsigned long base, unsigned long from, unsigned long size,
                       std::vector<bool>& out, unsigned long& placedEnd, const Request& request,
                       SecretScanner* scanner, SecretScanner* late, unsigned long frameLimit, bool settle,
                       bool learnSecrets, bool* lastSecret);
    void mask(const unsigned char* data, unsigned long size, const Request& request, SecretScanner* scanner,
              unsigned long frameLimit, bool commit);
    // Marks the runs of four bytes of a known secret.
    void markKnown(const unsigned char* data, unsigned long size);
    // Until the try is over, the last bytes that may begin such a run are masked too.
    void markOpening(const unsigned char* data, unsigned long size, bool commit);
    // Keeps the runs of masked bytes of the frame data[from..to) long enough to be a secret's, and
    // the frame's header.
    void learn(const unsigned char* data, unsigned long from, unsigned long to, const std::vector<bool>& out);
    // Whether the frame at p begins with the header of a frame that carried a secret.
    bool secretHeader(const unsigned char* p, unsigned long available) const;
    void put(int at, unsigned char byte, bool masked);
    // The mask of byte j as the bytes so far set it.
    bool maskAt(unsigned long j) const;

    QString text;
    // Per chunk seen: where its prefix goes in the text (its hex follows it), whether it has one
    // yet, and how many of its bytes are in the text.
    struct Shown {
        int at;
        bool prefixed;
        unsigned long bytes;
    };
    QVector<Shown> shown;
    // Masks by byte: as the text shows them, and as the frames taken whole set them for good.
    std::vector<bool> shownMask;
    std::vector<bool> finalMask;
    // The masks from settled on, as the bytes so far set them.
    std::vector<bool> pending;
    // The frames before this byte are taken whole (or no frame begins there): the scanner has
    // followed them; a frame under way, or a header not yet whole, begins here.
    unsigned long settled = 0;
    // Where the last frame the settled walk took ends: its closing flag is no loose byte. And where
    // the last frame taken whole ends, settled or not.
    unsigned long placedUntil = 0;
    unsigned long placedThrough = 0;
    // Where a frame or header under way begins that awaits no secret and is no secret's frame's: its
    // bytes are no run's first.
    unsigned long plainFrom = 0;
    bool masking = false;
    unsigned long formatted = 0;

    // The secrets found in the tries before this one, newest last, each with the bytes before it in
    // its frame; every four bytes in a row of them; and their openings: one to three bytes of them
    // that may begin a run, with the two bytes before them (fewer at a try's start).
    struct Known {
        QByteArray lead;
        QByteArray run;
        bool operator==(const Known& other) const { return lead == other.lead && run == other.run; }
    };
    std::deque<Known> secrets;
    std::unordered_set<quint32> windows;
    std::unordered_set<quint64> openings;
    // The headers of the frames that carried them.
    std::deque<QByteArray> headers;
    // Found in this try: known from the next.
    std::vector<Known> found;
    std::vector<QByteArray> foundHeaders;
    // The kinds of secret whose answers tries awaited and did not take whole, and the scanner that
    // looks for them in this try.
    SecretScanner::Kinds awaitedLate = 0;
    std::optional<SecretScanner> late;
    // Whether the last frame taken whole carried a secret: a try may begin inside a copy of it.
    bool lastFrameSecret = false;
    bool beginsInSecret = false;
    // By byte: within four bytes in a row of a known secret. Runs beginning before knownChecked are
    // all marked; from provisional on, the last bytes may begin one.
    std::vector<bool> knownMask;
    unsigned long knownChecked = 0;
    unsigned long provisional = 0;
};
