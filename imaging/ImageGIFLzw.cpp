/*
 * Turns GIF image data into lines of pixels, and rows of pixels back into image data. For
 * decoding, SubBlockReader strips the sub-block counts and yields codes, GIFDecodeImage rebuilds
 * the string behind each code from its tables, and LineBuilder cuts the pixels into lines for the
 * caller's sink. For encoding, GIFCompress finds the longest known string through a hash table,
 * and CodeWriter packs the codes into sub-blocks. Both directions must widen and reset their codes
 * at the same point of the stream, or all that follows is misread.
 */
#include "imaging/ImageGIFLzw.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

constexpr int kMinCodeSize = 2;
constexpr int kMaxCodeSize = 9;
constexpr int kStackSize = 4096;
constexpr int kHashSize = 5003;
constexpr int kMaxSubBlock = 254;

// Bytes of the data sub-blocks one at a time; a zero count or the end of the
// data ends them.
class SubBlockReader {
public:
    SubBlockReader(const BYTE* data, size_t size, size_t& position)
        : m_data(data), m_size(size), m_position(position) {}

    bool NextByte(BYTE& value) {
        if (m_ended)
            return false;
        if (m_left == 0) {
            if (m_position >= m_size || m_data[m_position] == 0) {
                if (m_position < m_size)
                    ++m_position; // the terminator
                m_ended = true;
                return false;
            }
            m_left = m_data[m_position++];
        }
        // The count promised more bytes than the data holds.
        if (m_position >= m_size) {
            m_ended = true;
            return false;
        }
        --m_left;
        value = m_data[m_position++];
        return true;
    }

    // The next code of `bits` bits; -1 when the data has ended.
    int NextCode(int bits) {
        // Codes lie low bits first and may cross bytes: at 3 bits, 0x4C 0x01 gives 4, 1 and 5, the
        // last made of two bits from the first byte and one from the second. Bits left over when
        // the data ends are dropped.
        while (m_bitCount < bits) {
            BYTE value;
            if (!NextByte(value))
                return -1;
            m_accumulator |= uint32_t(value) << m_bitCount;
            m_bitCount += 8;
        }
        int code = int(m_accumulator & ((1u << bits) - 1));
        m_accumulator >>= bits;
        m_bitCount -= bits;
        return code;
    }

    // Moves past the sub-blocks that were not read, up to the terminator.
    void SkipRest() {
        while (!m_ended) {
            if (m_left > 0) {
                // A count may reach past the end of the data, so the skip is cut to the bytes that
                // are there.
                size_t skip = std::min<size_t>(m_left, m_size - m_position);
                m_position += skip;
                m_left = 0;
                if (m_position >= m_size)
                    m_ended = true;
                continue;
            }
            BYTE ignored;
            NextByte(ignored);
        }
    }

private:
    const BYTE* m_data;
    size_t m_size;
    // The caller's own variable, which moves with each byte read.
    size_t& m_position;
    int m_left = 0;
    bool m_ended = false;
    uint32_t m_accumulator = 0;
    int m_bitCount = 0;
};

// Gathers pixels into lines and hands them on.
class LineBuilder {
public:
    // A width below 1 counts as 1, so that Put has room for its pixel. The sink is held by
    // reference and must outlive the builder.
    LineBuilder(int width, int lines, const GifLineSink& sink)
        : m_line(size_t(std::max(width, 1))), m_width(std::max(width, 1)), m_linesLeft(lines),
          m_sink(sink) {}

    // False once every line has been delivered.
    bool Put(BYTE pixel) {
        m_line[size_t(m_fill++)] = pixel;
        if (m_fill < m_width)
            return true;
        m_sink(m_line.data(), m_width);
        m_fill = 0;
        return --m_linesLeft > 0;
    }
    void Finish() {
        if (m_fill > 0 && m_linesLeft > 0)
            m_sink(m_line.data(), m_fill);
        m_fill = 0;
    }
    bool Full() const { return m_linesLeft <= 0; }

private:
    std::vector<BYTE> m_line;
    int m_width;
    int m_fill = 0;
    int m_linesLeft;
    const GifLineSink& m_sink;
};

// Packs codes least significant bit first into sub-blocks.
class CodeWriter {
public:
    explicit CodeWriter(std::vector<BYTE>& output) : m_output(output) {}

