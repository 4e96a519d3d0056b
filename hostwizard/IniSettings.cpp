/*
 * Reads settings from a primary file, falls back to an optional secondary one, and writes to the
 * primary alone. Reads and writes pass through EnsureFile first, which creates the primary file
 * when it is missing and remembers that it did. An empty value counts as absent throughout, which
 * is what sends a read on to the other file. One shared instance serves the process, so its paths
 * must be set before the first read or write.
 */
#include "hostwizard/IniSettings.h"

#include "platform/base/IniFile.h"
#include "platform/base/NativePath.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A null default is read as the empty text. One byte of the buffer goes to the terminator, so at
// most 1998 characters of a value arrive.
CString ReadProfileString(const char* section, const char* key, const char* defaultText,
                          const char* fileName) {
    char buffer[CIniSettings::valueBufferSize] = {};
    GetPrivateProfileString(section, key, defaultText ? defaultText : "", buffer, sizeof buffer,
                            fileName);
    return CString(buffer);
}

// Tells a stored number, 0 included, from a key that is missing or empty, which an integer read
// with a default cannot do.
bool HasText(const char* section, const char* key, const char* fileName) {
    return !ReadProfileString(section, key, "", fileName).IsEmpty();
}

} // namespace

BOOL CIniSettings::SetFile(const char* path) {
    if (!path || !*path)
        return FALSE;
    m_primaryPath = path;
    m_fileReady = false;
    return TRUE;
}

// Call it after SetFile: the path set there becomes the fallback. A second call would move the
// first user file into that place and drop the defaults file.
BOOL CIniSettings::SetUserFile(const char* path) {
    if (!path || !*path)
        return FALSE;
    m_secondaryPath = m_primaryPath;
    m_primaryPath = path;
    m_primaryPathObject.SetPath(m_primaryPath);
    return TRUE;
}

BOOL CIniSettings::EnsureFile() {
    if (m_fileReady)
        return TRUE;
    const std::string nativePath = ToNativePath(m_primaryPath);
    if (nativePath.empty())
        return FALSE;
    if (::access(nativePath.c_str(), F_OK) != 0) {
        // Reached only when the file is not there. O_NOFOLLOW makes a dangling symbolic link fail
        // here instead of creating a file at the place it points to.
        const int descriptor =
            ::open(nativePath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (descriptor < 0)
            return FALSE;
        ::close(descriptor);
    }
    m_primaryPathObject.SetPath(m_primaryPath);
    m_usable = true;
    m_fileReady = true;
    return TRUE;
}

// When the primary file cannot be made the result is empty, not `defaultText`.
CString CIniSettings::GetString(const char* section, const char* key, const char* defaultText) {
    if (!EnsureFile())
        return CString();
    // The default is held back while a secondary file exists. With "80" as default and "8080" in
    // the secondary file, passing "80" here would end the search and hide the "8080".
    const char* firstDefault = m_secondaryPath.IsEmpty() && defaultText ? defaultText : "";
    CString value = ReadProfileString(section, key, firstDefault, m_primaryPath);
    if (!value.IsEmpty() || m_secondaryPath.IsEmpty())
        return value;
    return ReadProfileString(section, key, defaultText, m_secondaryPath);
}

CString CIniSettings::GetStringDefaultsFirst(const char* section, const char* key,
                                             const char* defaultText) {
    if (!EnsureFile() || m_secondaryPath.IsEmpty())
        return CString();
    return ReadProfileString(section, key, defaultText, m_secondaryPath);
}

// On FALSE the buffer is untouched. With a size of 8, "settings" is stored as "setting" and the
// terminator.
BOOL CIniSettings::GetStringToBuffer(const char* section, const char* key, const char* defaultText,
                                     char* buffer, int bufferSize) {
    if (!EnsureFile() || !section || !key || !buffer || bufferSize <= 0)
        return FALSE;
    const CString value = GetString(section, key, defaultText);
    const int length = value.GetLength() < bufferSize - 1 ? value.GetLength() : bufferSize - 1;
    std::memcpy(buffer, value.GetString(), size_t(length));
    buffer[length] = '\0';
    return TRUE;
}

// `primaryFirst` sets the order of the two files. The second is used only when the first has no
// text for the key, and the default applies if the file finally read lacks it too.
int CIniSettings::ReadInt(bool primaryFirst, const char* section, const char* key,
                          int defaultValue) {
    if (!EnsureFile())
        return defaultValue;
    const CString* file = primaryFirst ? &m_primaryPath : &m_secondaryPath;
    if (!m_secondaryPath.IsEmpty() && !HasText(section, key, *file))
        file = primaryFirst ? &m_secondaryPath : &m_primaryPath;
    return int(GetPrivateProfileInt(section, key, defaultValue, *file));
}

int CIniSettings::GetInt(const char* section, const char* key, int defaultValue) {
    return ReadInt(true, section, key, defaultValue);
}

int CIniSettings::GetIntDefaultsFirst(const char* section, const char* key, int defaultValue) {
    return ReadInt(false, section, key, defaultValue);
}

BOOL CIniSettings::WriteString(const char* section, const char* key, const char* value) {
    if (!EnsureFile())
        return FALSE;
    return WritePrivateProfileString(section, key, value, m_primaryPath);
}

BOOL CIniSettings::WriteInt(const char* section, const char* key, int value) {
    CString text;
    text.Format("%d", value);
    return WriteString(section, key, text);
}

// Built on the first call. The language makes that construction thread-safe, but the object has no
// lock of its own for later calls.
CIniSettings& GetIniSettings() {
    static CIniSettings settings;
    return settings;
}

void SetLastActiveAccount(const char* name) {
    GetIniSettings().WriteString("Account", "LastActive", name);
}

CString GetLastActiveAccount() {
    return GetIniSettings().GetString("Account", "LastActive");
}
