/*
 * Keeps a fixed-size table of preview browsers together with the selected one, fills it from the
 * list file or by a search of the machine, and opens pages with a chosen record. LoadBrowserList
 * reads the stored entries and falls back on the search when none is usable; the search looks
 * along PATH and through the desktop entries and adds what it finds by name. The list occupies the
 * slots from 0 up to `count`. The selected browser is a copy, so a later change to its record in
 * the table does not reach it.
 */
#include "app/PreviewBrowsers.h"

#include "model/core/FolderGlobals.h"
#include "model/core/PathHelpers.h"
#include "platform/base/IniFile.h"
#include "platform/base/NativePath.h"
#include "platform/system/FileSystem.h"
#include "platform/system/KnownFolders.h"
#include "platform/system/Launcher.h"
#include "platform/ui/UserInterface.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kListFileName = "brwslist.ini";
constexpr const char* kStatusSection = "Status";
constexpr const char* kEntryFormat = "Entry%d";
constexpr const char* kBadName = "[xxx]";
constexpr const char* kDefaultParameters = "\"[%PATH%][%FILE%]\"";
constexpr const char* kDefaultFolder = "[%PATH%]";
constexpr const char* kListVersion = "100";
// The list file's values are read whole up to this size; a longer one is
// damage, cut here.
constexpr DWORD kValueBufferSize = 32 * 1024;
// A desktop entry larger than this is not one.
constexpr std::streamsize kMaximumDesktopEntrySize = 64 * 1024;
constexpr const char* kUnableToSaveFormat =
    "Unable to save the Preview Browser settings.\nPlease check that the following directory "
    "exists:\n\n '%s'\n\nAlso, please check that the file '%s', if it\nexists in that directory, "
    "is not set to read-only";

struct BrowserTable {
    CPreviewBrowser records[kPreviewBrowserSlots];
    int count = 0;
    CPreviewBrowser current;
    int dropWidth = 0;

    BrowserTable() {
        for (CPreviewBrowser& record : records)
            record.index = 0;
    }
};

// Built at the first call and not at program start; the records' constructor calls GetPreviewDir,
// so that call also waits until then.
BrowserTable& Table() {
    static BrowserTable table;
    return table;
}

bool IsSlot(int position) {
    return position >= 0 && position < kPreviewBrowserSlots;
}

CString EntrySection(int position) {
    CString section;
    section.Format(kEntryFormat, position);
    return section;
}

// There are two defaults: `fallback` stands in for a missing key, `emptyValue` for a key with
// nothing after it. Text that does not begin with a number gives 0, as atoi does.
int ReadNumber(const char* fileName, const char* section, const char* key, const char* fallback,
               int emptyValue) {
    CString text = fallback;
    GetPrivateProfileCString(fileName, section, key, text);
    if (text.IsEmpty())
        return emptyValue;
    return std::atoi(text);
}

// ---- discovery on this machine -------------------------------------------

std::string NativeFolder(std::string folder) {
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// A program of that name in a folder of PATH that this user may run.
std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string_view rest(path ? path : "");
    while (!rest.empty()) {
        size_t end = rest.find(':');
        std::string folder(rest.substr(0, end));
        // Behind the last folder there is no colon; the whole rest is then removed, which ends the
        // loop.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (folder.empty() || folder.front() != '/')
            continue; // a relative PATH entry would depend on the working folder
        std::string candidate = NativeFolder(folder) + program;
        // access with X_OK also succeeds for a folder that may be entered, so it cannot decide
        // alone.
        if (::access(candidate.c_str(), X_OK) == 0 && FileExists(FromNativePath(candidate)))
            return candidate;
    }
    return std::string();
}

// The program of a desktop entry's Exec line: its first word.
std::string ExecProgram(std::string_view exec) {
    // For a line of blanks the search gives npos; min turns that into the full length, so the view
    // becomes empty instead of being cut past its end.
    exec.remove_prefix(std::min(exec.size(), exec.find_first_not_of(" \t")));
    if (exec.empty())
        return std::string();
    // A quoted program may contain blanks: "/opt/My Browser/run" in quotes, followed by %u, gives
    // /opt/My Browser/run. Without a closing quote there is no program.
    if (exec.front() == '"') {
        size_t close = exec.find('"', 1);
        return close == std::string_view::npos ? std::string()
                                               : std::string(exec.substr(1, close - 1));
    }
    return std::string(exec.substr(0, exec.find_first_of(" \t")));
}

