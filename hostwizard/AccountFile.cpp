// The identity block that leads every request, and the account file that
// keeps it between runs: two envelopes in their archive form, the file's
// version and then the identity record with the site's display name.
#include "hostwizard/AccountData.h"

#include "hostwizard/Package.h"
#include "hostwizard/WizardMessages.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileReplace.h"
#include "platform/base/NativePath.h"

#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// PackIdentity's failure codes.
constexpr LONG kPasswordTooLong = 1;
constexpr LONG kSiteNameTooLong = 2;
constexpr LONG kIdentityTextTooLong = 3;
constexpr int kArchiveBufferSize = 4096;

// High byte first, whatever the machine's own order: 0x0102 is stored as 01 02.
void PutU16(BYTE* at, WORD value) {
    at[0] = BYTE(value >> 8);
    at[1] = BYTE(value);
}

void PutU32(BYTE* at, DWORD value) {
    // The shifts run 24, 16, 8, 0, so 0x01020304 is stored as 01 02 03 04.
    for (int i = 0; i < 4; ++i)
        at[i] = BYTE(value >> (24 - 8 * i));
}

// The text of a field that must end inside it; nullopt when it does not.
std::optional<CString> FieldText(const BYTE* block, size_t offset, size_t width) {
    // The search stops at the field's width, so text that fills the field without a zero byte is
    // refused rather than read on into the next field. A zero in the first byte gives an empty
    // text, which is valid.
    const void* end = std::memchr(block + offset, '\0', width);
    if (!end)
        return std::nullopt;
    return CString(reinterpret_cast<const char*>(block + offset),
                   int(static_cast<const BYTE*>(end) - (block + offset)));
}

bool IdentityTextsEnd(const BYTE* block) {
    return FieldText(block, Identity::passwordOffset, Identity::passwordWidth) &&
           FieldText(block, Identity::siteNameOffset, Identity::siteNameWidth) &&
           FieldText(block, Identity::identityTextOffset, Identity::identityTextWidth);
}

// One envelope of the account file read and opened; false when it is damaged.
bool ReadEnvelope(CArchive& archive, CPackage& package) {
    // Two packages are needed: this one takes the archive form, and the caller's receives the
    // unpacked content. An envelope that opens but holds nothing also counts as damaged.
    CPackage stored;
    stored.Serialize(archive);
    return package.Unpack(stored.GetBuffer().data(), stored.GetLength()) &&
           package.GetPlainLength() > 0;
}

// The flag is only ever cleared here, so the caller sets it to true first and can tell a packing
// failure from a file error. After such a failure nothing goes into the archive.
void WriteEnvelope(CArchive& archive, const void* data, size_t length, bool& packed) {
    CPackage package;
    package.SetFlags(0);
    if (!package.Pack(data, length)) {
        packed = false;
        return;
    }
    package.Serialize(archive);
}

// The account file holds the password: it is made readable by the user alone
// before anything is written into it.
bool CreateOwnerOnlyFile(const char* path) {
    const std::string nativePath = ToNativePath(path);
    if (nativePath.empty())
        return false;
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link, so the
    // file is not created through one.
    const int descriptor =
        ::open(nativePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0)
        return false;
    // The mode given to open applies only to a file it creates; fchmod sets it on one that already
    // existed too.
    const bool ownerOnly = ::fchmod(descriptor, 0600) == 0;
    ::close(descriptor);
    return ownerOnly;
}

} // namespace

