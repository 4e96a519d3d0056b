/*
 * Keeps the publishing profiles in one in-memory table and moves them between that table and an
 * INI file in the application data folder. Profiles enter the table when they are constructed and
 * leave it when they are destroyed, so the slot order is also the section order in the file.
 * Reading empties the table, builds one profile per section, repairs values that no longer apply
 * and lets the hosting side synchronise; saving writes the sections back and drops the surplus
 * ones. The wizard probe and the automated-run mark live in the same table and influence reading,
 * so both have to be set beforehand. A publish run works from a copied destination rather than
 * from the live profile.
 */
#include "publish/ExportProfiles.h"

#include "publish/hosting/SendraBridge.h"

#include "model/core/PathHelpers.h"
#include "model/output/PublishServices.h"
#include "platform/base/IniFile.h"
#include "platform/base/LogLine.h"
#include "platform/base/NativePath.h"
#include "platform/system/FileSystem.h"
#include "platform/system/KnownFolders.h"
#include "platform/system/SecretProtection.h"
#include "platform/ui/UserInterface.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// The reader takes at most the creation limit plus this many profiles; a
// count beyond that is damage, read as the creation limit less one.
constexpr int kReadSlack = 9;
constexpr int kReadLimit = CQELExportProfiles::kProfileLimit + kReadSlack;
// The last number tried for an automatic name; past it the constructor stops searching and keeps
// the name it tried last.
constexpr int kMaximumNameCounter = 999999;
constexpr const char* kStatusSection = "Status";
constexpr const char* kSectionFormat = "Profile %d";
constexpr const char* kNewNameFormat = "Profile%d";
constexpr const char* kSchemePrefix = "ftp://";
// A stored sslchoice of 1 (plain FTP) reads as its twin 2.
constexpr int kSslPlainOld = 1;
// Also the value a profile gets when its section has no sslchoice key.
constexpr int kSslPlain = 2;

// The two placeholders are filled in this order: the application data folder, then the profile
// file's name.
constexpr const char* kUnableToSaveFormat =
    "Unable to save the Publishing Profile settings.\nThis may cause problems when "
    "publishing.\n\nPlease check that the following directory exists:\n\n '%s'\n\nAlso, please "
    "check that the file '%s', if it\nexists in that directory, is not set to read-only";
constexpr const char* kStoreProblem = "There was a problem storing the publisher profile.";

// One sub-folder setting: its key in the profile's section and the folder name a new profile
// starts with.
struct SubDirectoryKey {
    const char* key;
    const char* defaultName;
};
// Indexed by ProfileSubDirectory, so the entries must stay in the order of that enumeration; the
// order used in the file is a separate table below. An empty default means that the kind has no
// sub-folder of its own.
constexpr SubDirectoryKey kSubDirectoryKeys[kSubDirCount] = {
    {"SubDirSprite", "image"},   {"SubDirText", "geometry"}, {"SubDirGeo", "geometry"},
    {"SubDirGroup", "geometry"}, {"SubDirCode", "code"},     {"SubDirFile", ""},
    {"SubDirPlugin", "code"},    {"SubDirSVG", "media"},     {"SubDirSWF", "media"},
    {"SubDirSound", "media"},    {"SubDirVideo", "media"},   {"SubDirOther", "media"},
    {"SubDirRoot", ""},          {"SubDirCSSFile", "css"},   {"SubDirScriptFile", "script"},
};
// The sub-folder keys in the order the file keeps them.
constexpr ProfileSubDirectory kSubDirectoryFileOrder[kSubDirCount] = {
    kSubDirSprite, kSubDirText,  kSubDirGeo,  kSubDirGroup,   kSubDirSound,
    kSubDirVideo,  kSubDirCode,  kSubDirFile, kSubDirPlugin,  kSubDirSVG,
    kSubDirSWF,    kSubDirOther, kSubDirRoot, kSubDirCSSFile, kSubDirScriptFile,
};

// Output kinds (the geometry kind codes) and the sub-folder each uses.
constexpr DWORD kKindShape = 2;
constexpr DWORD kKindText = 4;
constexpr DWORD kKindImage = 8;
// Kinds are compared as whole values, not as bit masks: a combination such as 16 | 32 matches none
// of these entries.
constexpr DWORD kKindShapes[] = {kKindShape, 16, 32, 64, 1024};
constexpr DWORD kKindGroups[] = {128, 256, 0x2000, 0x4000};
constexpr DWORD kKindSound = 0x10000;
constexpr DWORD kKindMedia = 0x20000;
// Embedded media sub-kinds 0 to 14.
constexpr ProfileSubDirectory kMediaSubDirectories[] = {
    kSubDirFile,  kSubDirPlugin, kSubDirRoot,  kSubDirSVG,     kSubDirPlugin,
    kSubDirSWF,   kSubDirSWF,    kSubDirVideo, kSubDirSound,   kSubDirVideo,
    kSubDirSound, kSubDirOther,  kSubDirOther, kSubDirCSSFile, kSubDirScriptFile,
};