struct DesktopBrowser {
    std::string id; // the file name without ".desktop"
    std::string program;
};

// Compares whole items between semicolons: "Network;WebBrowser;" matches at its second item, while
// "WebBrowserTool;" does not match.
bool HasCategory(std::string_view categories, std::string_view wanted) {
    while (!categories.empty()) {
        size_t end = categories.find(';');
        if (categories.substr(0, end) == wanted)
            return true;
        categories.remove_prefix(end == std::string_view::npos ? categories.size() : end + 1);
    }
    return false;
}

// The program of a desktop entry that names a web browser, or empty.
std::string DesktopEntryBrowser(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::string();
    std::string text(kMaximumDesktopEntrySize, '\0');
    file.read(text.data(), kMaximumDesktopEntrySize);
    // The text is cut to what was really read. A file shorter than the buffer puts the stream into
    // its fail state, which is the normal case here, so gcount is used and the state is not
    // tested.
    text.resize(size_t(file.gcount()));
    bool inEntry = false;
    std::string exec;
    bool browser = false;
    bool hidden = false;
    std::string_view rest(text);
    while (!rest.empty()) {
        size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.empty() && line.front() == '[') {
            // Only keys of this group count. Other groups, such as those of desktop actions, can
            // have an Exec line of their own, which would replace the browser's.
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry)
            continue;
        size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        std::string_view key = line.substr(0, equals);
        std::string_view value = line.substr(equals + 1);
        while (!key.empty() && key.back() == ' ')
            key.remove_suffix(1);
        value.remove_prefix(std::min(value.size(), value.find_first_not_of(' ')));
        if (key == "Exec")
            exec = value;
        else if (key == "Categories")
            browser = HasCategory(value, "WebBrowser");
        else if (key == "Hidden")
            hidden = value == "true";
    }
    if (!browser || hidden)
        return std::string();
    std::string program = ExecProgram(exec);
    // A bare name such as firefox is looked up on PATH and becomes empty if it is not there. A
    // value with a slash is taken as it stands; AddProgramIfExists later checks that the file
    // exists.
    if (!program.empty() && program.find('/') == std::string::npos)
        program = FindOnPath(program);
    return program;
}

// Lists the user's folder before the system's, an order that DesktopBrowsers relies on to let the
// user's entries win. Relative folders are left out. An unset or empty XDG_DATA_DIRS gives the two
// standard system folders.
std::vector<std::string> ApplicationFolders() {
    std::vector<std::string> folders;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && *dataHome == '/')
        folders.push_back(NativeFolder(dataHome) + "applications/");
    else if (!GetHomeFolder().empty())
        folders.push_back(NativeFolder(GetHomeFolder()) + ".local/share/applications/");
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    std::string_view rest(dataDirs && *dataDirs ? dataDirs : "/usr/local/share/:/usr/share/");
    while (!rest.empty()) {
        size_t end = rest.find(':');
        std::string folder(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (!folder.empty() && folder.front() == '/')
            folders.push_back(NativeFolder(folder) + "applications/");
    }
    return folders;
}

// The web browsers of the desktop's application entries; an entry of a
// folder earlier in the search order hides one of the same name later.
std::vector<DesktopBrowser> DesktopBrowsers() {
    std::vector<DesktopBrowser> browsers;
    std::vector<std::string> seen;
    for (const std::string& folder : ApplicationFolders()) {
        DIR* directory = ::opendir(folder.c_str());
        if (!directory)
            continue;
        std::vector<std::string> names;
        while (dirent* entry = ::readdir(directory)) {
            std::string name = entry->d_name;
            // The suffix is 8 characters long; the length test keeps out a file called just
            // ".desktop", whose id would be empty.
            if (name.size() > 8 && name.ends_with(".desktop"))
                names.push_back(name);
        }
        ::closedir(directory);
        // readdir promises no order, so sorting keeps the sequence of the browsers the same from
        // one search to the next.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            std::string id = name.substr(0, name.size() - 8);
            if (std::find(seen.begin(), seen.end(), id) != seen.end())
                continue;
            // Noted before the entry is read, so an entry that is hidden or no browser still
            // covers those of the same name in later folders: a user's firefox.desktop with
            // Hidden=true takes the system's one out of the list.
            seen.push_back(id);
            std::string program = DesktopEntryBrowser(folder + name);
            if (!program.empty())
                browsers.push_back({id, program});
        }
    }
    return browsers;
}

