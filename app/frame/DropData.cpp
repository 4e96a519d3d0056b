/*
 * Turns dropped text or raw bitmap bytes into something that can be imported: the data is decoded,
 * recognised by how it starts, and written under a new name to a temporary folder. Text passes
 * through the Base64 decoder and then the signature table, and counts as data only when both
 * accept it. A packed bitmap gets a file header in front once its own header has been checked
 * against the bytes present. The folder object keeps its path and a serial number between calls,
 * and refuses every write when its folder could not be made.
 */
#include "app/frame/DropData.h"

#include "model/output/PageProtection.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverse of kAlphabet, built on the first call: 'A' gives 0, '/' gives 63. Entries the loop does
// not fill stay 0, which lets padding pass through the decoder as zero bits.
const std::array<uint8_t, 256>& DecodeTable() {
    static const std::array<uint8_t, 256> table = [] {
        std::array<uint8_t, 256> t{};
        for (int i = 0; i < 64; ++i)
            t[static_cast<unsigned char>(kAlphabet[i])] = uint8_t(i);
        return t;
    }();
    return table;
}

struct Magic {
    const char* bytes;
    size_t length;
    DroppedDataKind kind;
    const char* extension;
};
// An entry matches only at the very first byte of the data. The extensions are literals, so a
// result may keep the pointer after the data is gone.
const Magic kMagicTable[] = {
    {"GIF89", 5, DroppedDataKind::kImage, ".gif"},
    {"\x89PNG", 4, DroppedDataKind::kImage, ".png"},
    {"\xFF\xD8\xFF", 3, DroppedDataKind::kImage, ".jpg"},
    {"BM", 2, DroppedDataKind::kImage, ".bmp"},
    {"<?xml", 5, DroppedDataKind::kCode, ""},
    {"<svg", 4, DroppedDataKind::kCode, ""},
};

constexpr char kDataImagePrefix[] = "data:image/";
constexpr char kBase64Marker[] = ";base64,";

uint32_t ReadU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t ReadU16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
// Overwrites four bytes already in the vector, lowest first; it does not grow it, so the caller
// resizes beforehand.
void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[at + size_t(i)] = uint8_t(value >> (8 * i));
}

constexpr size_t kInfoHeaderSize = 40;
constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kBitFields = 3;

} // namespace

bool Base64Decode(const char* text, size_t length, std::vector<uint8_t>& out) {
    out.clear();
    if (!text || length == 0 || length % 4 != 0)
        return false;
    // Four characters give three bytes, less one for each '=' at the end: "TWE=" has an outLength
    // of 2, its bits make 0x4D6100, and the inner loop stops after 'M' and 'a'.
    size_t outLength = length / 4 * 3;
    if (text[length - 1] == '=') {
        --outLength;
        if (text[length - 2] == '=')
            --outLength;
    }
    const auto& table = DecodeTable();
    out.reserve(outLength);
    for (size_t i = 0; i < length; i += 4) {
        uint32_t value = 0;
        for (size_t j = 0; j < 4; ++j)
            value = value << 6 | table[static_cast<unsigned char>(text[i + j])];
        for (int shift = 16; shift >= 0 && out.size() < outLength; shift -= 8)
            out.push_back(uint8_t(value >> shift));
    }
    return true;
}

std::string Base64Encode(const uint8_t* bytes, size_t length) {
    return bytes ? EncodeBase64(std::vector<unsigned char>(bytes, bytes + length)) : std::string();
}

DroppedDataMatch MatchDroppedData(const uint8_t* bytes, size_t length) {
    for (const Magic& magic : kMagicTable) {
        if (length >= magic.length && std::memcmp(bytes, magic.bytes, magic.length) == 0)
            return {magic.kind, magic.extension};
    }
    return {};
}

DroppedText ClassifyDroppedText(const std::string& text) {
    DroppedText result;
    size_t start = 0;
    // Without the marker, start stays 0 and the whole URI is decoded. "data" yields 'u' as its
    // first byte, which no signature begins with, so such text is placed as text.
    if (text.compare(0, sizeof kDataImagePrefix - 1, kDataImagePrefix) == 0) {
        const size_t marker = text.find(kBase64Marker, sizeof kDataImagePrefix - 1);
        if (marker != std::string::npos)
            start = marker + sizeof kBase64Marker - 1;
    }
    std::vector<uint8_t> data;
    if (!Base64Decode(text.data() + start, text.size() - start, data))
        return result;
    // Base64Decode takes almost any text of a fitting length, so this match is what tells data
    // from ordinary words.
    const DroppedDataMatch match = MatchDroppedData(data.data(), data.size());
    if (match.kind == DroppedDataKind::kNone)
        return result;
    result.kind = match.kind;
    result.extension = match.extension;
    result.data = std::move(data);
    return result;
}

