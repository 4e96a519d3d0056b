// Code-page conversion over glibc iconv; see CodePage.h for the behaviour.
//
// Three kinds of page, three paths:
//  - Windows-1252 (and CP_ACP), Symbol (42) and UTF-8 are converted by hand,
//    without iconv: these are what the RTF reader and writers mostly meet.
//  - The other single-byte pages (874, 1250..1251, 1253..1258, 437) are built
//    once into 256-entry tables by asking iconv about each byte, and then are
//    plain table look-ups. (Converting byte by byte also keeps glibc's CP1255
//    and CP1258 from composing base letters with the following accents, which
//    the platform does not do.)
//  - The double-byte pages (932, 936, 949, 950) stream through iconv, with the
//    descriptors kept per thread, per code page and per direction.
#include "platform/base/CodePage.h"

#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// The wide side in iconv's terms: UTF-16 in this machine's byte order.
constexpr const char* kWideName =
    std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// ---------------------------------------------------------------------------
// Output: into the caller's buffer, never past its length, or only counted
// when there is no buffer (a size query). When the buffer is sure to be large
// enough (each conversion knows the most it can produce), the bounds checks
// are left out.

enum class SinkMode { Counting, Bounded, Unbounded };

template <class UnitType, SinkMode Mode> class Sink {
public:
    using Unit = UnitType;

    Sink(Unit* target, size_t capacity) : target_(target), capacity_(capacity) {}

    // False when the buffer is full: the conversion must stop and fail.
    bool Put(Unit unit) {
        if constexpr (Mode == SinkMode::Bounded) {
            if (count_ >= capacity_)
                return false;
        }
        if constexpr (Mode != SinkMode::Counting)
            target_[count_] = unit;
        ++count_;
        return true;
    }
    bool Put(const Unit* units, size_t length) {
        if constexpr (Mode == SinkMode::Bounded) {
            if (length > capacity_ - count_)
                return false;
        }
        if constexpr (Mode != SinkMode::Counting)
            std::memcpy(target_ + count_, units, length * sizeof(Unit));
        count_ += length;
        return true;
    }
    size_t Count() const { return count_; }

private:
    Unit* target_;
    size_t capacity_;
    size_t count_ = 0;
};

enum class Status { Ok, Invalid, Overflow, Unavailable };

// Runs convert(sink) with the kind of sink the target calls for; maxOutput is
// the most the conversion can produce. Returns the call's result.
template <class Unit, class Convert>
int WithSink(Unit* target, int targetLength, size_t maxOutput, Convert convert) {
    Status status;
    size_t count;
    if (targetLength == 0) {
        Sink<Unit, SinkMode::Counting> sink(nullptr, 0);
        status = convert(sink);
        count = sink.Count();
    } else if (size_t(targetLength) >= maxOutput) {
        Sink<Unit, SinkMode::Unbounded> sink(target, size_t(targetLength));
        status = convert(sink);
        count = sink.Count();
    } else {
        Sink<Unit, SinkMode::Bounded> sink(target, size_t(targetLength));
        status = convert(sink);
        count = sink.Count();
    }
    if (status != Status::Ok || count > size_t(INT_MAX))
        return 0;
    return int(count);
}

// ---------------------------------------------------------------------------
// The code pages.

enum class Kind { Ansi1252, Symbol, Utf8, SingleByte, DoubleByte };

struct PageInfo {
    UINT codePage;
    Kind kind;
    const char* iconvName; // for SingleByte and DoubleByte
};

constexpr PageInfo kPages[] = {
    {1252, Kind::Ansi1252, nullptr},    {CP_SYMBOL, Kind::Symbol, nullptr},
    {CP_UTF8, Kind::Utf8, nullptr},     {874, Kind::SingleByte, "CP874"},
    {1250, Kind::SingleByte, "CP1250"}, {1251, Kind::SingleByte, "CP1251"},
    {1253, Kind::SingleByte, "CP1253"}, {1254, Kind::SingleByte, "CP1254"},
    {1255, Kind::SingleByte, "CP1255"}, {1256, Kind::SingleByte, "CP1256"},
    {1257, Kind::SingleByte, "CP1257"}, {1258, Kind::SingleByte, "CP1258"},
    {437, Kind::SingleByte, "CP437"},   {932, Kind::DoubleByte, "CP932"},
    {936, Kind::DoubleByte, "CP936"},   {949, Kind::DoubleByte, "CP949"},
    {950, Kind::DoubleByte, "CP950"},
};
constexpr size_t kPageCount = std::size(kPages);