// The record's position, or -1 when the program is missing or the table full.
int AddProgramIfExists(const char* browserName, const std::string& nativeProgram, bool keepName) {
    if (nativeProgram.empty())
        return -1;
    const CString program = FromNativePath(nativeProgram);
    if (!FileExists(program))
        return -1;
    return AddOrUpdatePreviewBrowser(browserName, program, keepName);
}

// Uses the desktop entry's id as the browser's name. As names are kept, a browser that is already
// listed under "Firefox" is not renamed by an entry called "firefox"; only its other fields are
// set anew.
void AddStartMenuBrowsers() {
    for (const DesktopBrowser& browser : DesktopBrowsers()) {
        CString browserName = FromNativePath(browser.id);
        const int length = browserName.GetLength();
        // At least five characters are required, so that a name is left after the cut: "a.exe"
        // becomes "a".
        if (length >= 5 && browserName.Right(4).CompareNoCase(".exe") == 0)
            browserName = browserName.Left(length - 4);
        const int position = AddProgramIfExists(browserName, browser.program, true);
        if (position >= 0 && browserName.CompareNoCase("safari") == 0) {
            CPreviewBrowser& record = GetPreviewBrowser(position);
            // AddProgramIfExists has just reset Param to the default, so the option is put in
            // front once, however often the search is repeated.
            record.Param = CString("-url ") + record.Param;
        }
    }
}

} // namespace

// ---- records --------------------------------------------------------------

CPreviewBrowser::CPreviewBrowser() : Dir(GetPreviewDir()) {}

// Sets all fields, so nothing of the slot's earlier record remains. A null or empty name becomes
// "Browser3" for position 3; InsertPreviewBrowser depends on this when it passes null for both
// texts.
void CPreviewBrowser::Set(int position, const char* browserName, const char* programPath) {
    index = position;
    if (browserName && *browserName)
        name = browserName;
    else
        name.Format("Browser%d", position);
    Exe = programPath ? programPath : "";
    Param = kDefaultParameters;
    Verb.Empty();
    Mask = kDefaultMask;
    Show = kDefaultShow;
    Dir = kDefaultFolder;
}

// Only the name and the index are reset. The program and the other fields keep their old values,
// so a cleared slot cannot be recognised by its Exe.
void CPreviewBrowser::Clear() {
    name.Empty();
    index = -1;
}

int CPreviewBrowser::CopyWithIndex(const CPreviewBrowser& other) {
    *this = other;
    index = other.index;
    return index;
}

// Leaves `index` out, because it tells the place of the target and not of the source. Code that
// moves records must set it afterwards; CopyWithIndex is for a copy that has to remember where it
// came from.
CPreviewBrowser& CPreviewBrowser::operator=(const CPreviewBrowser& other) {
    name = other.name;
    Exe = other.Exe;
    Param = other.Param;
    Verb = other.Verb;
    Mask = other.Mask;
    Show = other.Show;
    Dir = other.Dir;
    return *this;
}

// A position outside the table gives record 0, so the reference is always valid. Code that writes
// through it must check the position first, or it changes record 0.
CPreviewBrowser& GetPreviewBrowser(int position) {
    return Table().records[IsSlot(position) ? position : 0];
}

CPreviewBrowser& GetCurrentPreviewBrowser() {
    return Table().current;
}

int GetPreviewBrowserCount() {
    return Table().count;
}

// Compares without regard to case and only within the list, so records left in slots past `count`
// are not found. Null is searched for as an empty name.
int FindPreviewBrowser(const char* browserName) {
    BrowserTable& table = Table();
    for (int position = 0; position < table.count; ++position) {
        if (table.records[position].name.CompareNoCase(browserName ? browserName : "") == 0)
            return position;
    }
    return -1;
}