bool MakeBitmapFileFromDib(const uint8_t* dib, size_t length, std::vector<uint8_t>& file) {
    file.clear();
    if (!dib || length < kInfoHeaderSize)
        return false;
    const uint32_t headerSize = ReadU32(dib);
    const int64_t width = int32_t(ReadU32(dib + 4));
    const int64_t height = int32_t(ReadU32(dib + 8));
    const unsigned bits = ReadU16(dib + 14);
    const uint32_t compression = ReadU32(dib + 16);
    uint32_t colours = ReadU32(dib + 32);
    if (headerSize < kInfoHeaderSize || headerSize > length || width <= 0 || height == 0 ||
        height == INT32_MIN)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    // A palette can hold no more colours than the pixels can index; deeper
    // bitmaps may carry an optional one of up to 256.
    const uint32_t maxColours = bits <= 8 ? 1u << bits : 256u;
    // A count of 0 means the full palette up to 8 bits and none above. It is remembered because
    // the file's header gets the resolved count at the end.
    const bool countWasZero = colours == 0;
    if (countWasZero)
        colours = bits <= 8 ? 1u << bits : 0;
    colours = std::min(colours, maxColours);
    // The three colour masks follow a 40-byte header as 12 extra bytes; a longer header holds them
    // itself, so nothing is added for it.
    const size_t masks = compression == kBitFields && headerSize == kInfoHeaderSize ? 12 : 0;
    // Rows are padded to four bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 * 4 = 12
    // bytes. The 64-bit type keeps large widths from overflowing.
    const uint64_t rowSize = (uint64_t(width) * bits + 31) / 32 * 4;
    const uint64_t rows = uint64_t(height < 0 ? -height : height);
    const uint64_t tableBytes = uint64_t(colours) * 4;
    // Counted from the start of the file: an 8-bit bitmap with a 40-byte header and 256 colours
    // has its pixels at 14 + 40 + 1024 = 1078.
    const uint64_t offset = kFileHeaderSize + headerSize + masks + tableBytes;
    const uint64_t size = offset + rows * rowSize;
    // Compressed pixels are shorter than their rows; only what is stored
    // must be there.
    const bool compressed = compression != 0 && compression != kBitFields;
    const uint64_t needed = compressed ? offset + 1 : size;
    // The offset includes the file header, which the dropped data lacks, hence its size added on
    // the right. The total must also fit the header's 32-bit size field.
    if (needed > uint64_t(length) + kFileHeaderSize || size > UINT32_MAX)
        return false;

    file.resize(kFileHeaderSize);
    file[0] = 'B';
    file[1] = 'M';
    PutU32(file, 2, uint32_t(size));
    PutU32(file, 10, uint32_t(offset));
    file.insert(file.end(), dib, dib + length);
    // Keeps the header's count in step with the offset: 300 colours at 8 bits were cut to 256
    // above, and a reader using 300 would disagree with it.
    if (countWasZero || colours != ReadU32(dib + 32))
        PutU32(file, kFileHeaderSize + 32, colours);
    return true;
}

CString MakeSafeDroppedFileName(const char* name, const char* extension) {
    if (!name)
        return CString();
    const char* last = name;
    for (const char* p = name; *p; ++p) {
        if (*p == '/' || *p == '\\')
            last = p + 1;
    }
    std::string base = last;
    // Unsigned, so that bytes from 0x80 up, as in UTF-8 names, are not taken for control
    // characters where char is signed.
    for (unsigned char c : base) {
        if (c < 0x20 || c == 0x7F)
            return CString();
    }
    if (base.empty() || base == "." || base == "..")
        return CString();
    if (extension && *extension) {
        const size_t dot = base.rfind('.');
        // A dot in first place starts the name rather than an extension: ".photo" with ".png"
        // becomes ".photo.png", while "a.tar.gz" becomes "a.tar.png".
        if (dot != std::string::npos && dot > 0)
            base.erase(dot);
        base += extension;
    }
    // Checked again because replacing the extension can produce such a name: "..x" with "." ends
    // up as "..".
    if (base == "." || base == "..")
        return CString();
    return CString(base.c_str());
}

CDropFolder::CDropFolder(const char* base) {
    std::string root = base && *base ? base : "";
    if (root.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        root = tmp && *tmp ? tmp : "/tmp";
    }
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    std::string pattern = root + "/QELTobbinV2-drop-XXXXXX";
    // mkdtemp writes the chosen letters over the X's, so it needs a writable, terminated copy.
    // When it fails, m_path stays empty and IsOpen() is false.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()))
        m_path = buffer.data();
}

bool CDropFolder::WriteFile(const char* name, const char* extension, const uint8_t* bytes,
                            size_t length, std::string& path) {
    path.clear();
    if (!IsOpen())
        return false;
    CString safe;
    if (name && *name) {
        safe = MakeSafeDroppedFileName(name, extension);
        if (safe.IsEmpty())
            return false;
    } else if (extension && *extension) {
        CString fresh;
        fresh.Format("Pic%u", ++m_serial);
        safe = MakeSafeDroppedFileName(fresh.GetString(), extension);
    } else {
        return false;
    }
    // A name dropped before gets a number in front rather than replacing
    // the earlier file.
    std::string target = m_path + "/" + safe.GetString();
    int fd = -1;
    // The first round tries the plain name, later ones "2-a.png", "3-a.png" and so on. O_EXCL
    // tests and creates in one step; an error other than an existing file ends the search at once.
    for (int attempt = 2; attempt < 1000; ++attempt) {
        fd = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            break;
        target = m_path + "/" + std::to_string(attempt) + "-" + safe.GetString();
    }
    if (fd < 0)
        return false;
    size_t written = 0;
    // write may take only part of the bytes, so the loop goes on from where it stopped; an
    // interrupted call is repeated.
    while (written < length) {
        const ssize_t n = write(fd, bytes + written, length - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += size_t(n);
    }
    // A write error may surface only on closing, so the result of close counts towards success
    // too.
    const bool closed = close(fd) == 0;
    if (written != length || !closed) {
        unlink(target.c_str());
        return false;
    }
    path = target;
    return true;
}

CDropFolder& GetDropFolder() {
    // Constructed once; if the folder could not be made then, it is not tried again during this
    // run.
    static CDropFolder folder;
    return folder;
}
