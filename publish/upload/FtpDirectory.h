// The server directory browser's core without its window: the current
// remote folder, the folder commands sent as raw FTP commands over the
// session's control connection (PWD, CWD, MKD, RNFR with RNTO, RMD, DELE),
// the listing of a folder through libcurl with each line parsed, and the
// status line the browser shows. The user-interface thread only.
#pragma once

#include "publish/upload/FtpSession.h"

#include "platform/base/CString.h"

#include <cstdint>
#include <string>
#include <vector>

// The characters a remote name may not hold.
inline constexpr const char* kForbiddenNameCharacters = "/|\\*?:<>\"";

// One entry of a listing.
struct CFtpListEntry {
    CString name;
    bool folder = false;
    int64_t size = 0;
    // Seconds since 1970 and how precise they are (kListTime*).
    int64_t time = 0;
    int timeKind = 0;
};

// Splits the bytes of a listing into lines at CR and LF, whatever the
// blocks they arrive in; a line cut at the end of a block is completed with
// the start of the next (at most 1023 characters are kept of it).
class CListLineSplitter {
public:
    static constexpr size_t kMaxPendingLine = 1023;
    // Each complete line goes to `line` (without its end).
    template <typename LineHandler> void Add(const char* data, size_t size, LineHandler&& line) {
        for (size_t at = 0; at < size; ++at) {
            const char c = data[at];
            if (c == '\r' || c == '\n') {
                if (!m_pending.empty())
                    line(m_pending);
                m_pending.clear();
            } else if (m_pending.size() < kMaxPendingLine) {
                m_pending += c;
            }
        }
    }
    // A last line without a line end.
    template <typename LineHandler> void Finish(LineHandler&& line) {
        if (!m_pending.empty())
            line(m_pending);
        m_pending.clear();
    }

private:
    std::string m_pending;
};

class CFtpDirectory {
public:
    explicit CFtpDirectory(CFtpSession& session) : m_session(session) {}

    // The current remote folder; what the browser hands back after OK.
    CString currentFolder;
    // Files are counted but not listed.
    bool hideFiles = false;

    // A command text ending in CR LF over the control connection: TRUE when
    // the reply code is below 400. The reply goes to `reply`, errors and the
    // reply to `errorText`. Refuses a command with a CR or LF before its end.
    BOOL SendFtpCommand(const CString& command, CString& reply, CString& errorText);
    // The server's current folder, between the first two double quotes.
    BOOL QueryWorkingDir(CString& folder, CString& errorText);
    BOOL ChangeDir(const CString& folder, CString& errorText);
    BOOL MakeDir(const CString& name, CString& errorText);
    // RNFR, then RNTO only when RNFR was accepted: TRUE when both were.
    BOOL RenameEntry(const CString& oldName, const CString& newName, CString& errorText);
    BOOL RemoveDir(const CString& name, CString& errorText);
    BOOL DeleteRemoteFile(const CString& name, CString& errorText);

    // `text` followed by the current folder by the browser's path rules.
    CString AppendCurrentDir(const CString& text) const;
    // The host followed by the current folder.
    CString GetHostPath() const;
    // Lists the current folder: FALSE with the error in `errorText`.
    BOOL ListPath(CString& errorText);
    // The current folder from the session's effective address.
    void ReadDirFromUrl();
    // ".." : the parent of the current folder, "/" at the top.
    void GoUp();
    // A folder of the listing: appended to the current folder.
    void OpenFolder(const CString& name);

    const std::vector<CFtpListEntry>& Listing() const { return m_listing; }
    // One complete line of a listing: parsed, and kept unless it is not
    // recognised or names "." or "..".
    void AddListLine(const std::string& line);
    // "%d Files and %d Folders. Total size:% .2f %s", or "Empty folder
    // listing"; hidden files are counted.
    CString StatusText() const;

    // A name a command may carry: none of the forbidden characters, no line
    // end, no NUL. `errorText` gets the reason.
    static bool CheckName(const CString& name, const char* refusal, CString& errorText);

private:
    BOOL ListDirectory(const CString& url, CString& errorText);
    BOOL CommandInFolder(const char* verb, const CString& name, CString& errorText);

    CFtpSession& m_session;
    std::vector<CFtpListEntry> m_listing;
};

// The entry a parsed listing line gives; false for a line without a name.
struct ParsedListEntry;
bool ConvertListEntry(const ParsedListEntry& parsed, CFtpListEntry& entry);