// Makes room for a record and fills it with defaults; -1 appends. Inserting at 1 into a list of
// three moves record 2 to slot 3 and record 1 to slot 2, then sets up slot 1. The result is the
// position used, or -1.
int InsertPreviewBrowser(int position) {
    BrowserTable& table = Table();
    if (position == -1)
        position = table.count;
    // A full table takes no more: nothing may go past its records.
    if (!IsSlot(position) || table.count >= kPreviewBrowserSlots)
        return -1;
    CPreviewBrowser* records = table.records;
    if (!records[position].IsEmpty() && position <= kPreviewBrowserSlots - 2) {
        // Starts at the top so that each record is copied before its slot is overwritten. The
        // assignment does not carry the index along, so it is set again for slots that now hold a
        // record.
        for (int slot = kPreviewBrowserSlots - 1; slot > position; --slot) {
            records[slot] = records[slot - 1];
            if (!records[slot].IsEmpty())
                records[slot].index = slot;
        }
        records[position].Clear();
    }
    if (!records[position].IsEmpty())
        return -1;
    records[position].Set(position, nullptr, nullptr);
    ++table.count;
    return position;
}

// Removes one record and closes the gap; -1 means the last one. Removing 1 from a list of four
// moves 2 to 1 and 3 to 2 and clears slot 3. On an empty list -1 stays -1 and nothing happens. The
// position is returned whether or not a record was removed.
int RemovePreviewBrowser(int position) {
    BrowserTable& table = Table();
    if (position == -1)
        position = table.count - 1;
    if (!IsSlot(position) || position >= table.count || table.records[position].IsEmpty())
        return position;
    for (int slot = position; slot + 1 < table.count; ++slot) {
        table.records[slot] = table.records[slot + 1];
        table.records[slot].index = slot;
    }
    // After the move the last slot still repeats the record before it, or holds the removed one if
    // that was the last.
    table.records[table.count - 1].Clear();
    --table.count;
    return position;
}

// The name decides whether a browser is already listed. A listed one keeps its slot but gets the
// new program and default parameters, so changes made to its other fields are lost; an unknown one
// is appended. The result is -1 when the table has no room.
int AddOrUpdatePreviewBrowser(const char* browserName, const char* programPath, bool keepName) {
    int position = FindPreviewBrowser(browserName);
    const bool existing = position >= 0;
    if (!existing)
        position = InsertPreviewBrowser(-1);
    if (position < 0)
        return -1;
    CPreviewBrowser& record = Table().records[position];
    // A copy is needed, because Set writes record.name while it reads the name it was given.
    const CString kept = record.name;
    record.Set(position, existing && keepName ? kept.GetString() : browserName, programPath);
    return position;
}

// The slot keeps its own index, whatever index `record` has, and `count` does not change.
bool SetPreviewBrowser(int position, const CPreviewBrowser& record) {
    if (!IsSlot(position))
        return false;
    Table().records[position] = record;
    return true;
}

void SetCurrentPreviewBrowser(const CPreviewBrowser& record) {
    Table().current.CopyWithIndex(record);
}

void ResetPreviewBrowsers() {
    Table() = BrowserTable();
}

// ---- the list file --------------------------------------------------------

CString GetBrowserListPath() {
    return FromNativePath(GetApplicationDataFolder()) + kListFileName;
}

// `text` works both ways: what it holds on entry is the default for a missing key, and the value
// found replaces it. A caller that wants no default must empty it first.
void GetPrivateProfileCString(const char* fileName, const char* section, const char* key,
                              CString& text) {
    std::vector<char> buffer(kValueBufferSize);
    GetPrivateProfileString(section, key, text, buffer.data(), kValueBufferSize, fileName);
    text = buffer.data();
}

// A null key or text deletes the whole section, which is how LoadBrowserList drops entries.
BOOL WritePrivateProfileCString(const char* fileName, const char* section, const char* key,
                                const char* text) {
    if (!key || !text)
        return WritePrivateProfileString(section, nullptr, nullptr, fileName);
    std::string_view value(text);
    // Reading a profile value takes off outer blanks and one pair of enclosing quotes. A value
    // that begins or ends with such a character therefore gets an extra pair: the default
    // parameters, which are quoted themselves, are stored with two quotes on each side and come
    // back with one.
    const bool needsQuotes =
        !value.empty() && (value.front() == '"' || value.front() == '\'' || value.back() == '"' ||
                           value.back() == '\'' || value.front() == ' ' || value.back() == ' ' ||
                           value.front() == '\t' || value.back() == '\t');
    const std::string stored = needsQuotes ? "\"" + std::string(value) + "\"" : std::string(value);
    return WritePrivateProfileString(section, key, stored.c_str(), fileName);
}