// The index of the page in kPages, or -1 when the page is not supported.
int FindPage(UINT codePage) {
    if (codePage == CP_ACP)
        codePage = 1252;
    else if (codePage == CP_OEMCP)
        codePage = 437;
    for (size_t i = 0; i < kPageCount; ++i)
        if (kPages[i].codePage == codePage)
            return int(i);
    return -1;
}

// ---------------------------------------------------------------------------
// Windows-1252 by hand. 0x00-0x7F and 0xA0-0xFF are Latin-1; 0x80-0x9F come
// from this table. The five bytes the page leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) map, as the platform maps them, to the C1 controls of the same
// value; they are invalid only under MB_ERR_INVALID_CHARS.

constexpr char16_t k1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool Is1252Undefined(uint8_t byte) {
    return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

template <class Out>
Status Decode1252(const uint8_t* source, size_t length, bool strict, Out& sink) {
    for (size_t i = 0; i < length; ++i) {
        uint8_t byte = source[i];
        char16_t unit = byte;
        if (byte >= 0x80 && byte < 0xA0) {
            if (strict && Is1252Undefined(byte))
                return Status::Invalid;
            unit = k1252High[byte - 0x80];
        }
        if (!sink.Put(unit))
            return Status::Overflow;
    }
    return Status::Ok;
}

// The byte for a code point, or -1 when 1252 cannot hold it.
int Encode1252(char32_t code) {
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return int(code);
    if (code < 0xA0)
        return Is1252Undefined(uint8_t(code)) ? int(code) : -1;
    for (int i = 0; i < 32; ++i)
        if (k1252High[i] == code)
            return 0x80 + i;
    return -1;
}

// ---------------------------------------------------------------------------
// Symbol (42): byte b is U+F000+b, except the controls below 0x20, which stay.

template <class Out> Status DecodeSymbol(const uint8_t* source, size_t length, Out& sink) {
    for (size_t i = 0; i < length; ++i) {
        uint8_t byte = source[i];
        if (!sink.Put(byte < 0x20 ? char16_t(byte) : char16_t(0xF000 + byte)))
            return Status::Overflow;
    }
    return Status::Ok;
}

int EncodeSymbol(char32_t code) {
    if (code <= 0xFF) // the controls, and plain Latin-1 text set in the Symbol font
        return int(code);
    if (code >= 0xF000 && code <= 0xF0FF)
        return int(code - 0xF000);
    return -1;
}

// ---------------------------------------------------------------------------
// UTF-8 by hand. Ill-formed input is replaced by one U+FFFD per maximal
// subpart (the Unicode recommendation, which the platform follows): overlong
// forms, encoded surrogates and values past U+10FFFF are ill-formed.

template <class Out>
Status DecodeUtf8(const uint8_t* source, size_t length, bool strict, Out& sink) {
    size_t i = 0;
    while (i < length) {
        uint8_t lead = source[i];
        if (lead < 0x80) {
            if (!sink.Put(char16_t(lead)))
                return Status::Overflow;
            ++i;
            continue;
        }
        size_t trailCount = 0;
        uint8_t secondLow = 0x80, secondHigh = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            trailCount = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            trailCount = 2;
            if (lead == 0xE0)
                secondLow = 0xA0;
            else if (lead == 0xED)
                secondHigh = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            trailCount = 3;
            if (lead == 0xF0)
                secondLow = 0x90;
            else if (lead == 0xF4)
                secondHigh = 0x8F;
        }
        // Consume as much of a well-formed sequence as there is.
        size_t taken = 1;
        char32_t code = trailCount == 1 ? lead & 0x1F : trailCount == 2 ? lead & 0x0F : lead & 0x07;
        bool complete = trailCount > 0;
        for (size_t t = 0; t < trailCount; ++t) {
            if (i + taken >= length) {
                complete = false;
                break;
            }
            uint8_t trail = source[i + taken];
            uint8_t low = t == 0 ? secondLow : 0x80, high = t == 0 ? secondHigh : 0xBF;
            if (trail < low || trail > high) {
                complete = false;
                break;
            }
            code = (code << 6) | (trail & 0x3F);
            ++taken;
        }
        i += taken;
        if (!complete) {
            if (strict)
                return Status::Invalid;
            if (!sink.Put(kReplacement))
                return Status::Overflow;
            continue;
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            if (!sink.Put(char16_t(0xD800 + (code >> 10))) ||
                !sink.Put(char16_t(0xDC00 + (code & 0x3FF))))
                return Status::Overflow;
        } else if (!sink.Put(char16_t(code))) {
            return Status::Overflow;
        }
    }
    return Status::Ok;
}

