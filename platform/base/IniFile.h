// Ini files with the private-profile semantics the program's code is written
// against: case-insensitive section and key names, blanks around names and
// values ignored, one pair of enclosing quotes stripped from a value, lists of
// names as NUL-separated strings ending in an extra NUL, and writes that keep
// the file's order, comments and unknown lines.
//
// The free functions read the file again on every call, so two editors of one
// file see each other's writes; callers that read many values load a CIniFile
// once instead.
#pragma once

#include "platform/base/WinTypes.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CIniFile {
public:
    // Files above this size, or with this many line breaks or more, are
    // treated as unreadable rather than loaded; the writer keeps to the same
    // limits. The files are tiny: the limits only keep a damaged or foreign
    // file from costing much memory.
    static constexpr size_t maximumFileSize = 16 * 1024 * 1024;
    static constexpr size_t maximumLineCount = 1 << 20;

    // FALSE when the file is missing, unreadable or too large; the content is
    // then empty. A file that exists but cannot be read is logged once.
    BOOL Load(const char* fileName);
    // FALSE, with empty content, for text beyond the size or line limits.
    BOOL LoadText(std::string_view text);
    // Writes the text to a temporary file in the same folder and renames it
    // over the target, so a reader never sees half a file. FALSE, writing
    // nothing, after a load that failed (other than for a missing file), so
    // that a file that could not be read is never replaced, and for content
    // that the reader would refuse for its size.
    BOOL Save(const char* fileName);
    // Save for a file that holds secrets: the new file is readable and
    // writable by its owner alone (0600) from its creation on, whatever mode
    // an earlier copy had.
    BOOL SaveOwnerOnly(const char* fileName);
    // The content with CRLF line ends, as it is saved.
    std::string GetText() const;
    // Whether a write changed the content since the last load or save.
    bool IsModified() const { return m_modified; }

    // The free functions below without the file name.
    DWORD GetString(const char* section, const char* key, const char* defaultText, char* out,
                    DWORD outSize) const;
    UINT GetInt(const char* section, const char* key, int defaultValue) const;
    DWORD GetSection(const char* section, char* out, DWORD outSize) const;
    // FALSE, changing nothing, for a name that would not read back as written:
    // a section name with "]", a key name with "=" or starting with ";" or "["
    // (and, for WriteSection, an entry that reads as a section header).
    BOOL WriteString(const char* section, const char* key, const char* value);
    BOOL WriteSection(const char* section, const char* keyValuePairs);

private:
    BOOL SaveFile(const char* fileName, bool ownerOnly);
    size_t FindSection(std::string_view name) const;
    size_t SectionEnd(size_t header) const;
    // The value with blanks and one pair of enclosing quotes stripped.
    bool FindValue(const char* section, const char* key, std::string_view& value) const;
    bool ReplaceLines(size_t first, size_t last, std::vector<std::string> lines);
    void DeleteSection(std::string_view name);

    std::vector<std::string> m_lines; // without line ends
    // The first header line of each section by its lower-case name, built
    // when first asked after a change: files of many sections are read key
    // by key, and a scan of every line per key grows with the square.
    mutable std::unordered_map<std::string, size_t> m_sectionIndex;
    mutable bool m_sectionIndexValid = false;
    bool m_modified = false;
    bool m_loadFailed = false; // the content is not the file's: never save it
};

// Section null: all section names. Key null: all keys of the section. Otherwise
// the key's value, or the default when the file, section or key is missing.
DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultText,
                              char* out, DWORD outSize, const char* fileName);
// The value as a decimal number; junk after the digits is ignored.
UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                          const char* fileName);
// Value null deletes the key; key null deletes the section; all null flushes.
// FALSE, leaving the file as it was, for a file that exists but cannot be
// read, for a name that would not read back, and for a change that would take
// the file past the reader's size limit.
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* fileName);
// Replaces the section's lines with "key=value\0key=value\0\0"; null deletes it.
BOOL WritePrivateProfileSection(const char* section, const char* keyValuePairs,
                                const char* fileName);
// The section's "key=value" lines, NUL-separated, ending in an extra NUL.
DWORD GetPrivateProfileSection(const char* section, char* out, DWORD outSize, const char* fileName);