// The lengths are checked before the first write, so a failure leaves the block untouched. The
// texts are copied without their end zeros, so the caller must pass a zeroed block; otherwise old
// bytes would trail a shorter text.
BOOL CAccountData::PackIdentity(BYTE block[Identity::size]) {
    // The prefix counts towards the field width: a free site's name may have 58 characters, making
    // 63 with "free.", while 59 would leave no room for the end zero.
    const CString siteText = m_freeAccount ? CString("free.") + m_siteName : m_siteName;
    LONG failure = 0;
    if (size_t(m_password.GetLength()) >= Identity::passwordWidth)
        failure = kPasswordTooLong;
    else if (size_t(siteText.GetLength()) >= Identity::siteNameWidth)
        failure = kSiteNameTooLong;
    else if (size_t(m_identityText.GetLength()) >= Identity::identityTextWidth)
        failure = kIdentityTextTooLong;
    if (failure) {
        ShowApplicationError(kContinueOperation, kErrorInternalCheck, failure, 0, 0);
        return FALSE;
    }
    PutU16(block + Identity::subIdOffset, m_appSubId);
    PutU16(block + Identity::appIdOffset, m_appId);
    PutU32(block + Identity::accountNumberOffset, m_accountNumber);
    std::memcpy(block + Identity::passwordOffset, m_password.GetString(),
                size_t(m_password.GetLength()));
    std::memcpy(block + Identity::siteNameOffset, siteText.GetString(),
                size_t(siteText.GetLength()));
    std::memcpy(block + Identity::identityTextOffset, m_identityText.GetString(),
                size_t(m_identityText.GetLength()));
    block[Identity::ownDomainOffset] = BYTE(m_ownDomain);
    block[Identity::byUrlOffset] = BYTE(m_byUrl);
    return TRUE;
}

// Everything is checked before the first member changes, so a refused block leaves the account as
// it was. The application ids and the account number in the block are not taken over. The site
// name is set directly, without binding a folder as SetSiteName does.
BOOL CAccountData::UnpackIdentity(const BYTE block[Identity::size]) {
    const auto password = FieldText(block, Identity::passwordOffset, Identity::passwordWidth);
    const auto siteName = FieldText(block, Identity::siteNameOffset, Identity::siteNameWidth);
    const auto identityText =
        FieldText(block, Identity::identityTextOffset, Identity::identityTextWidth);
    if (block[Identity::byUrlOffset] > 1 || !password || !siteName || !identityText) {
        ShowAccountInformationError();
        return FALSE;
    }
    m_byUrl = block[Identity::byUrlOffset];
    m_ownDomain = block[Identity::ownDomainOffset];
    m_identityText = *identityText;
    // Only the part after the last dot is kept, so "free.shop" becomes "shop". This undoes the
    // prefix from PackIdentity but does not set the free-account flag.
    const int dot = siteName->ReverseFind('.');
    m_siteName = dot < 0 ? *siteName : siteName->Mid(dot + 1);
    m_password = *password;
    // WriteAccountFile blanks a password that is not to be saved, so an empty one here means that
    // saving was off.
    m_savePassword = m_password.IsEmpty() ? 0 : 1;
    m_passwordPresent = m_savePassword;
    return TRUE;
}

// Expects a block that PackIdentity has filled, and the account folder already bound, since both
// the file path and the ini settings written at the end depend on it.
BOOL CAccountData::WriteAccountFile(BYTE block[Identity::size]) {
    BYTE record[Identity::fileRecordSize] = {};
    std::memcpy(record, block, Identity::size);
    // Only the copy is blanked; the caller's block keeps the password for requests in this run.
    if (!m_savePassword)
        std::memset(record + Identity::passwordOffset, 0, Identity::passwordWidth);
    // Cut to 63 characters so that the zeroed record still ends the text inside its 64-byte field,
    // as ReadAccountFile demands.
    const CString displayName = m_siteName.Left(int(Identity::displayNameWidth) - 1);
    std::memcpy(record + Identity::displayNameOffset, displayName.GetString(),
                size_t(displayName.GetLength()));

    bool packed = true;
    bool written = false;
    // The new file is made whole beside the old one and then takes its
    // place: a failure or a power cut part way leaves the account as it was.
    const std::string target = m_accountFilePath.IsEmpty()
                                   ? std::string()
                                   : FollowSymbolicLinks(ToNativePath(m_accountFilePath));
    // The process id keeps two running wizards from writing to the same temporary file.
    const std::string temporary =
        target.empty() ? std::string() : target + "." + std::to_string(::getpid()) + ".tmp";
    const CString temporaryPath = FromNativePath(temporary);
    // The file is written by its converted path but replaced and removed by its native one. If the
    // name does not survive the conversion both ways, these would be different files, so nothing
    // is written.
    if (!target.empty() && ToNativePath(temporaryPath) == temporary) {
        RemoveStaleTemporaries(target, TemporaryNaming::processId);
        if (CreateOwnerOnlyFile(temporaryPath)) {
            try {
                CFile file(temporaryPath, CFile::modeCreate | CFile::modeWrite);
                CArchive archive(&file, CArchive::store, kArchiveBufferSize);
                const int32_t version = Identity::fileVersion;
                WriteEnvelope(archive, &version, sizeof version, packed);
                if (packed)
                    WriteEnvelope(archive, record, sizeof record, packed);
                // Closing the archive pushes its buffered bytes into the file, so it must come
                // before the file is closed, and both before the replacement.
                archive.Close();
                file.Close();
                written = packed && ReplaceFileDurably(temporary, target);
            } catch (const CException&) {
                written = false;
            }
            if (!written)
                ::unlink(temporary.c_str());
        }
    }
    // A packing failure returns FALSE without a message from this method.
    if (!written && packed)
        ShowApplicationError("create account data file", kErrorCreateAccountFile, 0, 0, 0);
    // The ini settings are written even when the account file was not, and the result does not
    // tell whether they succeeded.
    WriteDirectorySettings();
    WritePlanSettings();
    return written ? TRUE : FALSE;
}