template <class Out>
Status EncodeUtf8(const char16_t* source, size_t length, bool strict, Out& sink) {
    size_t i = 0;
    while (i < length) {
        char32_t code = source[i];
        if (code < 0x80) {
            if (!sink.Put(char(code)))
                return Status::Overflow;
            ++i;
            continue;
        }
        if (IsHighSurrogate(char16_t(code)) && i + 1 < length && IsLowSurrogate(source[i + 1])) {
            code = 0x10000 + ((code - 0xD800) << 10) + (source[i + 1] - 0xDC00);
            i += 2;
        } else {
            if (IsHighSurrogate(char16_t(code)) || IsLowSurrogate(char16_t(code))) {
                if (strict)
                    return Status::Invalid;
                code = kReplacement;
            }
            ++i;
        }
        char bytes[4];
        size_t count;
        if (code < 0x800) {
            bytes[0] = char(0xC0 | (code >> 6));
            bytes[1] = char(0x80 | (code & 0x3F));
            count = 2;
        } else if (code < 0x10000) {
            bytes[0] = char(0xE0 | (code >> 12));
            bytes[1] = char(0x80 | ((code >> 6) & 0x3F));
            bytes[2] = char(0x80 | (code & 0x3F));
            count = 3;
        } else {
            bytes[0] = char(0xF0 | (code >> 18));
            bytes[1] = char(0x80 | ((code >> 12) & 0x3F));
            bytes[2] = char(0x80 | ((code >> 6) & 0x3F));
            bytes[3] = char(0x80 | (code & 0x3F));
            count = 4;
        }
        if (!sink.Put(bytes, count))
            return Status::Overflow;
    }
    return Status::Ok;
}

// ---------------------------------------------------------------------------
// iconv descriptors, one per thread, code page and direction (a descriptor
// holds conversion state, so threads must not share one).

class IconvCache {
public:
    ~IconvCache() {
        for (auto& entry : entries_)
            iconv_close(entry.descriptor);
    }

    // The descriptor, reset to its initial state; (iconv_t)-1 when iconv
    // cannot convert the page.
    iconv_t Get(const PageInfo& page, bool toWide) {
        for (auto& entry : entries_)
            if (entry.codePage == page.codePage && entry.toWide == toWide)
                return Reset(entry.descriptor);
        iconv_t descriptor =
            toWide ? iconv_open(kWideName, page.iconvName) : iconv_open(page.iconvName, kWideName);
        if (descriptor == iconv_t(-1))
            return descriptor;
        entries_.push_back({page.codePage, toWide, descriptor});
        return Reset(descriptor);
    }

private:
    static iconv_t Reset(iconv_t descriptor) {
        iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
        return descriptor;
    }

    struct Entry {
        UINT codePage;
        bool toWide;
        iconv_t descriptor;
    };
    std::vector<Entry> entries_;
};

iconv_t CachedDescriptor(const PageInfo& page, bool toWide) {
    thread_local IconvCache cache;
    return cache.Get(page, toWide);
}

// ---------------------------------------------------------------------------
// Single-byte pages other than 1252: tables asked of iconv once per process.

struct SingleByteTable {
    char16_t toWide[256];
    bool defined[256];                                // false: invalid under MB_ERR_INVALID_CHARS
    std::vector<std::pair<char16_t, uint8_t>> toByte; // sorted by the wide character
};

