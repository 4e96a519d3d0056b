#include "platform/base/IniFile.h"

#include "platform/base/FileReplace.h"
#include "platform/base/LogLine.h"
#include "platform/base/NativePath.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t npos = std::string_view::npos;
constexpr std::string_view blanks = " \t";

std::string_view Trim(std::string_view text) {
    size_t first = text.find_first_not_of(blanks);
    if (first == npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string_view TrimRight(std::string_view text) {
    size_t last = text.find_last_not_of(blanks);
    return last == npos ? std::string_view() : text.substr(0, last + 1);
}

char LowerAscii(char ch) {
    return ch >= 'A' && ch <= 'Z' ? char(ch - 'A' + 'a') : ch;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

std::string LowerCopy(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), LowerAscii);
    return lower;
}

// Text going into the file stops at a line break, which would otherwise start
// a line of its own (a forged section header, say).
std::string_view OneLine(std::string_view text) {
    return text.substr(0, text.find_first_of("\r\n"));
}

// The name to look up or write: blanks around it do not count.
std::string_view NameOf(const char* text) {
    return Trim(OneLine(text ? text : ""));
}

bool ParseHeader(std::string_view line, std::string_view& name) {
    line = Trim(line);
    if (line.empty() || line.front() != '[')
        return false;
    line.remove_prefix(1);
    name = Trim(line.substr(0, line.find(']')));
    return true;
}

bool IsHeader(std::string_view line) {
    std::string_view name;
    return ParseHeader(line, name);
}

// Names the writer takes only if they read back as written: a "]" ends a
// section name early; a key that starts with ";" is a comment, one that
// starts with "[" a section header, and one with "=" splits at it.
bool SectionNameReadsBack(std::string_view name) {
    return name.find(']') == npos;
}
bool KeyNameReadsBack(std::string_view name) {
    return name.find('=') == npos && (name.empty() || (name.front() != ';' && name.front() != '['));
}

// Comments, blank lines, headers and lines without '=' are no keys.
bool ParseKeyLine(std::string_view line, std::string_view& key, std::string_view& value) {
    line = Trim(line);
    if (line.empty() || line.front() == ';' || line.front() == '[')
        return false;
    size_t equals = line.find('=');
    if (equals == npos)
        return false;
    key = Trim(line.substr(0, equals));
    value = Trim(line.substr(equals + 1));
    return true;
}

std::string_view StripQuotes(std::string_view value) {
    if (value.size() < 2 || value.front() != value.back())
        return value;
    if (value.front() != '"' && value.front() != '\'')
        return value;
    return value.substr(1, value.size() - 2);
}

// Decimal with an optional sign, stopping at the first non-digit; overflow
// wraps as 32-bit arithmetic does.
UINT ParseDecimal(std::string_view text) {
    size_t position = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        position = 1;
    }
    UINT value = 0;
    for (; position < text.size() && text[position] >= '0' && text[position] <= '9'; ++position)
        value = value * 10 + UINT(text[position] - '0');
    return negative ? 0u - value : value;
}

DWORD CopyValue(std::string_view value, char* out, DWORD outSize) {
    if (!out || outSize == 0)
        return 0;
    size_t count = std::min<size_t>(value.size(), outSize - 1);
    std::copy_n(value.data(), count, out);
    out[count] = '\0';
    return DWORD(count);
}

// NUL-terminated strings followed by an extra NUL. Adding stops once the list
// outgrows the caller's buffer, so a huge file costs no more than the buffer.
class NameList {
public:
    explicit NameList(DWORD outSize) : m_limit(outSize) {}

    bool IsFull() const { return m_list.size() > m_limit; }
    // Empty names and names holding a NUL would end the list early for a reader.
    void Add(std::string_view name) {
        if (name.empty() || name.find('\0') != npos)
            return;
        m_list.append(name);
        m_list += '\0';
    }
    // Adds a name unless one equal but for case came before.
    void AddOnce(std::string_view name) {
        if (m_seen.insert(LowerCopy(name)).second)
            Add(name);
    }
    // A list that does not fit is cut to outSize - 2 characters and ends in two NULs.
    DWORD CopyTo(char* out, DWORD outSize) const {
        if (!out || outSize == 0)
            return 0;
        if (m_list.size() + 1 <= outSize) {
            std::memcpy(out, m_list.data(), m_list.size());
            out[m_list.size()] = '\0';
            return DWORD(m_list.size());
        }
        if (outSize < 2) {
            out[0] = '\0';
            return 0;
        }
        std::memcpy(out, m_list.data(), outSize - 2);
        out[outSize - 2] = '\0';
        out[outSize - 1] = '\0';
        return outSize - 2;
    }

private:
    size_t m_limit;
    std::string m_list;
    std::unordered_set<std::string> m_seen;
};

