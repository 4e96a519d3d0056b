// The wizard's access to its settings files: a primary file that is read
// first and written, and, for the wizard's own settings, a secondary file of
// shipped defaults that reads fall back to.
#pragma once

#include "hostwizard/WizardPaths.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CIniSettings {
public:
    // Values are read with a buffer of this many bytes, so longer values are cut.
    static constexpr int valueBufferSize = 1999;

    // TRUE when the path is not empty; it becomes the primary path and the
    // file is looked for again on the next call.
    BOOL SetFile(const char* path);
    // TRUE when the path is not empty: the primary path moves to second place
    // and the given one becomes primary.
    BOOL SetUserFile(const char* path);
    // TRUE when the primary file exists, creating it empty (readable by the
    // user alone) when it is missing.
    BOOL EnsureFile();

    const CString& GetPrimaryPath() const { return m_primaryPath; }
    const CString& GetSecondaryPath() const { return m_secondaryPath; }

    // Primary file first, then the secondary one.
    CString GetString(const char* section, const char* key, const char* defaultText = nullptr);
    // The secondary file alone; the empty text without one.
    CString GetStringDefaultsFirst(const char* section, const char* key,
                                   const char* defaultText = nullptr);
    // GetString into the caller's buffer, cut to size - 1 characters.
    BOOL GetStringToBuffer(const char* section, const char* key, const char* defaultText,
                           char* buffer, int bufferSize);
    int GetInt(const char* section, const char* key, int defaultValue);
    int GetIntDefaultsFirst(const char* section, const char* key, int defaultValue);
    // Always into the primary file.
    BOOL WriteString(const char* section, const char* key, const char* value);
    BOOL WriteInt(const char* section, const char* key, int value);

private:
    int ReadInt(bool primaryFirst, const char* section, const char* key, int defaultValue);

    CString m_primaryPath;
    CString m_secondaryPath;
    bool m_fileReady = false;
    bool m_usable = false;
    CPathName m_primaryPathObject;
};

// The wizard's own settings, one instance for the process.
CIniSettings& GetIniSettings();

// [Account] LastActive of the wizard's own settings.
void SetLastActiveAccount(const char* name);
CString GetLastActiveAccount();