std::unique_ptr<SingleByteTable> BuildSingleByteTable(const PageInfo& page) {
    iconv_t descriptor = iconv_open(kWideName, page.iconvName);
    if (descriptor == iconv_t(-1))
        return nullptr;
    auto table = std::make_unique<SingleByteTable>();
    for (int byte = 0; byte < 256; ++byte) {
        iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
        char input = char(byte);
        char16_t output[4];
        char* in = &input;
        size_t inLeft = 1;
        char* out = reinterpret_cast<char*>(output);
        size_t outLeft = sizeof output;
        size_t result = iconv(descriptor, &in, &inLeft, &out, &outLeft);
        // Flush: glibc's CP1255 and CP1258 hold a letter back in case an
        // accent follows.
        if (result != size_t(-1))
            result = iconv(descriptor, nullptr, nullptr, &out, &outLeft);
        size_t produced = (sizeof output - outLeft) / sizeof(char16_t);
        if (result != size_t(-1) && inLeft == 0 && produced == 1) {
            table->toWide[byte] = output[0];
            table->defined[byte] = true;
        } else if (byte >= 0x80 && byte < 0xA0) {
            // As the platform: an undefined byte among 0x80-0x9F is the C1
            // control of the same value, and converts back.
            table->toWide[byte] = char16_t(byte);
            table->defined[byte] = false;
        } else {
            table->toWide[byte] = kReplacement;
            table->defined[byte] = false;
            continue;
        }
        table->toByte.emplace_back(table->toWide[byte], uint8_t(byte));
    }
    iconv_close(descriptor);
    // Sort stably so that, if two bytes share a character, the lower wins.
    std::stable_sort(table->toByte.begin(), table->toByte.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return table;
}

const SingleByteTable* GetSingleByteTable(int pageIndex) {
    static std::once_flag once[kPageCount];
    static std::unique_ptr<SingleByteTable> tables[kPageCount];
    std::call_once(once[pageIndex],
                   [pageIndex] { tables[pageIndex] = BuildSingleByteTable(kPages[pageIndex]); });
    return tables[pageIndex].get();
}

template <class Out>
Status DecodeSingleByte(const SingleByteTable& table, const uint8_t* source, size_t length,
                        bool strict, Out& sink) {
    for (size_t i = 0; i < length; ++i) {
        uint8_t byte = source[i];
        if (strict && !table.defined[byte])
            return Status::Invalid;
        if (!sink.Put(table.toWide[byte]))
            return Status::Overflow;
    }
    return Status::Ok;
}

int EncodeSingleByte(const SingleByteTable& table, char32_t code) {
    if (code < 0x80 && table.toWide[code] == code)
        return int(code);
    if (code > 0xFFFF)
        return -1;
    auto it =
        std::lower_bound(table.toByte.begin(), table.toByte.end(), char16_t(code),
                         [](const auto& entry, char16_t value) { return entry.first < value; });
    if (it == table.toByte.end() || it->first != code)
        return -1;
    return it->second;
}

// ---------------------------------------------------------------------------
// Double-byte pages through iconv.

// Single bytes the platform's CP932 defines and glibc's does not.
bool ExtraDecode(UINT codePage, uint8_t byte, char16_t& unit) {
    if (codePage != 932)
        return false;
    if (byte == 0x80)
        unit = 0x0080;
    else if (byte == 0xA0)
        unit = 0xF8F0;
    else if (byte >= 0xFD)
        unit = char16_t(0xF8F1 + (byte - 0xFD));
    else
        return false;
    return true;
}

bool ExtraEncode(UINT codePage, char16_t unit, uint8_t& byte) {
    if (codePage != 932)
        return false;
    if (unit == 0x0080)
        byte = 0x80;
    else if (unit == 0xF8F0)
        byte = 0xA0;
    else if (unit >= 0xF8F1 && unit <= 0xF8F3)
        byte = uint8_t(0xFD + (unit - 0xF8F1));
    else
        return false;
    return true;
}

template <class Out>
Status DecodeDoubleByte(const PageInfo& page, const uint8_t* source, size_t length, bool strict,
                        Out& sink) {
    iconv_t descriptor = CachedDescriptor(page, true);
    if (descriptor == iconv_t(-1))
        return Status::Unavailable;
    char* in = reinterpret_cast<char*>(const_cast<uint8_t*>(source));
    size_t inLeft = length;
    char16_t buffer[2048];
    while (true) {
        char* out = reinterpret_cast<char*>(buffer);
        size_t outLeft = sizeof buffer;
        size_t result = inLeft ? iconv(descriptor, &in, &inLeft, &out, &outLeft)
                               : iconv(descriptor, nullptr, nullptr, &out, &outLeft);
        int error = result == size_t(-1) ? errno : 0;
        if (!sink.Put(buffer, (sizeof buffer - outLeft) / sizeof(char16_t)))
            return Status::Overflow;
        if (result != size_t(-1)) {
            if (inLeft == 0 && out == reinterpret_cast<char*>(buffer))
                return Status::Ok; // the flush produced nothing more
            continue;
        }
        if (error == E2BIG)
            continue;
        if ((error != EILSEQ && error != EINVAL) || inLeft == 0)
            return Status::Invalid;
        // An invalid byte, or a lead byte cut off by the end of the input.
        char16_t unit;
        if (!ExtraDecode(page.codePage, uint8_t(*in), unit)) {
            if (strict)
                return Status::Invalid;
            unit = kReplacement;
        }
        if (!sink.Put(unit))
            return Status::Overflow;
        ++in;
        --inLeft;
        iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
    }
}

// ---------------------------------------------------------------------------
// Wide to multibyte for the pages other than UTF-8.

struct DefaultChar {
    char bytes[2];
    size_t length;
    bool used = false;
};

DefaultChar MakeDefaultChar(UINT codePage, const char* defaultChar) {
    if (!defaultChar)
        return {{'?', 0}, 1};
    if (IsDBCSLeadByteEx(codePage, BYTE(defaultChar[0])) && defaultChar[1] != '\0')
        return {{defaultChar[0], defaultChar[1]}, 2};
    return {{defaultChar[0], 0}, 1};
}

// Encodes with a per-character function (-1: cannot hold it). A surrogate
// pair that the page cannot hold gives one default character, as does a lone
// surrogate.
template <class EncodeFunction, class Out>
Status EncodeByCharacter(const char16_t* source, size_t length, EncodeFunction encode,
                         DefaultChar& fallback, Out& sink) {
    size_t i = 0;
    while (i < length) {
        char32_t code = source[i];
        ++i;
        if (IsHighSurrogate(char16_t(code)) && i < length && IsLowSurrogate(source[i])) {
            code = 0x10000 + ((code - 0xD800) << 10) + (source[i] - 0xDC00);
            ++i;
        } else if (IsHighSurrogate(char16_t(code)) || IsLowSurrogate(char16_t(code))) {
            code = 0xFFFFFFFF; // lone: never mappable
        }
        int byte = encode(code);
        if (byte >= 0) {
            if (!sink.Put(char(byte)))
                return Status::Overflow;
        } else {
            fallback.used = true;
            if (!sink.Put(fallback.bytes, fallback.length))
                return Status::Overflow;
        }
    }
    return Status::Ok;
}

template <class Out>
Status EncodeDoubleByte(const PageInfo& page, const char16_t* source, size_t length,
                        DefaultChar& fallback, Out& sink) {
    iconv_t descriptor = CachedDescriptor(page, false);
    if (descriptor == iconv_t(-1))
        return Status::Unavailable;
    const char16_t* const start = source;
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(source));
    size_t inLeft = length * sizeof(char16_t);
    char buffer[4096];
    while (true) {
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        size_t result = inLeft ? iconv(descriptor, &in, &inLeft, &out, &outLeft)
                               : iconv(descriptor, nullptr, nullptr, &out, &outLeft);
        int error = result == size_t(-1) ? errno : 0;
        if (!sink.Put(buffer, sizeof buffer - outLeft))
            return Status::Overflow;
        if (result != size_t(-1)) {
            if (inLeft == 0 && out == buffer)
                return Status::Ok;
            continue;
        }
        if (error == E2BIG)
            continue;
        if ((error != EILSEQ && error != EINVAL) || inLeft < sizeof(char16_t))
            return Status::Invalid;
        // A character the page cannot hold, or a lone surrogate.
        size_t index = size_t(reinterpret_cast<const char16_t*>(in) - start);
        size_t units = 1;
        if (IsHighSurrogate(start[index]) && index + 1 < length && IsLowSurrogate(start[index + 1]))
            units = 2;
        uint8_t byte;
        if (units == 1 && ExtraEncode(page.codePage, start[index], byte)) {
            if (!sink.Put(char(byte)))
                return Status::Overflow;
        } else {
            fallback.used = true;
            if (!sink.Put(fallback.bytes, fallback.length))
                return Status::Overflow;
        }
        in += units * sizeof(char16_t);
        inLeft -= units * sizeof(char16_t);
        iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
    }
}

} // namespace