// The reader's limits, which the writer checks too, measured the same way:
// the bytes as they lie on disk, and their line breaks.
bool WithinReaderLimits(std::string_view text) {
    return text.size() <= CIniFile::maximumFileSize &&
           size_t(std::count(text.begin(), text.end(), '\n')) < CIniFile::maximumLineCount;
}

enum class ReadResult { read, missing, unreadable };

// Files that could not be read are logged once each, until they read again.
void NoteReadResult(const std::string& path, ReadResult result, const char* reason) {
    static std::mutex mutex;
    static std::unordered_set<std::string> failing;
    std::lock_guard lock(mutex);
    if (result != ReadResult::unreadable) {
        failing.erase(path);
        return;
    }
    if (failing.insert(path).second)
        LogLine("ini file " + path + " cannot be read (" + reason +
                "); it reads as empty and is not written until it reads again");
}

class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) : m_descriptor(descriptor) {}
    ~FileDescriptor() {
        if (m_descriptor >= 0)
            close(m_descriptor);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_descriptor; }

private:
    int m_descriptor;
};

ReadResult ReadFileTextOnce(const std::string& path, std::string& text, const char*& reason) {
    text.clear();
    // Non-blocking so that a FIFO in the file's place cannot hang the open.
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.Get() < 0) {
        reason = std::strerror(errno);
        return errno == ENOENT ? ReadResult::missing : ReadResult::unreadable;
    }
    struct stat info;
    reason = "not a regular file";
    if (fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return ReadResult::unreadable;
    reason = "above the size limit";
    if (info.st_size < 0 || size_t(info.st_size) > CIniFile::maximumFileSize)
        return ReadResult::unreadable;
    text.reserve(size_t(info.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t count = read(file.Get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            reason = std::strerror(errno);
            return ReadResult::unreadable;
        }
        if (count == 0)
            return ReadResult::read;
        // The file may have grown since fstat.
        if (text.size() + size_t(count) > CIniFile::maximumFileSize)
            return ReadResult::unreadable;
        text.append(buffer, size_t(count));
    }
}

ReadResult ReadFileText(const std::string& path, std::string& text) {
    if (path.empty()) {
        text.clear();
        return ReadResult::unreadable;
    }
    const char* reason = "";
    ReadResult result = ReadFileTextOnce(path, text, reason);
    NoteReadResult(path, result, reason);
    return result;
}

} // namespace

BOOL CIniFile::Load(const char* fileName) {
    std::string text;
    ReadResult result = ReadFileText(ToNativePath(fileName), text);
    if (result != ReadResult::read) {
        LoadText({});
        m_loadFailed = result == ReadResult::unreadable;
        return FALSE;
    }
    return LoadText(text);
}

BOOL CIniFile::LoadText(std::string_view text) {
    m_lines.clear();
    m_sectionIndexValid = false;
    m_modified = false;
    m_loadFailed = !WithinReaderLimits(text);
    if (m_loadFailed)
        return FALSE;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        m_lines.emplace_back(line);
        if (end == npos)
            break;
        text.remove_prefix(end + 1);
    }
    return TRUE;
}

BOOL CIniFile::Save(const char* fileName) {
    return SaveFile(fileName, false);
}

BOOL CIniFile::SaveOwnerOnly(const char* fileName) {
    return SaveFile(fileName, true);
}

BOOL CIniFile::SaveFile(const char* fileName, bool ownerOnly) {
    std::string path = ToNativePath(fileName);
    if (path.empty() || m_loadFailed)
        return FALSE;
    // A file the reader would refuse is not written: it could not be read back.
    std::string text = GetText();
    if (!WithinReaderLimits(text) || !WriteFileAtomically(path, text, ownerOnly))
        return FALSE;
    m_modified = false;
    return TRUE;
}