BOOL WritePrivateProfileInt(const char* fileName, const char* section, const char* key, int value) {
    return WritePrivateProfileString(section, key, std::to_string(value).c_str(), fileName);
}

bool ReadBrowserEntry(const char* fileName, const char* section, CPreviewBrowser& record) {
    // The marker is the default for a missing name, so an absent section and an empty name both
    // end here, before `record` has been touched.
    CString browserName = kBadName;
    GetPrivateProfileCString(fileName, section, "name", browserName);
    if (browserName.IsEmpty() || browserName == kBadName)
        return false;
    record.name = browserName;
    // The fields are emptied because their content would serve as the default: a key missing from
    // the file would otherwise leave the slot's earlier value in place.
    record.Exe.Empty();
    record.Param.Empty();
    record.Verb.Empty();
    GetPrivateProfileCString(fileName, section, "Exe", record.Exe);
    GetPrivateProfileCString(fileName, section, "Param", record.Param);
    GetPrivateProfileCString(fileName, section, "Verb", record.Verb);
    record.Mask = ReadNumber(fileName, section, "Mask", "", CPreviewBrowser::kDefaultMask);
    // "Show" holds the launch mask too, and wins.
    record.Mask = ReadNumber(fileName, section, "Show", "1", 1);
    record.Dir.Empty();
    GetPrivateProfileCString(fileName, section, "Dir", record.Dir);
    return true;
}

bool WriteBrowserEntry(const char* fileName, const char* section, const CPreviewBrowser& record) {
    WritePrivateProfileCString(fileName, section, "name", record.name);
    WritePrivateProfileCString(fileName, section, "Exe", record.Exe);
    WritePrivateProfileCString(fileName, section, "Param", record.Param);
    WritePrivateProfileCString(fileName, section, "Verb", record.Verb);
    // Both keys receive the mask, since ReadBrowserEntry lets "Show" decide what the mask will be.
    WritePrivateProfileInt(fileName, section, "Mask", record.Mask);
    WritePrivateProfileInt(fileName, section, "Show", record.Mask);
    WritePrivateProfileCString(fileName, section, "Dir", record.Dir);
    return true;
}

// Fills the table from the list file, or by a search when `rediscover` is set or the file yields
// no record, and then picks the selected browser. Besides reading, it deletes unusable sections
// from the file. The selection is read from the file in either case.
bool LoadBrowserList(bool rediscover) {
    BrowserTable& table = Table();
    const CString fileName = GetBrowserListPath();
    if (rediscover) {
        table.count = 0;
        DiscoverPreviewBrowsers();
    } else {
        CString version = kListVersion;
        GetPrivateProfileCString(fileName, kStatusSection, "version", version);
        int entries = ReadNumber(fileName, kStatusSection, "count", "0", 0);
        // A damaged count cannot lead past the table: -5 becomes 0, and a number that is too large
        // becomes the number of slots.
        entries = std::clamp(entries, 0, kPreviewBrowserSlots);
        table.count = 0;
        for (int entry = 0; entry < entries; ++entry) {
            const CString section = EntrySection(entry);
            // Reads into the next free slot and not into slot `entry`, so a bad entry leaves no
            // gap: if entry 1 of three is unusable, entry 2 lands in slot 1.
            CPreviewBrowser& record = table.records[table.count];
            if (ReadBrowserEntry(fileName, section, record)) {
                record.index = table.count;
                ++table.count;
            } else {
                WritePrivateProfileCString(fileName, section, nullptr, nullptr);
            }
        }
        // Slots past the list end it for every reader.
        for (int slot = table.count; slot < kPreviewBrowserSlots; ++slot)
            table.records[slot].Clear();
        // Sections beyond the stored count are removed, so that remains of a longer list do not
        // come back when the list grows again.
        for (int entry = entries; entry < kPreviewBrowserSlots; ++entry)
            WritePrivateProfileCString(fileName, EntrySection(entry), nullptr, nullptr);
        if (table.count == 0)
            DiscoverPreviewBrowsers();
    }
    int current = ReadNumber(fileName, kStatusSection, "current", "0", 0);
    // A selection beyond the list falls back to the first record: with three records, a stored 5
    // selects 0.
    if (!IsSlot(current) || current >= table.count)
        current = 0;
    // The index must come along: SaveBrowserList stores it as the selection, and
    // LaunchPreviewBrowser recognises the default browser by it.
    table.current.CopyWithIndex(table.records[current]);
    return true;
}

