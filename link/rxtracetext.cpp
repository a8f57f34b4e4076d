#include "link/rxtracetext.h"

#include "link/secretscanner.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

namespace {

const unsigned char hdlcFlag = 0x7E;
const char digits[] = "0123456789ABCDEF";

// Runs shorter than this are no secret's: a checksum, or a byte the walk hid for its place alone.
const unsigned long secretRun = 4;
// Enough for the secrets of a few associations and reads; older ones are forgotten first.
const size_t secretsKept = 32;
const int secretBytesKept = 512;
// Bytes before a secret that tell where it may begin: few enough to be the same in every copy of its
// frame, enough that ordinary bytes hardly ever match them.
const unsigned long leadKept = 2;

bool anySet(const std::vector<bool>* mask)
{
    return mask && std::find(mask->begin(), mask->end(), true) != mask->end();
}

// Four bytes in a row as one key; one to three as another, their count in the top byte.
quint32 windowKey(const unsigned char* p)
{
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
}

// The bytes before (context) and the bytes that may begin a run (count), from p.
quint64 openingKey(const unsigned char* p, unsigned long context, unsigned long count)
{
    quint64 key = quint64(context) << 60 | quint64(count) << 56;
    for (unsigned long k = 0; k < context + count; ++k)
        key |= quint64(p[k]) << (32 - 8 * k);
    return key;
}

} // namespace

void RxTraceText::clear()
{
    text.clear();
    shown.clear();
    shownMask.clear();
    finalMask.clear();
    pending.clear();
    settled = 0;
    placedUntil = 0;
    placedThrough = 0;
    formatted = 0;
    knownMask.clear();
    knownChecked = 0;
    provisional = 0;
    beginsInSecret = lastFrameSecret;
    late.reset();
    if (awaitedLate != 0)
        late = SecretScanner::forKinds(awaitedLate);
    for (QByteArray& header : foundHeaders) {
        if (std::find(headers.begin(), headers.end(), header) == headers.end())
            headers.push_back(std::move(header));
    }
    foundHeaders.clear();
    while (headers.size() > secretsKept)
        headers.pop_front();
    if (found.empty())
        return;
    for (Known& secret : found) {
        if (std::find(secrets.begin(), secrets.end(), secret) == secrets.end())
            secrets.push_back(std::move(secret));
    }
    found.clear();
    while (secrets.size() > secretsKept)
        secrets.pop_front();
    windows.clear();
    openings.clear();
    for (const Known& secret : secrets) {
        const QByteArray bytes = secret.lead + secret.run;
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
        const unsigned long lead = static_cast<unsigned long>(secret.lead.size());
        const unsigned long size = static_cast<unsigned long>(bytes.size());
        for (unsigned long i = lead; i + secretRun <= size; ++i) {
            windows.insert(windowKey(p + i));
            for (unsigned long count = 1; count < secretRun; ++count) {
                for (unsigned long context = 0; context <= std::min(leadKept, i); ++context)
                    openings.insert(openingKey(p + i - context, context, count));
            }
        }
    }
}

const QString& RxTraceText::update(const unsigned char* data, unsigned long size, const QVector<Chunk>& chunks,
                                   const Request& request, SecretScanner* scanner, unsigned long frameLimit,
                                   bool commit)
{
    masking = scanner || late || anySet(request.mask) || !windows.empty();
    // The bytes before it show the mask they will keep.
    const unsigned long from = std::min(settled, knownChecked);
    if (masking) {
        markKnown(data, size);
        mask(data, size, request, scanner, frameLimit, commit);
        markOpening(data, size, commit);
    }
    // An answer awaited and not taken whole may come in a later try.
    if (commit) {
        SecretScanner::Kinds taken = late ? late->taken() : 0;
        if (scanner) {
            taken |= scanner->taken();
            awaitedLate |= scanner->kinds();
        }
        awaitedLate &= ~taken;
    }
    const unsigned long shownBefore = static_cast<unsigned long>(shownMask.size());
    shownMask.resize(size, false);

    // A serial read gathered without its closing flag is introduced once the flag comes.
    for (int k = 0; k < chunks.size(); ++k) {
        if (k == shown.size())
            shown.append({text.size(), false, 0});
        Shown& s = shown[k];
        if (chunks[k].prefixed && !s.prefixed) {
            const QString prefix = s.at == 0 ? QStringLiteral(" Rx: ") : QStringLiteral(" ");
            text.insert(s.at, prefix);
            s.prefixed = true;
            for (int later = k + 1; later < shown.size(); ++later)
                shown[later].at += prefix.size();
        }
    }
    const auto hexAt = [this](int k) { return shown[k].at + (shown[k].prefixed ? (shown[k].at == 0 ? 5 : 1) : 0); };

    // Bytes shown already whose mask changed: a frame under way that turned out to carry a secret.
    if (masking && shownBefore > from) {
        for (int k = shown.size() - 1; k >= 0; --k) {
            const unsigned long start = chunks[k].start;
            const unsigned long end = std::min(start + shown[k].bytes, shownBefore);
            if (end <= from)
                break;
            for (unsigned long j = std::max(start, from); j < end; ++j) {
                const bool masked = maskAt(j);
                if (masked != shownMask[j]) {
                    put(hexAt(k) + static_cast<int>(3 * (j - start)), data[j], masked);
                    shownMask[j] = masked;
                }
            }
        }
    }

    // The new bytes, at the end of the text: only the last read can grow.
    for (int k = 0; k < chunks.size(); ++k) {
        const Chunk& chunk = chunks[k];
        const unsigned long end = std::min(chunk.start + chunk.count, size);
        Shown& s = shown[k];
        if (chunk.start + s.bytes >= end)
            continue;
        text.reserve(text.size() + static_cast<int>(3 * (end - chunk.start - s.bytes)));
        for (unsigned long j = chunk.start + s.bytes; j < end; ++j) {
            const bool masked = masking && maskAt(j);
            shownMask[j] = masked;
            ++formatted;
            if (masked) {
                text += QLatin1String("**_");
                continue;
            }
            text += QLatin1Char(digits[data[j] >> 4]);
            text += QLatin1Char(digits[data[j] & 0x0F]);
            text += QLatin1Char('_');
        }
        s.bytes = end - chunk.start;
    }
    return text;
}

