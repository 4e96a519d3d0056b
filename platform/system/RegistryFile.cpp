// The hive's file: text in the form of a registry export, so that a person can
// read and mend it.
//
//   ; QELTobbinV2 settings
//
//   [HKEY_CURRENT_USER\Software\Corvatek]
//   "Count"=dword:0000000a
//   "Title"="Caf\xe9 \"Ole\""
//   @="the key's default value"
//   "Names"=hex(7):61,00,62,00,00
//   "Window"=hex:2c,00,00,00
//
// Every key has its own section, parents first, so that empty keys and the
// order of keys survive. Values are 8-bit and stored byte-exact: in quoted
// names and texts '\' and '"' are escaped and bytes outside printable ASCII
// become \xHH; in key paths, where '\' separates names, such bytes and '%'
// become %HH.
#include "platform/system/RegistryHive.h"

#include "platform/base/FileReplace.h"
#include "platform/base/LogLine.h"
#include "platform/base/NumberFormat.h"
#include "platform/system/Registry.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qel::registry {

namespace {

// The leading ';' makes ReadHiveText pass over this line as a comment, so the header is never
// checked on load.
constexpr std::string_view kFileHeader = "; QELTobbinV2 settings\n";
// The writer and the reader share these three prefixes. Changing one makes ReadValueLine refuse
// the matching lines of files already on disk.
constexpr std::string_view kDwordPrefix = "dword:";
constexpr std::string_view kMultiTextPrefix = "hex(7):";
constexpr std::string_view kBinaryPrefix = "hex:";
constexpr char kHexDigits[] = "0123456789abcdef";

// Takes an unsigned char because a plain char may be signed, and bytes from 0x80 up would then be
// negative. The bounds are fixed, so the locale has no say in what is escaped.
bool IsPrintableAscii(unsigned char ch) {
    return ch >= 0x20 && ch < 0x7F;
}

// Two hex digits at `position`, or -1.
int HexByteAt(std::string_view text, size_t position) {
    // Checked before either digit is read, so callers may pass a position at or past the end: a
    // cut-off escape gives -1.
    if (position + 2 > text.size())
        return -1;
    int high = HexDigitValue(text[position]);
    int low = HexDigitValue(text[position + 1]);
    if (high < 0 || low < 0)
        return -1;
    // "e9" gives 14 * 16 + 9 = 233. The result lies in 0..255, which leaves -1 free to mean
    // failure.
    return high * 16 + low;
}

// Writes exactly two digits, zero-padded (0x0a gives "0a"). HexByteAt reads exactly two, so an
// escape needs no end mark even when a hex digit follows it as plain text.
void AppendHexByte(std::string& out, unsigned char byte) {
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
}

// --- writing ---

void AppendKeyName(std::string& out, std::string_view name) {
    // '%' is escaped as well because ReadKeyName takes each '%' for the start of an escape: the
    // name "50%" is written as "50%25". A ']' may stay plain, since ReadKeyLine looks for the last
    // one on the line.
    for (unsigned char ch : name) {
        if (IsPrintableAscii(ch) && ch != '%') {
            out += char(ch);
            continue;
        }
        out += '%';
        AppendHexByte(out, ch);
    }
}

// Inverse of ReadQuoted. Line breaks and NUL bytes come out as \x0a, \x0d and \x00, so a value
// stays on one line and the reader can split the file at '\n' before it looks at quotes.
void AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (unsigned char ch : text) {
        if (ch == '\\' || ch == '"') {
            out += '\\';
            out += char(ch);
        } else if (IsPrintableAscii(ch)) {
            out += char(ch);
        } else {
            out += "\\x";
            AppendHexByte(out, ch);
        }
    }
    out += '"';
}

// Commas go between bytes only. ReadHexList refuses a trailing comma, and no bytes at all give an
// empty list, which it accepts.
void AppendHexList(std::string& out, const std::vector<BYTE>& data) {
    for (size_t i = 0; i < data.size(); ++i) {
        if (i > 0)
            out += ',';
        AppendHexByte(out, data[i]);
    }
}