// Makes the data folder first, as the list file cannot be written without it; if that fails, the
// user is told and false is returned before anything is written.
bool SaveBrowserList() {
    BrowserTable& table = Table();
    const CString fileName = GetBrowserListPath();
    const CString folder = FromNativePath(GetApplicationDataFolder());
    DWORD error = 0;
    if (!EnsureFolderExists(folder, nullptr, TRUE, &error)) {
        CString message;
        message.Format(kUnableToSaveFormat, folder.GetString(), fileName.GetString());
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    table.count = std::min(table.count, kPreviewBrowserSlots);
    WritePrivateProfileString(kStatusSection, "version", kListVersion, fileName);
    WritePrivateProfileInt(fileName, kStatusSection, "count", table.count);
    // The selection is stored as a position; an index outside the table is stored as 0.
    const int current = IsSlot(table.current.index) ? table.current.index : 0;
    WritePrivateProfileInt(fileName, kStatusSection, "current", current);
    for (int position = 0; position < table.count; ++position)
        WriteBrowserEntry(fileName, EntrySection(position), table.records[position]);
    return true;
}

// The order fixes the positions. In an emptied list the default browser must come first, since
// LaunchPreviewBrowser treats index 0 as the desktop's choice. Firefox and Opera follow, so a
// desktop entry with one of these names updates the record already there instead of adding a
// second.
void DiscoverPreviewBrowsers() {
    // Record 0 hands the page to the desktop's default browser.
    const int position = AddOrUpdatePreviewBrowser(kDefaultBrowserName, nullptr, false);
    if (position >= 0)
        GetPreviewBrowser(position).Param.Empty();
    std::string firefox = FindOnPath("firefox");
    if (firefox.empty())
        firefox = FindOnPath("firefox-esr");
    AddProgramIfExists("Firefox", firefox, false);
    AddProgramIfExists("Opera", FindOnPath("opera"), false);
    AddStartMenuBrowsers();
}

// ---- launching ------------------------------------------------------------

BOOL LaunchPreviewBrowser(const CPreviewBrowser& browser, const char* previewFile) {
    if (!previewFile || !*previewFile)
        return FALSE;
    // Record 0 has no program of its own: the page goes to the desktop's handler, and the record's
    // parameters and folder are not used.
    if (browser.index == 0)
        return OpenDocument(previewFile);
    // Only running the program is supported, which an empty verb or "open" in any case asks for;
    // another verb, such as "print", is refused.
    if (!browser.Verb.IsEmpty() && browser.Verb.CompareNoCase("open") != 0)
        return FALSE;
    const std::string native = ToNativePath(previewFile);
    if (native.empty())
        return FALSE;
    const size_t slash = native.rfind('/');
    // Splits the path for the placeholders: "/home/u/page.html" gives the folder "/home/u/" and
    // the name "page.html", and a bare name gets "./". The folder keeps its slash because the
    // default parameters put [%PATH%] and [%FILE%] side by side.
    const std::string folder = slash == std::string::npos ? "./" : native.substr(0, slash + 1);
    const std::string fileName = slash == std::string::npos ? native : native.substr(slash + 1);
    const std::vector<std::string> arguments =
        MakeBrowserArguments(browser.Exe, browser.Param, fileName, folder);
    if (arguments.empty())
        return FALSE;
    // Dir may hold placeholders like the parameters; if nothing comes out, the program starts in
    // the page's own folder.
    std::string workingFolder = ReplaceBrowserPlaceholders(browser.Dir, fileName, folder);
    if (workingFolder.empty())
        workingFolder = folder;
    return RunProgramIn(arguments, workingFolder.c_str());
}

int GetBrowserComboDropWidth() {
    return Table().dropWidth;
}

// The width is part of the table, so ResetPreviewBrowsers sets it back to 0 too.
void SetBrowserComboDropWidthValue(int width) {
    Table().dropWidth = width;
}