bool RxTraceText::maskAt(unsigned long j) const
{
    return (j < settled ? finalMask[j] : pending[j - settled]) || knownMask[j] || j >= provisional;
}

void RxTraceText::put(int at, unsigned char byte, bool masked)
{
    ++formatted;
    text[at] = masked ? QLatin1Char('*') : QLatin1Char(digits[byte >> 4]);
    text[at + 1] = masked ? QLatin1Char('*') : QLatin1Char(digits[byte & 0x0F]);
}

unsigned long RxTraceText::walk(const unsigned char* data, unsigned long base, unsigned long from,
                                unsigned long size, std::vector<bool>& out, unsigned long& placedEnd,
                                const Request& request, SecretScanner* scanner, SecretScanner* late,
                                unsigned long frameLimit, bool settle, bool learnSecrets, bool* lastSecret)
{
    const bool requestSecret = anySet(request.mask);
    const bool awaited = scanner || late;
    // A byte no frame seen to begin carries may be a secret's while one is awaited.
    const auto loose = [&](unsigned long j) {
        if (awaited && j >= placedEnd)
            out[j] = true;
    };
    unsigned long i = from;
    while (i < size) {
        if (data[i] != hdlcFlag) {
            loose(i);
            ++i;
            continue;
        }
        const long length = SecretScanner::frameLength(data + i, size - i, frameLimit);
        if (length < 0) {
            // The receiver takes no frame here, but a meter's frame damaged on the way may still
            // carry a secret: it is masked all the same, and the search goes on from the next
            // byte for the frame behind a false start. Settled, it must be there whole.
            if (awaited) {
                const long damaged = SecretScanner::damagedFrameLength(data + i, size - i);
                if (settle && (damaged == 0 || (damaged > 0 && i + static_cast<unsigned long>(damaged) > size)))
                    break;
                for (SecretScanner* s : {scanner, late}) {
                    if (s)
                        s->scanDamaged(data + i, size - i, out, i);
                }
            }
            loose(i);
            ++i;
            continue;
        }
        if (length == 0) {
            // A header not yet whole may turn out to be none: hidden until it checks. Else only the
            // check of a secret's frame's header waits masked.
            if (!settle && awaited) {
                for (unsigned long j = std::max(i, placedEnd); j < size; ++j)
                    out[j] = true;
            } else if (!settle && secretHeader(data + i, size - i)) {
                for (unsigned long j = i + SecretScanner::headerLength(data + i, size - i); j < size; ++j)
                    out[j] = true;
            } else if (!settle) {
                plainFrom = base + i;
            }
            break;
        }
        const unsigned long total = static_cast<unsigned long>(length);
        const bool complete = i + total <= size;
        if (settle && !complete)
            break;
        const unsigned long end = std::min(size, i + total);
        // An optical head echoes the frame just sent; it gets the same mask.
        if (complete && requestSecret && total == request.size && std::memcmp(data + i, request.data, total) == 0) {
            for (unsigned long k = 0; k < total; ++k)
                out[i + k] = (*request.mask)[k];
        } else {
            bool known = false;
            for (unsigned long j = i; j < end; ++j) {
                if (knownMask[base + j])
                    known = out[j] = true;
            }
            for (SecretScanner* s : {scanner, late}) {
                if (s)
                    s->scanFrame(data + i, size - i, out, i);
            }
            if (known)
                SecretScanner::maskChecksums(data + i, size - i, out, i);
            // The checksums of a frame under way go with a secret that may yet come in it: they
            // wait masked for its end.
            if (!complete && (awaited || secretHeader(data + i, size - i)))
                SecretScanner::maskChecksums(data + i, size - i, out, i, true);
            else if (!complete)
                plainFrom = base + i;
            if (awaited && learnSecrets)
                learn(data, i, end, out);
        }
        if (!complete)
            break;
        if (lastSecret)
            *lastSecret = std::find(out.begin() + static_cast<long>(i), out.begin() + static_cast<long>(end), true)
                          != out.begin() + static_cast<long>(end);
        placedEnd = i + total;
        i += total - 1;
    }
    return i;
}