// The state shared by everything here. Slots 0 to count - 1 are filled without gaps, and each
// profile's tableIndex equals its slot; the constructor and destructor keep both true.
// freeHostingFlag is -1 until UpdateFreeHostingFlag first runs, then 0 or 1.
struct ProfileTable {
    CQELExportProfiles* slots[CQELExportProfiles::kTableSize] = {};
    int count = 0;
    int nameCounter = 0;
    CQELExportProfiles* publishing = nullptr;
    int freeHostingFlag = -1;
    bool (*wizardProbe)() = nullptr;
    bool automatedRun = false;
};

// The table is created on first use, so a profile or a probe can be registered at any point of
// start-up without depending on the order of static initialisation.
ProfileTable& Table() {
    static ProfileTable table;
    return table;
}

bool Contains(const DWORD* first, const DWORD* last, DWORD kind) {
    for (; first != last; ++first) {
        if (*first == kind)
            return true;
    }
    return false;
}

// Which sub-folder a kind uses; false for a kind or sub-kind that has none.
// Kind 0 is answered by the callers.
bool SubDirectoryOf(DWORD kind, DWORD subKind, ProfileSubDirectory& which) {
    // Kinds are tried from single values to groups, and media needs the sub-kind as well. For
    // example, kind 0x20000 with sub-kind 3 gives kSubDirSVG, while sub-kind 15 lies past the 15
    // entries and gives false. On false, `which` is left untouched, so callers must not use it.
    if (kind == kKindImage)
        which = kSubDirSprite;
    else if (kind == kKindText)
        which = kSubDirText;
    else if (Contains(std::begin(kKindShapes), std::end(kKindShapes), kind))
        which = kSubDirGeo;
    else if (Contains(std::begin(kKindGroups), std::end(kKindGroups), kind))
        which = kSubDirGroup;
    else if (kind == kKindSound)
        which = kSubDirSound;
    else if (kind == kKindMedia && subKind < std::size(kMediaSubDirectories))
        which = kMediaSubDirectories[subKind];
    else
        return false;
    return true;
}

bool StartsWithNoCase(const CString& text, const char* prefix) {
    // A text shorter than the prefix gives a shorter head, which cannot compare equal.
    CString head = text.Left(int(std::char_traits<char>::length(prefix)));
    return head.CompareNoCase(prefix) == 0;
}

// ---- reading --------------------------------------------------------------

class ProfileReader {
public:
    // Holds a reference and a bare pointer, so the file and the section name must both outlive the
    // reader.
    ProfileReader(const CIniFile& file, const char* section) : m_file(file), m_section(section) {}

    CString Text(const char* key, const char* defaultText) const {
        char buffer[CQELExportProfiles::kPathSize];
        m_file.GetString(m_section, key, defaultText, buffer, sizeof buffer);
        return CString(buffer);
    }
    int Number(const char* key, int defaultValue) const {
        return int(m_file.GetInt(m_section, key, defaultValue));
    }

private:
    const CIniFile& m_file;
    const char* m_section;
};

// The stored password: a protected value is opened, anything else is a
// password of an older file, taken as it stands (`legacy` set).
CString ReadPassword(const CString& stored, const char* section, bool& legacy) {
    // `legacy` is what later makes ReadProfilesFile rewrite the file, so it is set only for a
    // non-empty password without protection.
    legacy = false;
    if (stored.IsEmpty())
        return stored;
    if (!IsProtectedSecret(stored.GetString())) {
        legacy = true;
        return stored;
    }
    std::string secret;
    // On failure `legacy` stays false. This profile alone therefore does not cause the rewrite
    // after reading, which would replace the stored value with the empty password returned here.
    if (!UnprotectSecret(stored.GetString(), secret)) {
        LogLine(std::string("publishing profile ") + section +
                ": the stored password cannot be read with this user's key; it reads as empty");
        return CString();
    }
    return CString(secret);
}

