#include "link/rxtracetext.h"

#include "link/secretscanner.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

const unsigned char hdlcFlag = 0x7E;
const char digits[] = "0123456789ABCDEF";

bool anySet(const std::vector<bool>* mask)
{
    return mask && std::find(mask->begin(), mask->end(), true) != mask->end();
}

} // namespace

void RxTraceText::clear()
{
    text.clear();
    shown.clear();
    shownMask.clear();
    finalMask.clear();
    settled = 0;
    formatted = 0;
}

const QString& RxTraceText::update(const unsigned char* data, unsigned long size, const QVector<Chunk>& chunks,
                                   const Request& request, SecretScanner* scanner, unsigned long frameLimit,
                                   bool commit)
{
    masking = scanner || anySet(request.mask);
    // The bytes before it show the mask they will keep.
    const unsigned long from = settled;
    if (masking)
        mask(data, size, request, scanner, frameLimit, commit);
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
    return j < settled ? finalMask[j] : pending[j - settled];
}

void RxTraceText::put(int at, unsigned char byte, bool masked)
{
    ++formatted;
    text[at] = masked ? QLatin1Char('*') : QLatin1Char(digits[byte >> 4]);
    text[at + 1] = masked ? QLatin1Char('*') : QLatin1Char(digits[byte & 0x0F]);
}

unsigned long RxTraceText::walk(const unsigned char* data, unsigned long from, unsigned long size,
                                std::vector<bool>& out, const Request& request,
                                SecretScanner* scanner, unsigned long frameLimit, bool settle) const
{
    const bool requestSecret = anySet(request.mask);
    unsigned long i = from;
    while (i < size) {
        if (data[i] != hdlcFlag) {
            ++i;
            continue;
        }
        const long length = SecretScanner::frameLength(data + i, size - i, frameLimit);
        if (length < 0) {
            // The receiver takes no frame here, but a meter's frame damaged on the way may still
            // carry a secret: it is masked all the same, and the search goes on from the next
            // byte for the frame behind a false start. Settled, it must be there whole.
            if (scanner) {
                const long damaged = SecretScanner::damagedFrameLength(data + i, size - i);
                if (settle && (damaged == 0 || (damaged > 0 && i + static_cast<unsigned long>(damaged) > size)))
                    break;
                scanner->scanDamaged(data + i, size - i, out, i);
            }
            ++i;
            continue;
        }
        if (length == 0)
            break;
        const unsigned long total = static_cast<unsigned long>(length);
        const bool complete = i + total <= size;
        if (settle && !complete)
            break;
        // An optical head echoes the frame just sent; it gets the same mask.
        if (complete && requestSecret && total == request.size && std::memcmp(data + i, request.data, total) == 0) {
            for (unsigned long k = 0; k < total; ++k)
                out[i + k] = (*request.mask)[k];
        } else if (scanner) {
            scanner->scanFrame(data + i, size - i, out, i);
        }
        if (!complete)
            break;
        i += total - 1;
    }
    return i;
}

void RxTraceText::mask(const unsigned char* data, unsigned long size, const Request& request, SecretScanner* scanner,
                       unsigned long frameLimit, bool commit)
{
    // The frames taken whole move the scanner on for good; the walk stops at the first frame that
    // more bytes may still change.
    finalMask.resize(size, false);
    settled = walk(data, settled, size, finalMask, request, scanner, frameLimit, true);

    // The rest as it stands now; a frame still incomplete leaves the scanner where it is, unless
    // the try is over.
    pending.assign(finalMask.begin() + static_cast<long>(settled), finalMask.end());
    std::unique_ptr<SecretScanner> scratch;
    if (scanner && !commit) {
        scratch = std::make_unique<SecretScanner>(*scanner);
        scanner = scratch.get();
    }
    walk(data + settled, 0, size - settled, pending, request, scanner, frameLimit, false);
}