// Writes one line that ReadValueLine turns back into the same type and bytes, given data in the
// form MakeCanonicalValue makes.
void AppendValue(std::string& out, const Value& value) {
    // The unnamed default value is written as '@'. ReadValueLine refuses an empty quoted name, so
    // this is its only spelling.
    if (value.name.empty())
        out += '@';
    else
        AppendQuoted(out, value.name);
    out += '=';
    switch (value.type) {
    case REG_SZ: {
        std::string_view text(reinterpret_cast<const char*>(value.data.data()), value.data.size());
        // Drops the one terminating NUL of the canonical form, so that it does not show up as
        // \x00. MakeCanonicalValue puts it back on load.
        if (!text.empty() && text.back() == '\0')
            text.remove_suffix(1);
        AppendQuoted(out, text);
        break;
    }
    case REG_DWORD: {
        DWORD number = 0;
        // Puts the bytes together with the lowest first, whatever the byte order of the machine:
        // 0a 00 00 00 becomes 10 and is written as 0000000a. The size test keeps shorter or longer
        // data within bounds.
        for (size_t i = 0; i < value.data.size() && i < sizeof(DWORD); ++i)
            number |= DWORD(value.data[i]) << (8 * i);
        char digits[16];
        std::snprintf(digits, sizeof digits, "%08x", unsigned(number));
        out += kDwordPrefix;
        out += digits;
        break;
    }
    case REG_MULTI_SZ:
        out += kMultiTextPrefix;
        AppendHexList(out, value.data);
        break;
    // Any type without a form of its own is written as plain bytes and comes back as REG_BINARY.
    default:
        out += kBinaryPrefix;
        AppendHexList(out, value.data);
        break;
    }
    out += '\n';
}

// Writes a key's own section before it descends, which puts parents ahead of their children.
// `path` is already escaped; it must not go through AppendKeyName again, or its '%' signs would be
// escaped twice.
void AppendKey(std::string& out, const Key& key, const std::string& path, bool isRoot) {
    // The root is left out when it has no values, since it exists without a section. Any other key
    // gets a section even when empty, because otherwise it would be lost on the next load.
    if (!isRoot || !key.values.empty()) {
        out += '\n';
        out += '[';
        out += path;
        out += "]\n";
        for (const Value& value : key.values)
            AppendValue(out, value);
    }
    for (const Key& subKey : key.subKeys) {
        // A copy for each sub-key, so that one sibling's name does not end up in the next one's
        // path.
        std::string subPath = path;
        subPath += '\\';
        AppendKeyName(subPath, subKey.name);
        AppendKey(out, subKey, subPath, false);
    }
}

// --- reading ---

enum class NameRead { good, damaged, unopenable };

// A NUL would cut the name short for a caller that enumerates it and opens
// what it got; a backslash in a key name would split it into two levels.
bool ValueNameOpens(std::string_view name) {
    return name.find('\0') == std::string_view::npos;
}
bool KeyNameOpens(std::string_view name) {
    return ValueNameOpens(name) && name.find('\\') == std::string_view::npos;
}

// Undoes AppendKeyName for one path part: "a%25b" gives "a%b". Other bytes are taken as they
// stand, so a name typed by hand may hold unescaped non-ASCII bytes.
NameRead ReadKeyName(std::string_view text, std::string& name) {
    name.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            name += text[i];
            continue;
        }
        int byte = HexByteAt(text, i + 1);
        if (byte < 0)
            return NameRead::damaged;
        name += char(byte);
        // Steps over the two digits; the loop's own increment steps over the '%'.
        i += 2;
    }
    // The length is that of the decoded name, not of the escaped text. This test comes first, so a
    // name that is both too long and unopenable counts as damaged and does not enter the report.
    if (name.empty() || name.size() > kRegistryMaximumKeyNameLength)
        return NameRead::damaged;
    // The caller has already split the path at '\', so a backslash found here can only come from
    // "%5c".
    return KeyNameOpens(name) ? NameRead::good : NameRead::unopenable;
}

// "[HIVE\a\b]" into {"a", "b"}; damaged for a damaged line or another hive.
NameRead ReadKeyLine(std::string_view line, std::string_view hiveName,
                     std::vector<std::string>& path) {
    path.clear();
    // The last ']' closes the section, because a key name may hold one unescaped. Whatever follows
    // it on the line is ignored.
    size_t close = line.rfind(']');
    if (close == std::string_view::npos || close < 1)
        return NameRead::damaged;
    std::string_view inner = line.substr(1, close - 1);
    size_t separator = inner.find('\\');
    // With no separator, substr takes the whole text. "[HIVE]" alone therefore passes with an
    // empty path, which CreateKey resolves to the root.
    if (!NamesEqual(inner.substr(0, separator), hiveName))
        return NameRead::damaged;
    // For "HIVE\a\b" the first round drops "HIVE\" and reads "a", the second reads "b" and finds
    // no further separator. A trailing '\' leaves an empty last name, which ReadKeyName calls
    // damaged.
    while (separator != std::string_view::npos) {
        inner.remove_prefix(separator + 1);
        separator = inner.find('\\');
        // Limits the depth before the tree is built, as AppendKey and KeyHeight recurse once per
        // level.
        if (path.size() >= kRegistryMaximumKeyDepth)
            return NameRead::damaged;
        std::string name;
        if (NameRead read = ReadKeyName(inner.substr(0, separator), name); read != NameRead::good)
            return read;
        path.push_back(std::move(name));
    }
    return NameRead::good;
}