void ReadSubDirectories(const ProfileReader& reader, int version, CQELExportProfiles& profile) {
    // The order matters: kSubDirCode comes before kSubDirFile in the file order, so the code
    // folder is already read when a version 101 file needs it as a default. With SubDirCode=js and
    // no SubDirFile, both become "js".
    for (ProfileSubDirectory which : kSubDirectoryFileOrder) {
        const SubDirectoryKey& key = kSubDirectoryKeys[which];
        CString defaultName;
        // For version 100 and below, a missing key reads as an empty folder name instead of
        // today's default.
        if (version > 100) {
            defaultName = key.defaultName;
            // Files of version 101 kept plug-ins and files together.
            if (which == kSubDirFile && version <= 101)
                defaultName = profile.subDirectories[kSubDirCode];
        }
        profile.subDirectories[which] = reader.Text(key.key, defaultName);
    }
}

// Returns whether the password was stored readable.
bool ReadProfile(const CIniFile& file, int index, int version, bool wizardAvailable,
                 CQELExportProfiles& profile) {
    // Must be declared before the reader, which keeps a pointer to its text.
    CString section;
    section.Format(kSectionFormat, index);
    ProfileReader reader(file, section);

    // A missing or empty name falls back to the section name, for example "Profile 2", in place of
    // the name the constructor made up.
    profile.name = reader.Text("name", "");
    if (profile.name.IsEmpty())
        profile.name = section;
    profile.type = reader.Number("type", kProfileTypePlain);
    profile.address = reader.Text("address", "");
    if (StartsWithNoCase(profile.address, kSchemePrefix))
        profile.address = profile.address.Mid(int(std::char_traits<char>::length(kSchemePrefix)));
    profile.destination = reader.Number("destination", 0);
    // A destination is accepted only if the profile's type can serve it. The hosting bit on a
    // profile of another type is stale, so the whole destination value is replaced by disk, not
    // just that bit cleared.
    const bool hosting =
        profile.type == kProfileTypePaidHosting || profile.type == kProfileTypeFreeHosting;
    if (!hosting && (profile.destination & kDestinationHosting))
        profile.destination = kDestinationDisk;
    // Without the wizard a paid hosting profile cannot use its hosting or trial destination and
    // falls back to disk. Its type stays paid, and its other destinations are left alone.
    if (!wizardAvailable && profile.type == kProfileTypePaidHosting &&
        (profile.destination & (kDestinationHosting | kDestinationHostingTrial)))
        profile.destination = kDestinationDisk;
    profile.user = reader.Text("user", "");
    bool legacyPassword = false;
    profile.password = ReadPassword(reader.Text("password", ""), section, legacyPassword);
    profile.path = reader.Text("path", "");
    profile.flags = DWORD(reader.Number("flags", 0));
    profile.port = reader.Number("port", 21);
    profile.retry = reader.Number("retry", 1);
    profile.ftpdir = reader.Text("ftpdir", "");
    profile.ftpurl = reader.Text("ftpurl", "");
    profile.ftppasv = reader.Number("ftppasv", 1);
    profile.showadvanced = reader.Number("showadvanced", 0);
    profile.ftpcwd = reader.Number("ftpcwd", 0);
    profile.sslchoice = reader.Number("sslchoice", kSslPlain);
    if (profile.sslchoice == kSslPlainOld)
        profile.sslchoice = kSslPlain;
    profile.ftptimeout = reader.Number("ftptimeout", 30);
    profile.AsciiXFerList = reader.Text("AsciiXFerList", kDefaultAsciiTransferList);
    profile.AsciiXFerList.MakeLower();
    ReadSubDirectories(reader, version, profile);
    // These three are not kept in the file: SectionLines does not write them, so each load starts
    // them from nothing.
    profile.subDirOption = 0;
    profile.baseUrlOn = 0;
    profile.baseUrl.Empty();
    return legacyPassword;
}

// ---- writing --------------------------------------------------------------

