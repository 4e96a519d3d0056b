/*
 * Finds, recognises and writes the index page of a site folder. CreateHomePage is the centre: it
 * asks FindHomePage for a page already there, lets HasHomePageMarker decide whether that page may
 * be replaced, then copies the chosen page below a generated header and settles the extension. The
 * header carries the marker that a later run looks for, so a page made here can be replaced again
 * while a user's own page is left alone. ChooseHomePage puts a file dialog in front of this path.
 */
#include "hostwizard/HomePage.h"

#include "hostwizard/WizardPaths.h"
#include "platform/base/FileReplace.h"
#include "platform/base/NativePath.h"
#include "platform/system/FileSystem.h"
#include "platform/ui/UserInterface.h"

#include <cstring>
#include <ctime>
#include <string>
#include <sys/stat.h>

namespace {

// In order of preference: FindHomePage stops at the first name with a match, so index.htm wins
// over index.svg when both exist.
constexpr const char* kHomePageNames[] = {"index.htm", "index.html", "index.svg"};
constexpr long kGeneratedSizeLimit = 10;
constexpr int kMarkerLines = 1000;
constexpr const char* kLineEnd = "\r\n";

// An empty native path gives null, the same result as a failed fopen, so callers have one case to
// test.
FILE* OpenFile(const char* path, const char* mode) {
    const std::string nativePath = ToNativePath(path);
    return nativePath.empty() ? nullptr : std::fopen(nativePath.c_str(), mode);
}

bool HasExtension(const CString& name, const char* extension) {
    const int length = int(std::strlen(extension));
    return name.GetLength() >= length && name.Right(length).CompareNoCase(extension) == 0;
}

// The index just after the last separator of either kind, or 0 without one: "a\b/c.htm" gives 4.
int FileNameStart(const CString& path) {
    int start = 0;
    for (int i = 0; i < path.GetLength(); ++i) {
        if (path[i] == '\\' || path[i] == '/')
            start = i + 1;
    }
    return start;
}

// Only the file's own name is lowered: the folders keep their case.
CString LowerFileName(const CString& path) {
    const int start = FileNameStart(path);
    CString name = path.Mid(start);
    name.MakeLower();
    return path.Left(start) + name;
}

// Writes one line with the text file's CR LF end; a last line without a
// line break is copied as it is.
void CopyLine(FILE* target, std::string line) {
    // Both "a\n" and "a\r\n" come out as "a\r\n", because the old ending is stripped before the
    // new one is written.
    const bool ended = !line.empty() && line.back() == '\n';
    if (ended) {
        line.pop_back();
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
    }
    std::fputs(line.c_str(), target);
    if (ended)
        std::fputs(kLineEnd, target);
}

// The next line of the file (with its '\n' when it has one); false at the end.
bool ReadLine(FILE* source, std::string& line) {
    line.clear();
    // An int, not a char, so that the byte 0xFF stays distinct from EOF.
    int ch;
    while ((ch = std::fgetc(source)) != EOF) {
        line += char(ch);
        if (ch == '\n')
            return true;
    }
    // A last line without a line break still counts as a line; the call after it finds nothing and
    // returns false.
    return !line.empty();
}

// Both loops read on from the same file position, so the second continues where the first stopped.
// Without a source the page consists of the header alone.
void CopyPage(FILE* target, FILE* source, bool svg) {
    std::string line;
    if (svg && source) {
        // The XML declaration stays first; the header follows it.
        while (ReadLine(source, line)) {
            CopyLine(target, line);
            if (line.find("?>") != std::string::npos)
                break;
        }
    }
    WriteHomePageHeader(target);
    if (!source)
        return;
    while (ReadLine(source, line))
        CopyLine(target, line);
}

} // namespace

BOOL FindHomePage(const char* folder, CString& path) {
    if (!DirectoryExists(folder))
        return FALSE;
    CString base(folder);
    AddTrailingBackslash(base);
    for (const char* name : kHomePageNames) {
        const std::vector<CString> found = ListFiles(folder, name);
        if (!found.empty()) {
            path = base + found.front();
            return TRUE;
        }
    }
    return FALSE;
}

BOOL HasHomePageMarker(const char* path) {
    FILE* file = OpenFile(path, "rb");
    if (!file)
        return FALSE;
    // A file of 10 bytes or fewer counts as replaceable without a marker, since it can hardly be a
    // page of the user's.
    struct stat status {};
    if (::fstat(::fileno(file), &status) == 0 && status.st_size <= kGeneratedSizeLimit) {
        std::fclose(file);
        return TRUE;
    }
    // A line is read in pieces of at most this many bytes, so a file
    // without line breaks costs no more memory than one piece.
    char piece[4096];
    BOOL found = FALSE;
    // The limit counts pieces, not true lines: fgets returns at most 4095 bytes, so no more than
    // 1000 x 4095 = 4,095,000 bytes are searched however large the file is.
    for (int line = 0; line < kMarkerLines && !found && std::fgets(piece, sizeof piece, file);
         ++line)
        found = std::strstr(piece, kHomePageMarker) || std::strstr(piece, kOlderHomePageMarker);
    std::fclose(file);
    return found;
}