// A quoted string starting at `position`; on success `position` is past the
// closing quote.
bool ReadQuoted(std::string_view line, size_t& position, std::string& out) {
    out.clear();
    if (position >= line.size() || line[position] != '"')
        return false;
    // Running off the end of the line without a closing quote is a failure, and `position` then
    // keeps its old value. `out` may already hold part of the text, so callers must not use it
    // after false.
    for (size_t i = position + 1; i < line.size(); ++i) {
        char ch = line[i];
        if (ch == '"') {
            position = i + 1;
            return true;
        }
        if (ch != '\\') {
            out += ch;
            continue;
        }
        if (i + 1 >= line.size())
            return false;
        char escaped = line[++i];
        if (escaped == '\\' || escaped == '"') {
            out += escaped;
            continue;
        }
        if (escaped != 'x')
            return false;
        // `i` stands on the 'x' here, so the digits start one further on. For "\xe9a" this reads
        // e9, and the 'a' follows as an ordinary character.
        int byte = HexByteAt(line, i + 1);
        if (byte < 0)
            return false;
        out += char(byte);
        i += 2;
    }
    return false;
}

// Inverse of AppendHexList, with no blanks allowed. After false, `data` holds the bytes read so
// far.
bool ReadHexList(std::string_view text, std::vector<BYTE>& data) {
    data.clear();
    if (text.empty())
        return true;
    // Each entry takes three characters, the last one two. In "2c,00" the bytes are at 0 and 3,
    // and 3 + 2 equals the size, which ends the list. In "2c," the read at 3 fails, so a trailing
    // comma is refused.
    for (size_t position = 0;; position += 3) {
        int byte = HexByteAt(text, position);
        if (byte < 0 || data.size() >= kRegistryMaximumValueSize)
            return false;
        data.push_back(BYTE(byte));
        if (position + 2 == text.size())
            return true;
        if (text[position + 2] != ',')
            return false;
    }
}

bool ReadDword(std::string_view text, std::vector<BYTE>& data) {
    // Eight hex digits fill 32 bits exactly, so the number cannot overflow. Fewer are accepted for
    // lines typed by hand: "a" means the same as "0000000a".
    if (text.empty() || text.size() > 8)
        return false;
    DWORD number = 0;
    for (char ch : text) {
        int digit = HexDigitValue(ch);
        if (digit < 0)
            return false;
        number = number * 16 + DWORD(digit);
    }
    // Lowest byte first, matching the order in which AppendValue gathers them.
    data = {BYTE(number), BYTE(number >> 8), BYTE(number >> 16), BYTE(number >> 24)};
    return true;
}

// The caller passes a line that is not empty, as the first character is read without a test. On
// false, `value` may be half filled and must be dropped.
bool ReadValueLine(std::string_view line, Value& value) {
    size_t position = 0;
    if (line[0] == '@') {
        value.name.clear();
        position = 1;
    } else if (!ReadQuoted(line, position, value.name) || value.name.empty() ||
               value.name.size() > kRegistryMaximumValueNameLength) {
        return false;
    }
    if (position >= line.size() || line[position] != '=')
        return false;
    std::string_view data = line.substr(position + 1);
    std::vector<BYTE> raw;
    if (!data.empty() && data[0] == '"') {
        size_t end = 0;
        std::string text;
        // `end` is past the closing quote, so anything after it, even a blank, damages the line.
        if (!ReadQuoted(data, end, text) || end != data.size())
            return false;
        value.type = REG_SZ;
        raw.assign(text.begin(), text.end());
    } else if (data.starts_with(kDwordPrefix)) {
        value.type = REG_DWORD;
        if (!ReadDword(data.substr(kDwordPrefix.size()), raw))
            return false;
    } else if (data.starts_with(kMultiTextPrefix)) {
        value.type = REG_MULTI_SZ;
        if (!ReadHexList(data.substr(kMultiTextPrefix.size()), raw))
            return false;
    } else if (data.starts_with(kBinaryPrefix)) {
        value.type = REG_BINARY;
        if (!ReadHexList(data.substr(kBinaryPrefix.size()), raw))
            return false;
    } else {
        return false;
    }
    // Values from the file pass the same size and form checks as any others. Text is cut at its
    // first NUL and gets a terminator, and the list 61,00,62 is completed to 61,00,62,00,00.
    return MakeCanonicalValue(value.type, raw.data(), raw.size(), value.data);
}

} // namespace

// The root key has no name of its own in the tree; `hiveName` stands in for it and is written
// without escaping.
std::string WriteHiveText(const Key& root, std::string_view hiveName) {
    std::string out(kFileHeader);
    AppendKey(out, root, std::string(hiveName), true);
    return out;
}