// The 33 lines of a profile's section, each ending in a NUL, with the final NUL.
std::string SectionLines(const CQELExportProfiles& profile) {
    // The format is one long text of "key=value" entries separated by NULs. An entry with an empty
    // value still holds its key and the equals sign, so it cannot be mistaken for the end of the
    // list.
    std::string lines;
    auto text = [&lines](const char* key, const char* value) {
        lines += key;
        lines += '=';
        lines += value;
        lines += '\0';
    };
    // Taking long long lets the unsigned flags through as a positive number along with the plain
    // int fields.
    auto number = [&text](const char* key, long long value) {
        text(key, std::to_string(value).c_str());
    };
    // The password is stored only when the profile asks for it, and only in protected form.
    // Otherwise the password line is still written with an empty value, so that the section holds
    // no password rather than a readable one.
    std::string password;
    if ((profile.flags & kProfileFlagSavePassword) && !profile.password.IsEmpty()) {
        password = ProtectSecret(profile.password.GetString());
        if (password.empty())
            LogLine("publishing profile " + std::string(profile.name.GetString()) +
                    ": no protection key can be had; the password is not stored");
    }
    text("name", profile.name);
    number("type", profile.type);
    text("address", profile.address);
    number("destination", profile.destination);
    text("user", profile.user);
    text("password", password.c_str());
    text("path", profile.path);
    number("flags", profile.flags);
    number("port", profile.port);
    number("retry", profile.retry);
    text("ftpdir", profile.ftpdir);
    text("ftpurl", profile.ftpurl);
    number("ftppasv", profile.ftppasv);
    number("showadvanced", profile.showadvanced);
    number("ftpcwd", profile.ftpcwd);
    number("sslchoice", profile.sslchoice);
    number("ftptimeout", profile.ftptimeout);
    text("AsciiXFerList", profile.AsciiXFerList);
    // Together with the 18 lines above, the 15 sub-folders make the 33 lines.
    for (ProfileSubDirectory which : kSubDirectoryFileOrder)
        text(kSubDirectoryKeys[which].key, profile.subDirectories[which]);
    // The last entry already ends in a NUL; this second one marks the end of the whole list.
    lines += '\0';
    return lines;
}

// Whether a section name is one of a profile, and which ("Profile 3").
bool ProfileSectionNumber(std::string_view sectionName, int& number) {
    // True means that the section belongs to the profiles, even when its number is unusable.
    // "Profile 3" gives 3; "Profile 03" and "Profile x" give true with -1, and "Profile " alone
    // gives false.
    constexpr std::string_view prefix = "Profile ";
    if (sectionName.size() <= prefix.size() ||
        CompareNoCaseAscii(std::string(sectionName.substr(0, prefix.size())).c_str(),
                           std::string(prefix).c_str()) != 0)
        return false;
    std::string_view digits = sectionName.substr(prefix.size());
    // Stays -1 on each early true below, which RemoveStaleSections takes as a section to remove.
    number = -1;
    // Only the canonical spelling is a slot the reader asks for.
    if (digits.size() > 6 || (digits.size() > 1 && digits[0] == '0'))
        return true;
    // At most six digits reach this point, so the value cannot exceed 999999 and the int cannot
    // overflow.
    int value = 0;
    for (char ch : digits) {
        if (ch < '0' || ch > '9')
            return true;
        value = value * 10 + (ch - '0');
    }
    number = value;
    return true;
}

// Profile sections beyond the table go: a deleted profile's password must
// not stay behind in the file.
void RemoveStaleSections(CIniFile& file, int count) {
    // With no section and no key given, the call lists the section names, each ending in a NUL,
    // and returns the length of the list.
    std::vector<char> names(64 * 1024);
    DWORD length = file.GetString(nullptr, nullptr, "", names.data(), DWORD(names.size()));
    std::vector<std::string> stale;
    for (const char* name = names.data(); name < names.data() + length && *name;
         name += std::char_traits<char>::length(name) + 1) {
        int number = 0;
        // With a count of 2, "Profile 1" stays while "Profile 2" and "Profile 01" go. Sections
        // with other names, such as the status section, are not touched.
        if (ProfileSectionNumber(name, number) && (number < 0 || number >= count))
            stale.emplace_back(name);
    }
    for (const std::string& name : stale)
        file.WriteString(name.c_str(), nullptr, nullptr);
}

bool WriteSections(CIniFile& file) {
    // One refused section does not stop the others; it only turns the result false.
    ProfileTable& table = Table();
    bool allStored = true;
    for (int index = 0; index < table.count; ++index) {
        CString section;
        section.Format(kSectionFormat, index);
        const std::string lines = SectionLines(*table.slots[index]);
        if (!file.WriteSection(section, lines.c_str()))
            allStored = false;
    }
    // Needed because slots close up on deletion. If the middle one of three profiles was deleted,
    // the former "Profile 2" has just been written as "Profile 1", and the old "Profile 2" section
    // must go.
    RemoveStaleSections(file, table.count);
    return allStored;
}

CString ApplicationDataFolder() {
    return FromNativePath(GetApplicationDataFolder());
}

