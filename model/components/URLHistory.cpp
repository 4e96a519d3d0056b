// The URL history, the last link, and the bookmark file that keeps the
// history between runs.
#include "model/components/QELAnchor.h"
#include "model/core/TextHelpers.h"

#include "model/output/TextEscapers.h"
#include "platform/base/CFile.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileReplace.h"
#include "platform/system/FileSystem.h"
#include "platform/system/KnownFolders.h"
#include "platform/system/Path.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kHistoryGrowth = 5;
constexpr const char* kHistoryFileName = "urllist.htm";
constexpr const char* kDefaultHistorySubfolder = "Bin/";
// A longer line is cut here and its tail read as a line of its own, as a
// fixed 2048-byte line buffer does.
constexpr size_t kMaxLineLength = 2047;

constexpr const char* kBookmarkHeader = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                                        "<!-- This is an automatically generated file. It will be "
                                        "read and overwritten. Do Not Edit! -->\n"
                                        "<TITLE>Bookmarks</TITLE>\n"
                                        "<H1>Bookmarks</H1>\n"
                                        "<DL><p>\n"
                                        "<DT><H3 FOLDED ADD_DATE=\"949818547\">Media</H3>\n"
                                        "<DL><p>\n";
constexpr const char* kBookmarkEntry =
    "<DT><A HREF=\"%s\" ADD_DATE=\"949818788\" LAST_MODIFIED=\"949818790\">%s</A>\n";
constexpr const char* kBookmarkFooter = "</DL><p>\n";

struct URLHistory {
    std::vector<CString> addresses;
    std::vector<CString> titles;
    int count = 0;
    int capacity = 0;
    CString lastAddress;
    CString lastTitle;
    CString folder;
    bool hasFolder = false;
};

URLHistory& History() {
    static URLHistory history;
    return history;
}

void ResizeHistory(URLHistory& history, int capacity) {
    history.capacity = capacity;
    history.addresses.resize(size_t(capacity));
    history.titles.resize(size_t(capacity));
}