    // Fewer than 8 bits stay behind after each call, which leaves room for the next code. Codes 4,
    // 1 and 5 at 3 bits give 0x4C at the third call and 0x01 at the flush.
    void Put(int code, int bits) {
        m_accumulator |= uint32_t(code) << m_bitCount;
        m_bitCount += bits;
        while (m_bitCount >= 8) {
            PutByte(BYTE(m_accumulator & 0xFF));
            m_accumulator >>= 8;
            m_bitCount -= 8;
        }
    }
    void Flush() {
        if (m_bitCount > 0)
            PutByte(BYTE(m_accumulator & 0xFF));
        m_accumulator = 0;
        m_bitCount = 0;
        FlushBlock();
    }

private:
    void PutByte(BYTE value) {
        m_block[size_t(m_blockFill++)] = value;
        if (m_blockFill >= kMaxSubBlock)
            FlushBlock();
    }
    void FlushBlock() {
        // An empty block is not written, as its zero count would read as the terminator.
        if (m_blockFill == 0)
            return;
        m_output.push_back(BYTE(m_blockFill));
        m_output.insert(m_output.end(), m_block.begin(), m_block.begin() + m_blockFill);
        m_blockFill = 0;
    }

    std::vector<BYTE>& m_output;
    std::array<BYTE, kMaxSubBlock> m_block{};
    int m_blockFill = 0;
    uint32_t m_accumulator = 0;
    int m_bitCount = 0;
};

} // namespace

BOOL GIFDecodeImage(const BYTE* data, size_t size, size_t& position, int width, int lines,
                    const GifLineSink& storeLine) {
    if (position >= size)
        return FALSE;
    const int codeSize = data[position++];
    if (codeSize < kMinCodeSize || codeSize > kMaxCodeSize)
        return FALSE;
    // With a code size of 2, codes 0 to 3 are pixels, 4 clears, 5 ends and 6 is the first free
    // entry. The state set up below equals that after a clear code, so data without an opening
    // clear decodes too.
    const int clearCode = 1 << codeSize;
    const int endCode = clearCode + 1;

    std::array<uint16_t, kGifMaxCodes> prefix{};
    std::array<BYTE, kGifMaxCodes> suffix{};
    std::array<BYTE, kStackSize> stack{};
    SubBlockReader reader(data, size, position);
    LineBuilder output(width, lines, storeLine);

    int codeBits = codeSize + 1;
    int nextFree = clearCode + 2;
    int previous = -1; // none: the next code starts a string
    BOOL ended = FALSE;
    while (!output.Full()) {
        const int code = reader.NextCode(codeBits);
        if (code < 0)
            break;
        if (code == clearCode) {
            codeBits = codeSize + 1;
            nextFree = clearCode + 2;
            previous = -1;
            continue;
        }
        if (code == endCode) {
            ended = TRUE;
            break;
        }
        if (previous < 0) {
            // Right after a clear the table has no strings, so a code beyond it can't be looked up
            // and is taken as pixel 0.
            const int literal = code >= nextFree ? 0 : code;
            output.Put(BYTE(literal));
            previous = literal;
            continue;
        }

        // Unwind the string onto the stack, last byte first. A code not yet in
        // the table stands for the previous string plus its own first byte.
        const bool notYetDefined = code >= nextFree;
        // With code size 2, code 6 straight after pixel 1 is not yet defined. Slot 0 is held back,
        // pixel 1 goes above it, and its first byte then fills the slot: the output is 1, 1.
        int stackTop = notYetDefined ? 1 : 0;
        int current = notYetDefined ? previous : code;
        bool overflow = false;
        // Each prefix is a lower code than its entry, so the walk goes down until it reaches a
        // pixel.
        while (current > endCode) {
            if (stackTop >= kStackSize) {
                overflow = true;
                break;
            }
            stack[size_t(stackTop++)] = suffix[size_t(current)];
            current = prefix[size_t(current)];
        }
        if (overflow || stackTop >= kStackSize)
            break;
        const BYTE firstByte = BYTE(current);
        stack[size_t(stackTop++)] = firstByte;
        if (notYetDefined)
            stack[0] = firstByte;

        bool room = true;
        // The stack gives the bytes back in picture order. Pixels beyond the last line are
        // dropped, even in the middle of a string.
        while (stackTop > 0 && room)
            room = output.Put(stack[size_t(--stackTop)]);

        int defined = code;
        if (nextFree < kGifMaxCodes) {
            prefix[size_t(nextFree)] = uint16_t(previous);
            suffix[size_t(nextFree)] = firstByte;
            if (notYetDefined)
                defined = nextFree;
            ++nextFree;
            // With code size 2, filling entry 7 makes nextFree 8, and the next code is read with 4
            // bits. At kGifMaxCodeBits the width stays until a clear.
            if (nextFree >= (1 << codeBits) && codeBits < kGifMaxCodeBits)
                ++codeBits;
        }
        previous = defined;
    }
    output.Finish();
    reader.SkipRest();
    // An end code gives TRUE even if lines are missing, and so do complete lines without an end
    // code.
    return ended || output.Full();
}