int MultiByteToWideChar(UINT codePage, DWORD flags, const char* source, int sourceLength,
                        WCHAR* target, int targetLength) {
    if (!source || sourceLength == 0 || sourceLength < -1 || targetLength < 0 ||
        (targetLength > 0 && !target))
        return 0;
    int pageIndex = FindPage(codePage);
    if (pageIndex < 0)
        return 0;
    const PageInfo& page = kPages[pageIndex];
    size_t length = sourceLength == -1 ? std::strlen(source) + 1 : size_t(sourceLength);
    const auto* bytes = reinterpret_cast<const uint8_t*>(source);
    bool strict = (flags & MB_ERR_INVALID_CHARS) != 0;
    const SingleByteTable* table = nullptr;
    if (page.kind == Kind::SingleByte && !(table = GetSingleByteTable(pageIndex)))
        return 0;

    // No page gives more UTF-16 units than it was given bytes.
    return WithSink(target, targetLength, length, [&](auto& sink) {
        switch (page.kind) {
        case Kind::Ansi1252:
            return Decode1252(bytes, length, strict, sink);
        case Kind::Symbol:
            return DecodeSymbol(bytes, length, sink);
        case Kind::Utf8:
            return DecodeUtf8(bytes, length, strict, sink);
        case Kind::SingleByte:
            return DecodeSingleByte(*table, bytes, length, strict, sink);
        case Kind::DoubleByte:
            return DecodeDoubleByte(page, bytes, length, strict, sink);
        }
        return Status::Unavailable;
    });
}