// Fills the block but does not apply it; the members change only through UnpackIdentity, apart
// from the display name and the optional settings. The file comes from the given folder, while the
// settings come from the ini already bound, so the caller must have bound the same account.
int CAccountData::ReadAccountFile(const char* folder, BYTE block[Identity::size], BOOL showErrors,
                                  BOOL readSettings) {
    CString path(folder ? folder : "");
    AddTrailingBackslash(path);
    path += kAccountFileName;
    CFile file;
    if (!file.Open(path, CFile::modeRead)) {
        if (showErrors)
            ShowApplicationError("open account data file", kErrorOpenAccountFile, 0, 0, 0);
        return 0;
    }
    auto damaged = [&] {
        if (showErrors)
            ShowAccountInformationError();
        return 1;
    };
    try {
        CArchive archive(&file, CArchive::load, kArchiveBufferSize);
        CPackage versionEnvelope;
        // The length test protects the four-byte copy of the version below.
        if (!ReadEnvelope(archive, versionEnvelope) || versionEnvelope.GetPlainLength() < 4)
            return damaged();
        int32_t version = 0;
        std::memcpy(&version, versionEnvelope.GetPlainData(), sizeof version);
        // These versions count as no usable file, and no message appears even when errors are to
        // be shown.
        if (version >= -2 && version <= 1)
            return 0;

        CPackage recordEnvelope;
        if (!ReadEnvelope(archive, recordEnvelope) ||
            recordEnvelope.GetPlainLength() < Identity::size)
            return damaged();
        const BYTE* record = recordEnvelope.GetPlainData();
        // Checked before the block is handed out, so a caller given 2 can read its texts as ending
        // inside their fields.
        if (!IdentityTextsEnd(record))
            return damaged();
        // A negative version below -2 reads as a large unsigned one, as it always has.
        if (uint32_t(version) >= uint32_t(Identity::fileVersion)) {
            // Versions 2 and 3 need only the 170 identity bytes and leave the display name alone.
            // From 4 on the full 234 are required, and so they are for -3, which compares as
            // 4294967293.
            if (recordEnvelope.GetPlainLength() < Identity::fileRecordSize)
                return damaged();
            const auto displayName =
                FieldText(record, Identity::displayNameOffset, Identity::displayNameWidth);
            if (!displayName)
                return damaged();
            m_displayName = *displayName;
        }
        std::memcpy(block, record, Identity::size);
        if (readSettings) {
            ReadDirectorySettings();
            ReadPlanSettings();
        }
    } catch (const CException&) {
        // An archive that ends too early throws while being read, and is reported like any other
        // damage.
        return damaged();
    }
    return 2;
}