void GIFCompress(int initialBits, const GifPixelRows& rows, std::vector<BYTE>& output) {
    const int clearCode = 1 << (initialBits - 1);
    const int endCode = clearCode + 1;
    std::vector<int32_t> hashKeys(kHashSize, -1);
    std::vector<uint16_t> hashCodes(kHashSize, 0);
    CodeWriter writer(output);

    int bits = initialBits;
    int largestCode = (1 << bits) - 1;
    int nextFree = clearCode + 2;
    bool clearPending = false;
    // Each code goes out at the current width; the width then follows the
    // table, as the decoder's does one code later.
    auto emit = [&](int code) {
        writer.Put(code, bits);
        // The clear code itself must go out at the old width, which the decoder is still reading,
        // so the reset waits until after Put.
        if (clearPending) {
            bits = initialBits;
            largestCode = (1 << bits) - 1;
            clearPending = false;
        } else if (nextFree > largestCode) {
            ++bits;
            // At the greatest width the limit becomes kGifMaxCodes, which nextFree can't exceed,
            // so the width stops growing.
            largestCode = bits == kGifMaxCodeBits ? kGifMaxCodes : (1 << bits) - 1;
        }
        if (code == endCode)
            writer.Flush();
    };

    const int mask = (1 << rows.bitsPerPixel) - 1;
    const int pixelsPerByte = 8 / rows.bitsPerPixel;
    auto pixelAt = [&](const BYTE* row, int x) -> int {
        if (rows.bitsPerPixel == 8)
            return row[x];
        // The leftmost pixel is in the high bits: at 4 bits, x = 0 shifts by 4 and x = 1 by 0.
        int shift = 8 - rows.bitsPerPixel * (x % pixelsPerByte + 1);
        return (row[x / pixelsPerByte] >> shift) & mask;
    };

    emit(clearCode);
    int prefixCode = -1;
    // The raster holds the bottom row first, while a GIF starts at the top.
    for (int y = rows.height - 1; y >= 0; --y) {
        const BYTE* row = rows.bits + size_t(y) * size_t(rows.bytesPerRow);
        for (int x = 0; x < rows.width; ++x) {
            const int pixel = pixelAt(row, x);
            if (prefixCode < 0) {
                prefixCode = pixel;
                continue;
            }
            // Pixel and prefix have separate bits, so no two pairs share a key, and -1 is free to
            // mark an empty slot.
            const int32_t key = (int32_t(pixel) << kGifMaxCodeBits) + prefixCode;
            int slot = (pixel << 4) ^ prefixCode;
            // Pixel 2 after prefix 1 starts at slot 33; if that is taken by another key, the next
            // is 33 - 4970 + 5003 = 66. As kHashSize is prime, the steps can reach every slot.
            const int step = slot == 0 ? 1 : kHashSize - slot;
            bool found = false;
            while (hashKeys[size_t(slot)] >= 0) {
                if (hashKeys[size_t(slot)] == key) {
                    found = true;
                    break;
                }
                slot -= step;
                if (slot < 0)
                    slot += kHashSize;
            }
            if (found) {
                prefixCode = hashCodes[size_t(slot)];
                continue;
            }
            emit(prefixCode);
            prefixCode = pixel;
            if (nextFree < kGifMaxCodes) {
                hashCodes[size_t(slot)] = uint16_t(nextFree++);
                hashKeys[size_t(slot)] = key;
            } else {
                // The table is full. Numbering restarts together with the emptied keys, and
                // prefixCode already holds the pixel that opens the first string after the clear.
                std::fill(hashKeys.begin(), hashKeys.end(), -1);
                nextFree = clearCode + 2;
                clearPending = true;
                emit(clearCode);
            }
        }
    }
    // The string still being matched has not gone out yet. A picture without pixels has none and
    // gives just the clear and end codes.
    if (prefixCode >= 0)
        emit(prefixCode);
    emit(endCode);
}