bool RxTraceText::secretHeader(const unsigned char* p, unsigned long available) const
{
    const unsigned long length = SecretScanner::headerLength(p, available);
    if (length == 0)
        return false;
    const QByteArray header = QByteArray::fromRawData(reinterpret_cast<const char*>(p), static_cast<int>(length));
    return std::find(headers.begin(), headers.end(), header) != headers.end();
}

void RxTraceText::learn(const unsigned char* data, unsigned long from, unsigned long to, const std::vector<bool>& out)
{
    unsigned long run = from;
    bool any = false;
    for (unsigned long j = from; j <= to; ++j) {
        if (j < to && out[j])
            continue;
        if (j - run >= secretRun) {
            const int count = static_cast<int>(std::min<unsigned long>(j - run, secretBytesKept));
            const unsigned long lead = std::min(leadKept, run - from);
            found.push_back({QByteArray(reinterpret_cast<const char*>(data + run - lead), static_cast<int>(lead)),
                             QByteArray(reinterpret_cast<const char*>(data + run), count)});
            any = true;
        }
        run = j + 1;
    }
    const unsigned long header = any ? SecretScanner::headerLength(data + from, to - from) : 0;
    if (header > 0)
        foundHeaders.emplace_back(reinterpret_cast<const char*>(data + from), static_cast<int>(header));
}

void RxTraceText::markKnown(const unsigned char* data, unsigned long size)
{
    knownMask.resize(size, false);
    if (windows.empty()) {
        knownChecked = size;
        return;
    }
    for (; knownChecked + secretRun <= size; ++knownChecked) {
        if (windows.count(windowKey(data + knownChecked))) {
            for (unsigned long k = 0; k < secretRun; ++k)
                knownMask[knownChecked + k] = true;
        }
    }
}

void RxTraceText::markOpening(const unsigned char* data, unsigned long size, bool commit)
{
    provisional = size;
    if (windows.empty() || commit)
        return;
    // The last bytes may yet be the first of a run: they wait masked for the bytes that tell, where
    // the bytes before them are those before a secret. A frame taken whole ends at its closing flag;
    // a secret's bytes do not run on past it, nor are they in a frame or header under way that is not a
    // secret's frame's. The try's first bytes have none before them: they may
    // be a secret's when the try may begin inside a copy of a frame that carried one.
    for (unsigned long j = std::max(knownChecked, placedThrough); j < std::min(size, plainFrom); ++j) {
        const unsigned long context = std::min(leadKept, j);
        if (context < leadKept && !beginsInSecret)
            continue;
        if (openings.count(openingKey(data + j - context, context, size - j))) {
            provisional = j;
            break;
        }
    }
}

void RxTraceText::mask(const unsigned char* data, unsigned long size, const Request& request, SecretScanner* scanner,
                       unsigned long frameLimit, bool commit)
{
    // The frames taken whole move the scanners on for good; the walk stops at the first frame that
    // more bytes may still change.
    SecretScanner* lateScanner = late ? &*late : nullptr;
    plainFrom = std::numeric_limits<unsigned long>::max();
    finalMask.resize(size, false);
    settled = walk(data, 0, settled, size, finalMask, placedUntil, request, scanner, lateScanner, frameLimit, true,
                   true, &lastFrameSecret);

    // The rest as it stands now; a frame still incomplete leaves the scanners where they are, unless
    // the try is over.
    pending.assign(finalMask.begin() + static_cast<long>(settled), finalMask.end());
    std::optional<SecretScanner> scratch;
    std::optional<SecretScanner> lateScratch;
    if (!commit) {
        if (scanner)
            scanner = &scratch.emplace(*scanner);
        if (lateScanner)
            lateScanner = &lateScratch.emplace(*lateScanner);
    }
    unsigned long placedEnd = placedUntil > settled ? placedUntil - settled : 0;
    walk(data + settled, settled, 0, size - settled, pending, placedEnd, request, scanner, lateScanner, frameLimit,
         false, commit, commit ? &lastFrameSecret : nullptr);
    placedThrough = placedEnd > 0 ? settled + placedEnd : placedUntil;
}