int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* source, int sourceLength,
                        char* target, int targetLength, const char* defaultChar,
                        BOOL* usedDefaultChar) {
    if (!source || sourceLength == 0 || sourceLength < -1 || targetLength < 0 ||
        (targetLength > 0 && !target))
        return 0;
    int pageIndex = FindPage(codePage);
    if (pageIndex < 0)
        return 0;
    const PageInfo& page = kPages[pageIndex];
    size_t length =
        sourceLength == -1 ? std::char_traits<char16_t>::length(source) + 1 : size_t(sourceLength);

    if (page.kind == Kind::Utf8) {
        // As the platform: UTF-8 has no default character.
        if (defaultChar || usedDefaultChar)
            return 0;
        bool strict = (flags & WC_ERR_INVALID_CHARS) != 0;
        return WithSink(target, targetLength, length * 3,
                        [&](auto& sink) { return EncodeUtf8(source, length, strict, sink); });
    }

    const SingleByteTable* table = nullptr;
    if (page.kind == Kind::SingleByte && !(table = GetSingleByteTable(pageIndex)))
        return 0;
    DefaultChar fallback = MakeDefaultChar(page.codePage, defaultChar);
    size_t maxOutput = length * (page.kind == Kind::DoubleByte ? 2 : fallback.length);
    int result = WithSink(target, targetLength, maxOutput, [&](auto& sink) {
        switch (page.kind) {
        case Kind::Ansi1252:
            return EncodeByCharacter(source, length, Encode1252, fallback, sink);
        case Kind::Symbol:
            return EncodeByCharacter(source, length, EncodeSymbol, fallback, sink);
        case Kind::SingleByte:
            return EncodeByCharacter(
                source, length, [table](char32_t code) { return EncodeSingleByte(*table, code); },
                fallback, sink);
        case Kind::DoubleByte:
            return EncodeDoubleByte(page, source, length, fallback, sink);
        case Kind::Utf8:
            break;
        }
        return Status::Unavailable;
    });
    if (result > 0 && usedDefaultChar)
        *usedDefaultChar = fallback.used ? TRUE : FALSE;
    return result;
}