// The whole file at once: the status, every profile's section, and no
// section of a profile beyond the table. False when it could not be saved;
// `allStored` tells whether every section was taken.
bool StoreProfileFile(const CString& fileName, bool& allStored) {
    // The existing file is loaded first so that sections which are not profiles survive the
    // rewrite.
    CIniFile file;
    file.Load(fileName);
    CString version;
    version.Format("%d", CQELExportProfiles::kFileVersion);
    CString count;
    count.Format("%d", Table().count);
    file.WriteString(kStatusSection, "version", version);
    file.WriteString(kStatusSection, "count", count);
    allStored = WriteSections(file);
    // Saved for the owner only, since the sections can hold passwords. `allStored` and this result
    // are separate: the file can be saved although a section was refused.
    return file.SaveOwnerOnly(fileName) != FALSE;
}

void ShowUnableToSave() {
    CString message;
    message.Format(kUnableToSaveFormat, ApplicationDataFolder().GetString(),
                   CQELExportProfiles::kFileName);
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

// ---- the profile and the table ---------------------------------------------

CQELExportProfiles::CQELExportProfiles() {
    // A new profile puts itself into the next free slot. When the table is full it gets no slot,
    // and its tableIndex equals the count, an index at which GetAt returns null.
    ProfileTable& table = Table();
    tableIndex = table.count;
    if (table.count < kTableSize) {
        table.slots[table.count] = this;
        ++table.count;
    }
    validMark = kValidMark;
    // Making any profile cancels the current publishing choice, so SetPublishing has to come after
    // the last construction.
    table.publishing = nullptr;
    address = kPlaceholderHost;
    user = kPlaceholderUser;
    path = " ";
    AsciiXFerList = kDefaultAsciiTransferList;
    for (int which = 0; which < kSubDirCount; ++which)
        subDirectories[which] = kSubDirectoryKeys[which].defaultName;
    // FindExportProfile returns the first match, so getting this profile back means that no
    // earlier slot has the name. If "Profile0" is already taken by an earlier profile, the search
    // goes on to "Profile1". The counter also advances past rejected names, so a number is not
    // tried again until DeleteAll resets it.
    while (table.nameCounter <= kMaximumNameCounter) {
        name.Format(kNewNameFormat, table.nameCounter);
        ++table.nameCounter;
        if (FindExportProfile(name) == this)
            break;
    }
}

CQELExportProfiles::~CQELExportProfiles() {
    ProfileTable& table = Table();
    for (int index = 0; index < table.count; ++index) {
        if (table.slots[index] != this)
            continue;
        // The later profiles move down one slot and learn their new index, so indexes held
        // elsewhere are out of date after a deletion.
        for (int later = index + 1; later < table.count; ++later) {
            table.slots[later - 1] = table.slots[later];
            table.slots[later - 1]->tableIndex = later - 1;
        }
        --table.count;
        table.slots[table.count] = nullptr;
        break;
    }
    // Keeps GetPublishing from handing out a destroyed profile.
    if (table.publishing == this)
        table.publishing = nullptr;
    validMark = 0;
    // A hosting account's password is the plain one the wizard gave.
    WipeSecretText(password);
    // The older upload path's objects are never made here; nothing to free.
    internetSession = nullptr;
    internetConnection = nullptr;
}

void CQELExportProfiles::DeleteAll() {
    // Each destructor lowers the count, which is what ends the loop; going from the last slot
    // means nothing has to be moved. Profiles still in the table must have been made with new, and
    // pointers to them are invalid afterwards.
    ProfileTable& table = Table();
    while (table.count > 0)
        delete table.slots[table.count - 1];
    table.count = 0;
    table.nameCounter = 0;
    table.publishing = nullptr;
}

int CQELExportProfiles::GetCount() {
    return Table().count;
}

// An index outside the filled slots gives null, so callers may probe without checking the count
// first.
CQELExportProfiles* CQELExportProfiles::GetAt(int index) {
    ProfileTable& table = Table();
    return index >= 0 && index < table.count ? table.slots[index] : nullptr;
}

CQELExportProfiles* CQELExportProfiles::GetPublishing() {
    return Table().publishing;
}

// The table only remembers the pointer and does not check it. Null clears the choice.
void CQELExportProfiles::SetPublishing(CQELExportProfiles* profile) {
    Table().publishing = profile;
}

int CQELExportProfiles::GetFreeHostingFlag() {
    return Table().freeHostingFlag;
}

BOOL CQELExportProfiles::GetSubDirectory(DWORD kind, DWORD subKind, CString& subFolder) const {
    // Cleared first, so a caller that ignores the result gets an empty folder for an unknown kind.
    // Kind 0 also gives an empty folder, but with TRUE.
    subFolder.Empty();
    if (kind == 0)
        return TRUE;
    ProfileSubDirectory which;
    if (!SubDirectoryOf(kind, subKind, which))
        return FALSE;
    subFolder = subDirectories[which];
    return TRUE;
}

void CQELExportProfiles::CopyFrom(const CQELExportProfiles* other) {
    if (!other || other == this)
        return;
    // The name is copied too, so two profiles can share one afterwards, and a search by name then
    // finds the one in the lower slot. tableIndex and validMark stay as they are because they
    // belong to this object and its slot.
    name = other->name;
    address = other->address;
    user = other->user;
    password = other->password;
    flags = other->flags;
    retry = other->retry;
    port = other->port;
    destination = other->destination;
    ftpdir = other->ftpdir;
    ftpurl = other->ftpurl;
    ftppasv = other->ftppasv;
    ftpcwd = other->ftpcwd;
    sslchoice = other->sslchoice;
    ftptimeout = other->ftptimeout;
    AsciiXFerList = other->AsciiXFerList;
    for (int which = 0; which < kSubDirCount; ++which)
        subDirectories[which] = other->subDirectories[which];
    subDirOption = other->subDirOption;
    baseUrlOn = other->baseUrlOn;
    baseUrl = other->baseUrl;
    type = other->type;
    path = other->path;
    useEntryDir = 0;
}

void CQELExportProfiles::CopyAsPlainProfile(const CQELExportProfiles* other,
                                            const char* defaultSiteFolder) {
    if (!other)
        return;
    // Everything is copied first, and then only what ties the profile to hosting is replaced.
    CopyFrom(other);
    // A paid account remains an ordinary FTP server, so its address, user and password are kept
    // and the hosting destination becomes FTP. A free account's login is of no use to a plain
    // profile: placeholders replace the address and user, the password is emptied and the
    // destination becomes disk.
    if (other->type == kProfileTypePaidHosting) {
        path = defaultSiteFolder;
        type = kProfileTypePlain;
        if (other->destination & kDestinationHosting)
            destination = kDestinationFTP;
    } else if (other->type == kProfileTypeFreeHosting) {
        path = defaultSiteFolder;
        type = kProfileTypePlain;
        destination = kDestinationDisk;
        address = kPlaceholderHost;
        user = kPlaceholderUser;
        password.Empty();
    }
}

int CQELExportProfiles::CountFreeHosting() {
    int count = 0;
    for (int index = 0; index < GetCount(); ++index)
        count += GetAt(index)->type == kProfileTypeFreeHosting ? 1 : 0;
    return count;
}

const char* GetSubDirectoryKey(ProfileSubDirectory which) {
    // A value outside the table gives an empty text, not null, so the result can be used as a
    // string directly.
    return which >= 0 && which < kSubDirCount ? kSubDirectoryKeys[which].key : "";
}

const char* GetSubDirectoryDefault(ProfileSubDirectory which) {
    return which >= 0 && which < kSubDirCount ? kSubDirectoryKeys[which].defaultName : "";
}

// Answers from the built-in names, so it works when no profile exists. Its results for kind 0 and
// for unknown kinds match those of GetSubDirectory.
BOOL CQELExportProfiles::GetDefaultSubDirectory(DWORD kind, DWORD subKind, CString& subFolder) {
    subFolder.Empty();
    if (kind == 0)
        return TRUE;
    ProfileSubDirectory which;
    if (!SubDirectoryOf(kind, subKind, which))
        return FALSE;
    subFolder = kSubDirectoryKeys[which].defaultName;
    return TRUE;
}

// The first profile with this name or, when none matches or the name is null, the last profile.
// Null comes back only from an empty table, so a caller that needs an exact match has to compare
// the name itself.
CQELExportProfiles* FindExportProfile(const char* name) {
    const int count = CQELExportProfiles::GetCount();
    if (count == 0)
        return nullptr;
    for (int index = 0; index < count; ++index) {
        CQELExportProfiles* profile = CQELExportProfiles::GetAt(index);
        if (name && profile->name == name)
            return profile;
    }
    return CQELExportProfiles::GetAt(count - 1);
}

// ---- the file -------------------------------------------------------------

CString GetExportProfilesFilePath() {
    return ApplicationDataFolder() + CQELExportProfiles::kFileName;
}

int ReadProfiles() {
    return ReadProfilesFile(GetExportProfilesFilePath());
}

int ReadProfilesFile(const char* profileFile) {
    // Profiles from an earlier read are destroyed here; callers must fetch their pointers again
    // after any read.
    CQELExportProfiles::DeleteAll();
    ProfileTable& table = Table();
    const CString fileName = profileFile;
    const bool wizardAvailable = IsHostingWizardAvailable();

    CIniFile file;
    file.Load(fileName);
    // A missing file or key reads as version 0, for which missing sub-folder keys become empty.
    const int version = int(file.GetInt(kStatusSection, "version", 0));
    int count = int(file.GetInt(kStatusSection, "count", 0));
    if (count < 0 || count > kReadLimit) {
        LogLine(std::string("profile file ") + fileName.GetString() + " names " +
                std::to_string(count) + " profiles; it is read as damaged");
        // A negative count becomes 0 and so leads to the preview profile below; too large a count
        // keeps the profiles up to the creation limit less one.
        count = count < 0 ? 0 : CQELExportProfiles::kProfileLimit - 1;
    }
    bool legacyPasswords = false;
    for (int index = 0; index < count; ++index) {
        // The constructor has already put the profile into the table, which keeps it; the reader
        // then overwrites its defaults.
        auto* profile = new CQELExportProfiles();
        legacyPasswords |= ReadProfile(file, index, version, wizardAvailable, *profile);
    }
    // Gives the user at least one profile to work with when the file is missing, empty or damaged.
    if (count == 0) {
        auto* preview = new CQELExportProfiles();
        preview->name = "Preview";
        preview->destination = 0;
    }
    // Runs before the flag is updated, so the flag reflects the profiles as they stand after
    // synchronising.
    SyncHostingProfiles();
    UpdateFreeHostingFlag();
    // Passwords an older version stored readable are written protected at once.
    bool allStored = true;
    // The rewrite goes through SectionLines, so a readable password whose profile lacks the save
    // flag is removed from the file rather than protected. An automated run leaves the file as it
    // found it.
    if (legacyPasswords && !table.automatedRun) {
        if (!StoreProfileFile(fileName, allStored))
            LogLine(std::string("profile file ") + fileName.GetString() +
                    " keeps readable passwords: it cannot be rewritten");
    }
    return 1;
}

int SaveProfiles() {
    ProfileTable& table = Table();
    // An automated run does not write the settings and shows no message; the 0 only says that
    // nothing was saved.
    if (table.automatedRun)
        return 0;
    DWORD error = 0;
    if (!EnsureFolderExists(ApplicationDataFolder(), nullptr, TRUE, &error)) {
        ShowUnableToSave();
        return 0;
    }
    bool allStored = true;
    if (!StoreProfileFile(GetExportProfilesFilePath(), allStored)) {
        ShowUnableToSave();
        return 0;
    }
    // The file itself was saved, so a refused section is reported but the result is still 1.
    if (!allStored)
        AfxMessageBox(kStoreProblem, MB_OK | MB_ICONEXCLAMATION);
    UpdateFreeHostingFlag();
    return 1;
}

BOOL SaveMissingProfileFile() {
    const CString fileName = GetExportProfilesFilePath();
    // An existing file is left alone whatever it contains, and counts as success. Unlike
    // SaveProfiles, this shows no message and leaves the failure to its caller.
    if (FileExists(fileName))
        return TRUE;
    DWORD error = 0;
    bool allStored = true;
    if (!EnsureFolderExists(ApplicationDataFolder(), nullptr, TRUE, &error) ||
        !StoreProfileFile(fileName, allStored))
        return FALSE;
    UpdateFreeHostingFlag();
    return TRUE;
}

int WriteProfiles(const char* fileName) {
    CIniFile file;
    // Writes the profile sections only; the version and count in the status section stay as the
    // file has them. Profile sections beyond the table are removed here too.
    file.Load(fileName);
    const bool allStored = WriteSections(file);
    if (!file.SaveOwnerOnly(fileName) || !allStored) {
        AfxMessageBox(kStoreProblem, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    return 1;
}

int InstallExportProfilesFile(const char* source, const char* target, BOOL failIfExists,
                              const char* publishFolder) {
    // With failIfExists set, a file the user already has stops the installation here, before
    // anything is changed.
    if (!CopyFile(source, target, failIfExists))
        return 0;
    // The copy has to be writable, because its folders may be corrected and saved below.
    SetFileReadOnly(target, FALSE);
    // The supplied file may carry passwords: it is the user's alone.
    const std::string native = ToNativePath(target);
    ::chmod(native.c_str(), 0600);
    CIniFile file;
    file.Load(target);
    int count = int(file.GetInt(kStatusSection, "count", 0));
    // The same limits as in ReadProfilesFile, so the sections corrected here are the ones it will
    // later read.
    count = count < 0 ? 0 : count > kReadLimit ? CQELExportProfiles::kProfileLimit - 1 : count;
    for (int index = 0; index < count; ++index) {
        CString section;
        section.Format(kSectionFormat, index);
        char folder[CQELExportProfiles::kPathSize];
        file.GetString(section, "path", "", folder, sizeof folder);
        // A supplied file may name folders of another machine. A folder that is missing or
        // read-only here is replaced by the publish folder, or by an empty path when none is
        // given.
        if (!FolderExists(folder) || IsFileReadOnly(folder))
            file.WriteString(section, "path", publishFolder ? publishFolder : "");
    }
    // When every folder was usable, the copy keeps its supplied contents unchanged.
    if (file.IsModified())
        file.SaveOwnerOnly(target);
    return 1;
}

void InstallHostingWizardProbe(bool (*isAvailable)()) {
    Table().wizardProbe = isAvailable;
}

bool IsHostingWizardAvailable() {
    // Without an installed probe the wizard counts as absent, and reading then turns paid hosting
    // destinations into disk. The probe must therefore be installed before the profiles are read.
    bool (*probe)() = Table().wizardProbe;
    return probe && probe();
}

void SetAutomatedPublishRun(bool automated) {
    // Set this before reading or saving: it suppresses the password rewrite in ReadProfilesFile
    // and makes SaveProfiles do nothing.
    Table().automatedRun = automated;
}

BOOL HasNoFreeHostingProfile() {
    return CQELExportProfiles::CountFreeHosting() == 0;
}

CQELExportProfiles* FindFreeHostingProfile() {
    for (int index = 0; index < CQELExportProfiles::GetCount(); ++index) {
        CQELExportProfiles* profile = CQELExportProfiles::GetAt(index);
        if (profile->type == kProfileTypeFreeHosting)
            return profile;
    }
    return nullptr;
}

void UpdateFreeHostingFlag() {
    // A stored answer, not a live one: after a profile is added, removed or changes its type, the
    // flag keeps its old value until this runs again.
    Table().freeHostingFlag = HasNoFreeHostingProfile() ? 0 : 1;
}

void InstallProfileServices() {
    // Starts from the services already installed and replaces three of them, so the others stay in
    // force.
    PublishServices services = InstalledPublishServices();
    services.getPublishing = [] { return CQELExportProfiles::GetPublishing(); };
    services.getSubDirectory = [](CQELExportProfiles* profile, DWORD kind, DWORD subKind,
                                  CString& subFolder) {
        // With no publishing profile the folder reads as empty, the same as for an unknown kind,
        // since the result of the lookup is not passed on.
        if (profile)
            profile->GetSubDirectory(kind, subKind, subFolder);
        else
            subFolder.Empty();
    };
    services.getDefaultSubDirectory = [](DWORD kind, DWORD subKind, CString& subFolder) {
        CQELExportProfiles::GetDefaultSubDirectory(kind, subKind, subFolder);
    };
    InstallPublishServices(services);
}

CPublishDestination MakePublishDestination(const CQELExportProfiles& profile) {
    // Copies the values a run needs, including the password in readable form, so the run does not
    // depend on the profile staying in the table.
    CPublishDestination destination;
    destination.name = profile.name;
    destination.type = profile.type;
    destination.tableIndex = profile.tableIndex;
    destination.destination = profile.destination;
    destination.flags = profile.flags;
    destination.path = profile.path;
    destination.ftpdir = profile.ftpdir;
    destination.address = profile.address;
    destination.user = profile.user;
    destination.password = profile.password;
    destination.port = profile.port;
    destination.retry = profile.retry;
    destination.ftppasv = profile.ftppasv;
    destination.sslchoice = profile.sslchoice;
    destination.ftpcwd = profile.ftpcwd;
    destination.ftptimeout = profile.ftptimeout;
    destination.AsciiXFerList = profile.AsciiXFerList;
    // The sub-folders as they stand now: the run keeps them whatever the
    // profile's sheet does meanwhile.
    std::vector<CString> subDirectories(std::begin(profile.subDirectories),
                                        std::end(profile.subDirectories));
    // The function holds its own copy of the folder names and answers as GetSubDirectory does,
    // even after the profile has been changed or deleted.
    destination.subDirectoryOf = [subDirectories](DWORD kind, DWORD subKind, CString& subFolder) {
        subFolder.Empty();
        if (kind == 0)
            return TRUE;
        ProfileSubDirectory which = kSubDirRoot;
        if (!SubDirectoryOf(kind, subKind, which))
            return FALSE;
        subFolder = subDirectories[which];
        return TRUE;
    };
    return destination;
}