// The names are searched for anywhere in the text and in any case, so "Old-Index.HTML" counts as
// well as "index.htm".
BOOL IsHomePageName(const char* name) {
    CString lowered(name ? name : "");
    lowered.MakeLower();
    for (const char* homePage : kHomePageNames) {
        if (lowered.Find(homePage) >= 0)
            return TRUE;
    }
    return FALSE;
}

// Three comment lines, the marker first, so HasHomePageMarker meets it early in the file. The time
// stamp is 29 characters long with a four-digit year, well within its buffer.
void WriteHomePageHeader(FILE* file) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "<!--  %Y/%m/%d %H:%M:%S -->", &local);
    std::fprintf(file, "<!-- %s -->%s", kHomePageMarker, kLineEnd);
    std::fprintf(file, "<!-- ~~Version: 1.0~~ -->%s", kLineEnd);
    std::fprintf(file, "%s%s", stamp, kLineEnd);
}

// Returns FALSE with `path` unchanged when the folder is missing, the existing page has no marker,
// the source is itself named like a home page, or writing fails.
BOOL CreateHomePage(const char* folder, const char* name, CString& path) {
    if (!DirectoryExists(folder))
        return FALSE;
    const CString pageName(name ? name : "");
    const bool svg = HasExtension(pageName, ".svg");
    CString base(folder);
    AddTrailingBackslash(base);
    CString target = base + (svg ? "index.svg" : "index.htm");
    CString existing;
    BOOL allowed = TRUE;
    if (FindHomePage(folder, existing)) {
        // The existing page's name is reused even when its extension does not suit the new
        // content; the rename at the end corrects that.
        target = existing;
        allowed = HasHomePageMarker(existing);
    }
    target = LowerFileName(target);
    // This must come before the target is opened: "wb" empties the file at once, which would
    // destroy a user's page or the very source about to be copied.
    if (!allowed || IsHomePageName(pageName))
        return FALSE;

    FILE* output = OpenFile(target, "wb");
    if (!output)
        return FALSE;
    FILE* source = OpenFile(base + pageName, "rb");
    CopyPage(output, source, svg);
    if (source)
        std::fclose(source);
    // Buffered text may reach the disk only at fclose, so its result tells whether the page was
    // written.
    const bool written = std::fclose(output) == 0;
    // On a file system that tells letter cases apart, the generated page
    // found under another case is the one just replaced.
    if (!existing.IsEmpty() && existing != target)
        DeleteFile(existing);
    if (!written)
        return FALSE;

    // The extension follows the content: an SVG written over "index.htm" ends as "index.svg", and
    // an HTML page written over "index.svg" ends as "index.htm". An HTML page in "index.html"
    // keeps its name.
    CString final = target;
    if (svg && !HasExtension(target, ".svg"))
        final = target.Left(target.ReverseFind('.')) + ".svg";
    else if (!svg && !HasExtension(target, ".htm") && !HasExtension(target, ".html"))
        final = target.Left(target.ReverseFind('.')) + ".htm";
    if (final != target) {
        const std::string from = ToNativePath(target);
        const std::string to = ToNativePath(final);
        if (!ReplaceFileDurably(from, to))
            return FALSE;
    }
    path = final;
    return TRUE;
}

// `pagePath` and `name` are set as soon as the user has chosen, so they hold the choice even when
// the page cannot be created afterwards. A cancelled dialog leaves both as they were.
BOOL ChooseHomePage(CString& pagePath, const char* folder, CString& name, BOOL create) {
    FileDialogRequest request;
    request.open = TRUE;
    CString base(folder ? folder : "");
    AddTrailingBackslash(base);
    // The patterns stand in for a file name, pointing the dialog at the folder. The same field
    // brings the chosen path back.
    request.fileName = base + "*.htm;*.html;*.svg";
    request.filter = "HTML Files (*.htm *.html)|*.htm; *.html|SVG Files (*.svg)|*.svg|All Files "
                     "(*.*)|*.*||";
    if (!GetUserInterface().ChooseFile(request))
        return FALSE;
    pagePath = request.fileName;
    name = request.fileName.Mid(FileNameStart(request.fileName));
    if (!create)
        return TRUE;
    CString created;
    return CreateHomePage(folder, name, created);
}