// Only the entities the writer makes; any other '&' stays as it is, so that
// histories written without escaping read as before.
std::string UnescapeBookmarkText(std::string_view text) {
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"&amp;", '&'}, {"&quot;", '"'}, {"&lt;", '<'}, {"&gt;", '>'}};
    std::string plain;
    size_t i = 0;
    while (i < text.size()) {
        bool replaced = false;
        if (text[i] == '&') {
            for (const auto& [entity, character] : kEntities) {
                if (text.substr(i, entity.size()) == entity) {
                    plain += character;
                    i += entity.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            plain += text[i++];
    }
    return plain;
}

std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

// An entry line: the address between the first two double quotes after
// "href" (in any case), the title between the next '>' and the '<' after it.
void AddBookmarkLine(std::string line) {
    // Text after a NUL byte is not part of the line's string.
    line.resize(std::strlen(line.c_str()));
    size_t href = LowerAscii(line).find("href");
    if (href == std::string::npos)
        return;
    size_t addressStart = line.find('"', href);
    if (addressStart == std::string::npos)
        return;
    ++addressStart;
    size_t addressEnd = line.find('"', addressStart);
    if (addressEnd == std::string::npos)
        return;
    size_t titleStart = line.find('>', addressEnd + 1);
    if (titleStart == std::string::npos)
        return;
    ++titleStart;
    size_t titleEnd = line.find('<', titleStart);
    if (titleEnd == std::string::npos)
        return;
    std::string_view view(line);
    std::string address =
        UnescapeBookmarkText(view.substr(addressStart, addressEnd - addressStart));
    std::string title = UnescapeBookmarkText(view.substr(titleStart, titleEnd - titleStart));
    CQELAnchor::AddToURLHistory(address.c_str(), title.c_str(), 0);
}

// Lines of a text file as a text-mode stream gives them: "\r\n" reads as
// "\n", and the line end is not part of the line.
class BookmarkLineReader {
public:
    explicit BookmarkLineReader(CFile& file) : m_file(file) {}

    // False at the end of the file; a last line without a line end counts.
    bool Next(std::string& line) {
        line.clear();
        bool anything = false;
        while (line.size() < kMaxLineLength) {
            int c = Get();
            if (c < 0)
                return anything;
            anything = true;
            if (c == '\n')
                return true;
            line += char(c);
        }
        return true;
    }

private:
    int Get() {
        int c = Take();
        if (c == '\r' && Peek() == '\n')
            return Take();
        return c;
    }
    int Peek() {
        if (m_position == m_length && !Fill())
            return -1;
        return m_buffer[m_position];
    }
    int Take() {
        int c = Peek();
        if (c >= 0)
            ++m_position;
        return c;
    }
    bool Fill() {
        m_length = m_file.Read(m_buffer, sizeof m_buffer);
        m_position = 0;
        return m_length > 0;
    }

    CFile& m_file;
    unsigned char m_buffer[4096];
    UINT m_length = 0;
    UINT m_position = 0;
};

// The file holds exactly `text`.
bool FileHolds(const std::string& nativePath, const std::string& text) {
    struct stat status {};
    if (::stat(nativePath.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
        uint64_t(status.st_size) != text.size())
        return false;
    std::ifstream file(nativePath, std::ios::binary);
    std::string held(text.size(), '\0');
    return file.read(held.data(), std::streamsize(held.size())) && held == text;
}

// Writes a complete new file beside the old one and renames it over it, so
// that a failure part way leaves the previous file as it was. A file that
// already holds the text is left as it is: most runs end with the history
// they started with, and need not wait for the disk to take it again.
bool ReplaceFileContents(const char* path, const std::string& text) {
    std::string nativePath = ToNativePath(path);
    if (nativePath.empty())
        return false;
    if (FileHolds(nativePath, text))
        return true;
    CString folder = GetFolder(path);
    if (folder.IsEmpty())
        folder = "./";
    CString temporaryPath = MakeTempFileName(folder, "urllist");
    if (temporaryPath.IsEmpty())
        return false;
    std::string nativeTemporary = ToNativePath(temporaryPath);
    int descriptor = ::open(nativeTemporary.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (descriptor < 0) {
        ::unlink(nativeTemporary.c_str());
        return false;
    }
    bool written = WriteAll(descriptor, text);
    // Keep the permissions a previous history had.
    struct stat previous {};
    if (written && ::stat(nativePath.c_str(), &previous) == 0)
        written = ::fchmod(descriptor, previous.st_mode & 07777) == 0;
    written = ::close(descriptor) == 0 && written;
    if (!written || !ReplaceFileDurably(nativeTemporary, nativePath)) {
        ::unlink(nativeTemporary.c_str());
        return false;
    }
    return true;
}

} // namespace

int CQELAnchor::AddToURLHistory(const char* address, const char* title, int update) {
    if (!address)
        return 0;
    if (!title)
        title = "";
    if (!*address && !*title)
        return 0;
    URLHistory& history = History();
    int match = -1;
    for (int i = 0; i < history.count; ++i)
        if (CompareNoCaseAscii(history.addresses[size_t(i)], address) == 0)
            match = i;
    int index = match;
    if (match >= 0) {
        if (!update)
            return 0;
    } else {
        index = history.count;
        ++history.count;
        if (history.count >= history.capacity)
            ResizeHistory(history, history.capacity + kHistoryGrowth);
    }
    history.addresses[size_t(index)] = address;
    history.titles[size_t(index)] = title;
    return 1;
}

const char* CQELAnchor::GetURLAt(int index) {
    const URLHistory& history = History();
    if (index < 0 || index >= history.count)
        return nullptr;
    return history.addresses[size_t(index)];
}

const char* CQELAnchor::GetTitleAt(int index) {
    const URLHistory& history = History();
    if (index < 0 || index >= history.count)
        return nullptr;
    return history.titles[size_t(index)];
}

int CQELAnchor::GetURLHistoryCount() {
    return History().count;
}

int CQELAnchor::GetURLHistoryCapacity() {
    return History().capacity;
}

void CQELAnchor::SetURLHistoryCapacity(int capacity) {
    URLHistory& history = History();
    capacity = std::max(capacity, 0);
    history.count = std::min(history.count, capacity);
    ResizeHistory(history, capacity);
}

void CQELAnchor::ClearURLHistory() {
    URLHistory& history = History();
    history.count = 0;
    history.capacity = 0;
    history.addresses.clear();
    history.titles.clear();
}

void CQELAnchor::SetURLHistoryFolder(const char* folder) {
    URLHistory& history = History();
    history.hasFolder = folder && *folder;
    history.folder = history.hasFolder ? AppendSeparator(folder) : CString();
}

CString CQELAnchor::GetURLHistoryFolder() {
    const URLHistory& history = History();
    if (history.hasFolder)
        return history.folder;
    std::string dataFolder = GetApplicationDataFolder();
    if (dataFolder.empty())
        return CString();
    return FromNativePath(dataFolder) + kDefaultHistorySubfolder;
}

int CQELAnchor::SaveURLHistory() {
    CString folder = GetURLHistoryFolder();
    if (folder.IsEmpty())
        return 0;
    return WriteBookmarkFile(JoinPath(folder, kHistoryFileName));
}

int CQELAnchor::LoadURLHistory() {
    ClearURLHistory();
    CString folder = GetURLHistoryFolder();
    if (folder.IsEmpty())
        return 0;
    return ReadBookmarkFile(JoinPath(folder, kHistoryFileName));
}

int CQELAnchor::WriteBookmarkFile(const char* path) {
    if (!path || !*path)
        return 0;
    // A history the user made read-only is not replaced.
    if (FileExists(path) && IsFileReadOnly(path))
        return 0;
    const URLHistory& history = History();
    CString text(kBookmarkHeader);
    for (int i = 0; i < history.count; ++i) {
        // Addresses and titles go between quotes and tags in the file.
        std::string address = EscapeAttribute(history.addresses[size_t(i)]).GetString();
        std::string title = EscapeHtmlText(history.titles[size_t(i)]).GetString();
        text.AppendFormat(kBookmarkEntry, address, title);
    }
    text += kBookmarkFooter;
    return ReplaceFileContents(path, text.str()) ? 1 : 0;
}

int CQELAnchor::ReadBookmarkFile(const char* path) {
    if (!path || !*path)
        return 0;
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeText))
        return 0;
    try {
        BookmarkLineReader reader(file);
        std::string line;
        while (reader.Next(line))
            AddBookmarkLine(line);
    } catch (const CFileException&) {
        return 0;
    }
    return 1;
}

void CQELAnchor::SetLastLink(const char* address, const char* title) {
    URLHistory& history = History();
    history.lastAddress = address;
    history.lastTitle = title;
}

void CQELAnchor::GetLastLink(CString& address, CString& title) {
    const URLHistory& history = History();
    address = history.lastAddress;
    title = history.lastTitle;
}

void CQELAnchor::ResetURLHistoryForTests() {
    ClearURLHistory();
    SetLastLink(nullptr, nullptr);
    SetURLHistoryFolder(nullptr);
}