// Handles one line at a time. A section line selects the key that the following value lines go
// into. A key that appears in several sections is merged, and of two values with the same name the
// later data wins.
Key ReadHiveText(std::string_view text, std::string_view hiveName, HiveReadReport* report) {
    Key root;
    Key* current = nullptr; // null while inside a damaged section
    std::vector<std::string> path;
    size_t lineNumber = 0;
    // Counts names that decode well but could not be opened later. Damaged lines are dropped
    // without being counted.
    auto skipped = [&] {
        if (!report)
            return;
        if (report->skippedNames++ == 0)
            report->firstSkippedLine = lineNumber;
    };
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack its line break; then the whole rest is taken, which ends the
        // loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Counted before blank and comment lines are passed over, so that the reported number
        // matches what an editor shows.
        ++lineNumber;
        // Files saved with CR LF line ends load like others; with the '\r' left on, the value
        // parsers would refuse the line.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            bool created = false;
            NameRead read = ReadKeyLine(line, hiveName, path);
            // `current` points into the tree's vectors, which may move when a key is added. It
            // stays valid because keys are added only here, where it is set anew. After a bad
            // section line it is null, so that section's values do not land in the key before it.
            current = read == NameRead::good ? CreateKey(root, path, created) : nullptr;
            if (read == NameRead::unopenable)
                skipped();
            continue;
        }
        Value value;
        // Also drops values that come before the first section.
        if (!current || !ReadValueLine(line, value))
            continue;
        if (ValueNameOpens(value.name))
            current->SetValue(std::move(value));
        else
            skipped();
    }
    return root;
}

HiveFileState LoadHiveFile(const std::string& path, std::string_view hiveName, Key& root,
                           int& error) {
    // Emptied first, so the caller does not keep old settings when the load fails.
    root = Key();
    error = 0;
    // Without waiting: a FIFO in the file's place would block the open.
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        error = errno;
        // `error` is set for a missing file too; callers should go by the returned state.
        return error == ENOENT || error == ENOTDIR ? HiveFileState::missing
                                                   : HiveFileState::unreadable;
    }
    struct stat status {};
    // Checks the opened descriptor rather than the path, so the checks and the reads below concern
    // the same file. The size limit comes before the buffer is allocated.
    if (::fstat(descriptor, &status) != 0)
        error = errno;
    else if (!S_ISREG(status.st_mode))
        error = EINVAL;
    else if (status.st_size < 0 || size_t(status.st_size) > kRegistryMaximumHiveFileSize)
        error = EFBIG;
    std::string text;
    if (error == 0) {
        text.resize(size_t(status.st_size));
        size_t filled = 0;
        // A read may return less than was asked, hence the loop. A count of 0 means the file has
        // become shorter since fstat; the text is then cut to what arrived. Bytes added since are
        // not read.
        while (filled < text.size()) {
            ssize_t count = ::read(descriptor, text.data() + filled, text.size() - filled);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                error = errno;
            if (count <= 0)
                break;
            filled += size_t(count);
        }
        text.resize(filled);
    }
    ::close(descriptor);
    if (error != 0)
        return HiveFileState::unreadable;
    HiveReadReport report;
    root = ReadHiveText(text, hiveName, &report);
    if (report.skippedNames > 0) {
        LogLine("settings file " + path + ": skipped " + std::to_string(report.skippedNames) +
                " key or value names that hold a NUL byte or (in key names) a backslash, "
                "the first on line " +
                std::to_string(report.firstSkippedLine));
    }
    return HiveFileState::loaded;
}

int SaveHiveFile(const std::string& linkOrFile, std::string_view text, mode_t newFileMode) {
    // A symbolic link is written through: its target is replaced, the link
    // stays.
    const std::string path = FollowSymbolicLinks(linkOrFile);
    if (path.empty())
        return ELOOP;
    struct stat existing {};
    // A file that exists keeps its permission bits; `newFileMode` is for a first save. The mask
    // leaves out the set-id and sticky bits.
    mode_t mode = ::stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 0777) : newFileMode;

    // In the same folder as the target, because a rename works only within one file system.
    // mkostemp replaces the X's in place, so afterwards the string holds the real name.
    std::string temporaryPath = path + ".XXXXXX";
    int descriptor = ::mkostemp(temporaryPath.data(), O_CLOEXEC);
    if (descriptor < 0)
        return errno;
    // mkostemp creates the file with mode 0600. fchmod sets the wanted bits directly, without the
    // umask taking any away.
    bool written = ::fchmod(descriptor, mode) == 0 && WriteAll(descriptor, text);
    // Saved at once, since close and unlink may change errno. The value counts only when `written`
    // is false.
    int error = errno;
    if (::close(descriptor) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written || !ReplaceFileDurably(temporaryPath, path)) {
        if (written)
            error = errno;
        ::unlink(temporaryPath.c_str());
        // 0 would mean success to the caller, so a failure that left no errno is reported as EIO.
        return error != 0 ? error : EIO;
    }
    return 0;
}

} // namespace qel::registry
