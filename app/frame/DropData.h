// What a drop into the view does with data that arrives as bytes or text,
// without windows: the Base64 codec, the recognition of decoded data, the
// bitmap file made from a dropped device-independent bitmap, and the files
// such data is written to before it is imported.
#pragma once

#include "platform/base/CString.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Empty for a length of 0 or one that is not a multiple of 4; characters
// outside the alphabet ("=" included) decode as 0.
bool Base64Decode(const char* text, size_t length, std::vector<uint8_t>& out);
std::string Base64Encode(const uint8_t* bytes, size_t length);

enum class DroppedDataKind { kNone, kImage, kCode };
struct DroppedDataMatch {
    DroppedDataKind kind = DroppedDataKind::kNone;
    const char* extension = ""; // ".gif", ".png", ".jpg", ".bmp" for images
};
// The first entry of the magic table that the data starts with.
DroppedDataMatch MatchDroppedData(const uint8_t* bytes, size_t length);

// Dropped text: a "data:image/…;base64," URI or bare Base64 that decodes to
// a known image (written as a file) or to SVG or XML source (a code text
// object); anything else is placed as text.
struct DroppedText {
    DroppedDataKind kind = DroppedDataKind::kNone; // kNone: place the text
    const char* extension = "";
    std::vector<uint8_t> data; // the decoded bytes of an image or code
};
DroppedText ClassifyDroppedText(const std::string& text);

// A bitmap file from a dropped packed bitmap (info header, colour table or
// masks, pixels). Top-down bitmaps count their rows by the height's size;
// the colour table is at most what the bit depth can index. FALSE, leaving
// `file` empty, for a header that is short or makes no sense, or pixels
// beyond the data.
bool MakeBitmapFileFromDib(const uint8_t* dib, size_t length, std::vector<uint8_t>& file);

// A dropped file's name as it may be created: its last component only, with
// the extension replaced when one is given. Empty when nothing is left, or
// for "." and "..", or a name with control characters.
CString MakeSafeDroppedFileName(const char* name, const char* extension);

// A folder of our own (0700, made by mkdtemp) for the files a drop writes.
// Names are created exclusively and never through a link.
class CDropFolder {
public:
    // Under `base`, or the system's temporary folder when null.
    explicit CDropFolder(const char* base = nullptr);
    const std::string& Path() const { return m_path; }
    bool IsOpen() const { return !m_path.empty(); }

    // Writes the bytes to a new file named after `name` (see above) with
    // `extension`, or a fresh "Pic" name when `name` is empty. FALSE when the
    // name is refused or the file cannot be made or written whole; a file
    // written in part is removed. The native path on success.
    bool WriteFile(const char* name, const char* extension, const uint8_t* bytes, size_t length,
                   std::string& path);

private:
    std::string m_path;
    unsigned m_serial = 0;
};

// The program's drop folder, made on first use.
CDropFolder& GetDropFolder();