BOOL IsDBCSLeadByteEx(UINT codePage, BYTE testChar) {
    switch (codePage) {
    case 932:
        return (testChar >= 0x81 && testChar <= 0x9F) || (testChar >= 0xE0 && testChar <= 0xFC)
                   ? TRUE
                   : FALSE;
    case 936:
    case 949:
    case 950:
        return testChar >= 0x81 && testChar <= 0xFE ? TRUE : FALSE;
    default:
        return FALSE;
    }
}

BOOL IsDBCSLeadByte(BYTE testChar) {
    return IsDBCSLeadByteEx(CP_ACP, testChar);
}

// ---------------------------------------------------------------------------
// The std::string conveniences. Each multibyte byte gives at most one UTF-16
// unit, and each UTF-16 unit at most three bytes (a pair: four for two), so
// one pass into a buffer of that size does.

namespace {

// Converts in pieces below INT_MAX so that the int lengths of the calls hold.
constexpr size_t kPiece = size_t(1) << 28;

// A piece boundary must not split a character: back off to a character start.
size_t MultiBytePieceEnd(std::string_view text, size_t begin, const PageInfo& page) {
    size_t end = std::min(text.size(), begin + kPiece);
    if (end == text.size())
        return end;
    if (page.kind == Kind::Utf8) {
        for (int k = 0; k < 3 && end > begin + 1 && (uint8_t(text[end]) & 0xC0) == 0x80; ++k)
            --end;
    } else if (page.kind == Kind::DoubleByte) {
        // Walk from the start of the piece; a lead byte takes its trail.
        size_t i = begin;
        while (i < end)
            i += IsDBCSLeadByteEx(page.codePage, BYTE(text[i])) ? 2 : 1;
        if (i > end)
            end = i - 2;
    }
    return end;
}

} // namespace

std::u16string AnsiToWide(std::string_view text, UINT codePage) {
    std::u16string result;
    int pageIndex = FindPage(codePage);
    if (text.empty() || pageIndex < 0)
        return result;
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = MultiBytePieceEnd(text, begin, kPages[pageIndex]);
        size_t offset = result.size();
        result.resize(offset + (end - begin));
        int count = MultiByteToWideChar(codePage, 0, text.data() + begin, int(end - begin),
                                        result.data() + offset, int(end - begin));
        result.resize(offset + size_t(count));
        begin = end;
    }
    return result;
}

std::string WideToAnsi(std::u16string_view text, UINT codePage) {
    std::string result;
    if (text.empty() || FindPage(codePage) < 0)
        return result;
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = std::min(text.size(), begin + kPiece);
        if (end < text.size() && IsLowSurrogate(text[end]) && IsHighSurrogate(text[end - 1]))
            --end;
        size_t offset = result.size();
        size_t capacity = (end - begin) * 3;
        result.resize(offset + capacity);
        // UTF-8 takes no default character; a lone surrogate becomes U+FFFD
        // there, and '?' in the other pages.
        int count = WideCharToMultiByte(codePage, 0, text.data() + begin, int(end - begin),
                                        result.data() + offset, int(capacity), nullptr, nullptr);
        result.resize(offset + size_t(count));
        begin = end;
    }
    return result;
}

namespace {

// Text of plain ASCII is the same bytes in UTF-8 and in Windows-1252 (file
// names mostly are, and each is converted on every use).
bool IsAsciiIn1252(std::string_view text, UINT codePage) {
    if (codePage != CP_ACP && codePage != 1252)
        return false;
    unsigned char any = 0;
    for (const char c : text)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

} // namespace

std::string AnsiToUtf8(std::string_view text, UINT codePage) {
    if (IsAsciiIn1252(text, codePage))
        return std::string(text);
    return WideToAnsi(AnsiToWide(text, codePage), CP_UTF8);
}

std::string Utf8ToAnsi(std::string_view text, UINT codePage) {
    if (IsAsciiIn1252(text, codePage))
        return std::string(text);
    return WideToAnsi(AnsiToWide(text, CP_UTF8), codePage);
}