std::string CIniFile::GetText() const {
    std::string text;
    for (const std::string& line : m_lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

size_t CIniFile::FindSection(std::string_view name) const {
    if (!m_sectionIndexValid) {
        m_sectionIndex.clear();
        for (size_t index = 0; index < m_lines.size(); ++index) {
            std::string_view found;
            if (ParseHeader(m_lines[index], found))
                m_sectionIndex.emplace(LowerCopy(found), index);
        }
        m_sectionIndexValid = true;
    }
    auto found = m_sectionIndex.find(LowerCopy(name));
    return found == m_sectionIndex.end() ? npos : found->second;
}

size_t CIniFile::SectionEnd(size_t header) const {
    for (size_t index = header + 1; index < m_lines.size(); ++index) {
        if (IsHeader(m_lines[index]))
            return index;
    }
    return m_lines.size();
}

bool CIniFile::FindValue(const char* section, const char* key, std::string_view& value) const {
    if (!section || !key)
        return false;
    size_t header = FindSection(NameOf(section));
    if (header == npos)
        return false;
    std::string_view wanted = NameOf(key);
    size_t end = SectionEnd(header);
    for (size_t index = header + 1; index < end; ++index) {
        std::string_view found;
        if (ParseKeyLine(m_lines[index], found, value) && EqualsNoCase(found, wanted)) {
            value = StripQuotes(value);
            return true;
        }
    }
    return false;
}

DWORD CIniFile::GetString(const char* section, const char* key, const char* defaultText, char* out,
                          DWORD outSize) const {
    if (!out || outSize == 0)
        return 0;
    NameList list(outSize);
    if (!section) {
        for (size_t index = 0; index < m_lines.size() && !list.IsFull(); ++index) {
            std::string_view name;
            if (ParseHeader(m_lines[index], name))
                list.AddOnce(name);
        }
        return list.CopyTo(out, outSize);
    }
    if (!key) {
        size_t header = FindSection(NameOf(section));
        if (header == npos)
            return list.CopyTo(out, outSize);
        size_t end = SectionEnd(header);
        for (size_t index = header + 1; index < end && !list.IsFull(); ++index) {
            std::string_view name, value;
            if (ParseKeyLine(m_lines[index], name, value))
                list.AddOnce(name);
        }
        return list.CopyTo(out, outSize);
    }
    std::string_view value;
    if (FindValue(section, key, value))
        return CopyValue(value, out, outSize);
    return CopyValue(TrimRight(defaultText ? defaultText : ""), out, outSize);
}

UINT CIniFile::GetInt(const char* section, const char* key, int defaultValue) const {
    std::string_view value;
    if (!FindValue(section, key, value) || value.empty())
        return UINT(defaultValue);
    return ParseDecimal(value);
}

DWORD CIniFile::GetSection(const char* section, char* out, DWORD outSize) const {
    if (!out || outSize == 0)
        return 0;
    NameList list(outSize);
    size_t header = section ? FindSection(NameOf(section)) : npos;
    if (header == npos)
        return list.CopyTo(out, outSize);
    size_t end = SectionEnd(header);
    for (size_t index = header + 1; index < end && !list.IsFull(); ++index) {
        std::string_view key, value;
        if (ParseKeyLine(m_lines[index], key, value))
            list.Add(std::string(key) + "=" + std::string(value));
    }
    return list.CopyTo(out, outSize);
}

bool CIniFile::ReplaceLines(size_t first, size_t last, std::vector<std::string> lines) {
    if (std::equal(m_lines.begin() + first, m_lines.begin() + last, lines.begin(), lines.end()))
        return false;
    m_lines.erase(m_lines.begin() + first, m_lines.begin() + last);
    m_lines.insert(m_lines.begin() + first, std::make_move_iterator(lines.begin()),
                   std::make_move_iterator(lines.end()));
    m_sectionIndexValid = false;
    m_modified = true;
    return true;
}

// Every copy of the section goes, so that a later duplicate cannot take its place.
void CIniFile::DeleteSection(std::string_view name) {
    std::vector<std::string> kept;
    bool dropping = false;
    for (std::string& line : m_lines) {
        std::string_view found;
        if (ParseHeader(line, found))
            dropping = EqualsNoCase(found, name);
        if (!dropping)
            kept.push_back(std::move(line));
    }
    if (kept.size() != m_lines.size())
        m_modified = true;
    m_lines = std::move(kept);
    m_sectionIndexValid = false;
}

BOOL CIniFile::WriteString(const char* section, const char* key, const char* value) {
    if (!section)
        return key || value ? FALSE : TRUE;
    std::string_view sectionName = NameOf(section);
    if (!SectionNameReadsBack(sectionName) || (key && !KeyNameReadsBack(NameOf(key))))
        return FALSE;
    if (!key) {
        DeleteSection(sectionName);
        return TRUE;
    }
    std::string_view keyName = NameOf(key);
    size_t header = FindSection(sectionName);
    if (header == npos) {
        if (!value)
            return TRUE;
        m_lines.push_back("[" + std::string(sectionName) + "]");
        m_lines.push_back(std::string(keyName) + "=" + std::string(OneLine(value)));
        m_sectionIndexValid = false;
        m_modified = true;
        return TRUE;
    }
    size_t end = SectionEnd(header);
    if (!value) {
        // Every copy of the key goes, so that a later duplicate cannot take its place.
        for (size_t index = end; index-- > header + 1;) {
            std::string_view found, stored;
            if (ParseKeyLine(m_lines[index], found, stored) && EqualsNoCase(found, keyName)) {
                m_lines.erase(m_lines.begin() + index);
                m_sectionIndexValid = false;
                m_modified = true;
            }
        }
        return TRUE;
    }
    // A new key goes after the section's last line that is not blank, so the
    // blank lines that part it from the next section stay where they are.
    size_t insertAt = header + 1;
    for (size_t index = header + 1; index < end; ++index) {
        std::string_view found, stored;
        if (ParseKeyLine(m_lines[index], found, stored) && EqualsNoCase(found, keyName)) {
            // The key keeps its spelling in the file.
            ReplaceLines(index, index + 1,
                         {std::string(found) + "=" + std::string(OneLine(value))});
            return TRUE;
        }
        if (!Trim(m_lines[index]).empty())
            insertAt = index + 1;
    }
    ReplaceLines(insertAt, insertAt, {std::string(keyName) + "=" + std::string(OneLine(value))});
    return TRUE;
}

BOOL CIniFile::WriteSection(const char* section, const char* keyValuePairs) {
    if (!section)
        return FALSE;
    std::string_view sectionName = NameOf(section);
    if (!SectionNameReadsBack(sectionName))
        return FALSE;
    if (!keyValuePairs) {
        DeleteSection(sectionName);
        return TRUE;
    }
    std::vector<std::string> body;
    for (const char* entry = keyValuePairs; *entry; entry += std::strlen(entry) + 1) {
        std::string_view line = OneLine(entry);
        // An entry that reads as a header would start a section of its own.
        if (IsHeader(line))
            return FALSE;
        if (!line.empty())
            body.emplace_back(line);
    }
    size_t header = FindSection(sectionName);
    if (header == npos) {
        m_lines.push_back("[" + std::string(sectionName) + "]");
        m_lines.insert(m_lines.end(), std::make_move_iterator(body.begin()),
                       std::make_move_iterator(body.end()));
        m_sectionIndexValid = false;
        m_modified = true;
        return TRUE;
    }
    // Blank lines that part the section from the next one are spacing, not content.
    size_t keepFrom = SectionEnd(header);
    while (keepFrom > header + 1 && Trim(m_lines[keepFrom - 1]).empty())
        --keepFrom;
    ReplaceLines(header + 1, keepFrom, std::move(body));
    return TRUE;
}

namespace {

// Serialises the read-change-write of the free functions within the process.
std::mutex& ChangeMutex() {
    static std::mutex mutex;
    return mutex;
}

// A missing file starts empty; one that exists but cannot be read is left
// alone rather than overwritten with the change alone.
template <typename Change> BOOL ChangeFile(const char* fileName, Change change) {
    std::lock_guard lock(ChangeMutex());
    std::string text;
    if (ReadFileText(ToNativePath(fileName), text) == ReadResult::unreadable)
        return FALSE;
    CIniFile ini;
    if (!ini.LoadText(text) || !change(ini))
        return FALSE;
    if (!ini.IsModified())
        return TRUE;
    return ini.Save(fileName);
}

} // namespace

DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultText,
                              char* out, DWORD outSize, const char* fileName) {
    CIniFile ini;
    ini.Load(fileName);
    return ini.GetString(section, key, defaultText, out, outSize);
}

UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                          const char* fileName) {
    CIniFile ini;
    ini.Load(fileName);
    return ini.GetInt(section, key, defaultValue);
}

DWORD GetPrivateProfileSection(const char* section, char* out, DWORD outSize,
                               const char* fileName) {
    CIniFile ini;
    ini.Load(fileName);
    return ini.GetSection(section, out, outSize);
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* fileName) {
    // Every write reaches the disk at once, so there is nothing to flush.
    if (!section)
        return key || value ? FALSE : TRUE;
    return ChangeFile(fileName,
                      [&](CIniFile& ini) { return ini.WriteString(section, key, value); });
}

BOOL WritePrivateProfileSection(const char* section, const char* keyValuePairs,
                                const char* fileName) {
    if (!section)
        return FALSE;
    return ChangeFile(fileName,
                      [&](CIniFile& ini) { return ini.WriteSection(section, keyValuePairs); });
}
