/*
 * Browses and edits remote folders over one FTP session in two ways: short commands are written
 * straight to the control connection, and listings run as ordinary libcurl transfers. Both borrow
 * the session's single handle: a raw command switches it to connect-only and back, and a listing
 * redirects the received data and then gives it up. Commands on a name go out after a CWD to
 * currentFolder. Listing bytes pass through the line splitter and the parser into m_listing, which
 * the status line sums up. Moving up or into a folder changes only the local text; the server
 * hears of it with the next command or listing.
 */
#include "publish/upload/FtpDirectory.h"

#include "publish/upload/ListParser.h"

#include "platform/ui/UserInterface.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdlib>
#include <poll.h>
#include <string_view>

namespace {

constexpr int kWritableWaitMs = 6000;
constexpr int kReplyWaitMs = 2000;
constexpr int kReplyPollMs = 200;
constexpr size_t kReplyBufferSize = 1024;
// FTP replies from 400 up are refusals. The 350 that answers RNFR lies below and so counts as
// accepted.
constexpr int kFirstErrorCode = 400;
constexpr int64_t kKilobyte = 1024;
constexpr int64_t kMegabyte = 1048576;

constexpr const char* kFolderRefusal = "The folder name cannot use these characters: \r\n\t";
constexpr const char* kNameRefusal = "The new name cannot use these characters: \r\n\t";
constexpr const char* kLineEndRefusal = "A name cannot hold a line end or a NUL character.";
constexpr const char* kBadCommand = "Error: a command may hold a line end only at its end\r\n";

// Waits until the socket can be read or written; false on a time-out or
// when the session was stopped.
bool WaitSocket(const CFtpSession& session, curl_socket_t socket, bool forReading, int timeoutMs) {
    // A stopped session answers without waiting. A positive poll can also mean an error or a
    // hang-up on the socket, which the send or receive that follows then reports.
    if (session.IsCancelled())
        return false;
    pollfd entry{socket, short(forReading ? POLLIN : POLLOUT), 0};
    return ::poll(&entry, 1, timeoutMs) > 0;
}

// What a listing's write callback feeds.
struct ListTarget {
    CFtpDirectory* directory;
    CListLineSplitter* splitter;
};

size_t ListWriteCallback(char* data, size_t size, size_t count, void* target) {
    ListTarget& list = *static_cast<ListTarget*>(target);
    // A block may end in the middle of a line, so the splitter keeps the rest for the next call.
    // The full byte count must be returned, or libcurl ends the transfer with a write error.
    list.splitter->Add(data, size * count,
                       [&list](const std::string& line) { list.directory->AddListLine(line); });
    return size * count;
}

} // namespace

bool ConvertListEntry(const ParsedListEntry& parsed, CFtpListEntry& entry) {
    // Entries whose size is not a plain byte count get 0, so they add nothing to the total in the
    // status line.
    if (!parsed.name || parsed.nameLength <= 0)
        return false;
    entry.name = CString(std::string_view(parsed.name, size_t(parsed.nameLength)));
    entry.folder = parsed.tryCwd != 0;
    entry.size = parsed.sizeKind == kListSizeBinary ? parsed.size : 0;
    entry.time = parsed.time;
    entry.timeKind = parsed.timeKind;
    return true;
}

bool CFtpDirectory::CheckName(const CString& name, const char* refusal, CString& errorText) {
    // The line ends and NUL come first because they have their own message: they could end the
    // command early and start another. An empty name gets the same refusal as one with a forbidden
    // character.
    for (const char c : name.view()) {
        if (c == '\r' || c == '\n' || c == '\0') {
            errorText += kLineEndRefusal;
            return false;
        }
    }
    if (name.IsEmpty() || name.FindOneOf(kForbiddenNameCharacters) >= 0) {
        errorText += refusal;
        errorText += kForbiddenNameCharacters;
        return false;
    }
    return true;
}

BOOL CFtpDirectory::SendFtpCommand(const CString& command, CString& reply, CString& errorText) {
    const std::string_view text = command.view();
    // The first CR, LF or NUL must be the closing CR LF: "PWD\r\n" has 5 characters and its first
    // line end at 3, which is 5 - 2. The explicit length 3 keeps the NUL in the searched set, and
    // the size test comes first so that the subtraction cannot wrap.
    const size_t lineEnd = text.find_first_of(std::string_view("\r\n\0", 3));
    if (text.size() < 2 || lineEnd != text.size() - 2 || text.substr(lineEnd) != "\r\n") {
        errorText += kBadCommand;
        return FALSE;
    }
    // Handle() waits for a running upload to end, so the raw command has the connection to itself.
    CURL* handle = m_session.Handle();
    if (!handle)
        return FALSE;
    CWaitCursor wait;
    CString error;
    CString received;
    // libcurl accepts curl_easy_send and curl_easy_recv only on a handle marked connect-only. The
    // failures below fall through to the line that clears the mark instead of returning early.
    curl_easy_setopt(handle, CURLOPT_CONNECT_ONLY, 1L);
    curl_socket_t socket = CURL_SOCKET_BAD;
    CURLcode result = curl_easy_getinfo(handle, CURLINFO_ACTIVESOCKET, &socket);
    if (result != CURLE_OK || socket == CURL_SOCKET_BAD) {
        error.Format("Error: %s\r\n",
                     curl_easy_strerror(result != CURLE_OK ? result : CURLE_COULDNT_CONNECT));
    } else if (!WaitSocket(m_session, socket, false, kWritableWaitMs)) {
        error = "Error: timeout\r\n";
    } else {
        size_t sent = 0;
        result = curl_easy_send(handle, text.data(), text.size(), &sent);
        if (result != CURLE_OK) {
            error.Format("Error: %s\r\n", curl_easy_strerror(result));
        } else {
            if (sent < text.size())
                error.Format("Warning: Only %d of %d bytes of request sent\r\n", int(sent),
                             int(text.size()));
            char buffer[kReplyBufferSize] = {};
            size_t got = 0;
            const auto deadline =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(kReplyWaitMs);
            // CURLE_AGAIN only means that nothing has arrived yet. The loop then waits in steps of
            // up to 200 ms until the 2000 ms deadline; any other result, data or error, ends it.
            for (;;) {
                result = curl_easy_recv(handle, buffer, sizeof buffer - 1, &got);
                if (result != CURLE_AGAIN || std::chrono::steady_clock::now() >= deadline)
                    break;
                WaitSocket(m_session, socket, true, kReplyPollMs);
            }
            if (result == CURLE_OK)
                received = CString(std::string_view(buffer, got));
        }
    }
    // With the mark left on, the next listing or upload would only connect and transfer nothing.
    curl_easy_setopt(handle, CURLOPT_CONNECT_ONLY, 0L);
    reply += received;
    // The reply is added to errorText on success too, so text there does not by itself mean
    // failure; only the return value does.
    error += received;
    errorText += error;
    // The code is the number the reply starts with: "250 OK" gives TRUE, "550 No such folder"
    // FALSE. No reply, or one that does not start with a number, is also FALSE.
    const int code = std::atoi(received);
    return !received.IsEmpty() && code > 0 && code < kFirstErrorCode ? TRUE : FALSE;
}

BOOL CFtpDirectory::QueryWorkingDir(CString& folder, CString& errorText) {
    CString reply;
    if (!SendFtpCommand("PWD\r\n", reply, errorText))
        return FALSE;
    // A reply of 257 "/pub/web" gives /pub/web. Without two quotes the answer is FALSE and
    // `folder` keeps its value.
    const int first = reply.Find('"');
    const int second = first < 0 ? -1 : reply.Find('"', first + 1);
    if (second < 0)
        return FALSE;
    folder = reply.Mid(first + 1, second - first - 1);
    return TRUE;
}

BOOL CFtpDirectory::ChangeDir(const CString& folder, CString& errorText) {
    // "/pub/" is sent as "/pub", while "/" alone stays, being the root. CheckName cannot be used
    // here because it forbids the "/" that a path needs.
    CString target = folder;
    if (target.GetLength() > 1 && target.Right(1) == "/")
        target = target.Left(target.GetLength() - 1);
    for (const char c : target.view()) {
        if (c == '\r' || c == '\n' || c == '\0') {
            errorText += kLineEndRefusal;
            return FALSE;
        }
    }
    CString reply;
    return SendFtpCommand("CWD " + target + "\r\n", reply, errorText);
}

BOOL CFtpDirectory::CommandInFolder(const char* verb, const CString& name, CString& errorText) {
    // The name is sent without a path, so the server must first stand in the current folder; an
    // earlier transfer may have left the connection elsewhere. An empty current folder counts as
    // the root.
    if (!ChangeDir(currentFolder.IsEmpty() ? CString("/") : currentFolder, errorText))
        return FALSE;
    CString reply;
    return SendFtpCommand(CString(verb) + " " + name + "\r\n", reply, errorText);
}

BOOL CFtpDirectory::MakeDir(const CString& name, CString& errorText) {
    if (!CheckName(name, kFolderRefusal, errorText))
        return FALSE;
    return CommandInFolder("MKD", name, errorText);
}

BOOL CFtpDirectory::RemoveDir(const CString& name, CString& errorText) {
    if (!CheckName(name, kFolderRefusal, errorText))
        return FALSE;
    return CommandInFolder("RMD", name, errorText);
}

BOOL CFtpDirectory::DeleteRemoteFile(const CString& name, CString& errorText) {
    if (!m_session.IsOpen())
        return TRUE;
    if (!CheckName(name, kNameRefusal, errorText))
        return FALSE;
    return CommandInFolder("DELE", name, errorText);
}

BOOL CFtpDirectory::RenameEntry(const CString& oldName, const CString& newName,
                                CString& errorText) {
    // Both names are checked before anything is sent, so a bad new name cannot leave the server
    // waiting after RNFR.
    if (!CheckName(oldName, kNameRefusal, errorText) ||
        !CheckName(newName, kNameRefusal, errorText))
        return FALSE;
    // Each half has its own reply: a refused RNTO fails the rename even
    // though RNFR was accepted.
    if (!CommandInFolder("RNFR", oldName, errorText))
        return FALSE;
    CString reply;
    // FTP wants RNTO directly after RNFR, so it goes out without the CWD that CommandInFolder
    // would put between them.
    return SendFtpCommand("RNTO " + newName + "\r\n", reply, errorText);
}

CString CFtpDirectory::AppendCurrentDir(const CString& text) const {
    CString result = text;
    // With an open session, text "host" and folder "/pub" give "host//pub/", and so does folder
    // "pub". The double slash is meant: libcurl reads it in an address as a path from the server's
    // root instead of the login folder. An empty folder gives "host/".
    if (result.Right(1) != "/" && currentFolder.Left(1) != "/")
        result += "/";
    if (m_session.IsOpen() && !currentFolder.IsEmpty())
        result += "/";
    result += currentFolder;
    if (result.Right(1) != "/")
        result += "/";
    return result;
}

CString CFtpDirectory::GetHostPath() const {
    return AppendCurrentDir(m_session.Host());
}

BOOL CFtpDirectory::ListPath(CString& errorText) {
    const CString url = m_session.Scheme() + m_session.Host() + EncodeFtpPath(AppendCurrentDir(""));
    return ListDirectory(url, errorText);
}

BOOL CFtpDirectory::ListDirectory(const CString& url, CString& errorText) {
    m_listing.clear();
    CURL* handle = m_session.Handle();
    if (!handle)
        return FALSE;
    CWaitCursor wait;
    CListLineSplitter splitter;
    // The handle will point to these two locals, so DiscardServerOutput has to run before either
    // return below.
    ListTarget target{this, &splitter};
    curl_easy_setopt(handle, CURLOPT_URL, url.GetString());
    // The session may be in upload mode, which would turn the listing into a store. Names-only
    // listing is switched off because the parser needs the full lines with size and time.
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(handle, CURLOPT_DIRLISTONLY, 0L);
    // A listing never makes the folder it was asked for.
    curl_easy_setopt(handle, CURLOPT_FTP_CREATE_MISSING_DIRS, 0L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, ListWriteCallback);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &target);
    const CURLcode result = CURLcode(m_session.PerformTransfer());
    m_session.DiscardServerOutput();
    if (result != CURLE_OK) {
        CString line;
        line.Format("Error: %s\r\n", curl_easy_strerror(result));
        errorText += line;
        return FALSE;
    }
    // The server may leave the last line without a line end; only Finish hands that entry on.
    splitter.Finish([this](const std::string& line) { AddListLine(line); });
    return TRUE;
}

void CFtpDirectory::AddListLine(const std::string& line) {
    ParsedListEntry parsed;
    if (!ParseListLine(&parsed, line.data(), int(line.size())))
        return;
    CFtpListEntry entry;
    if (!ConvertListEntry(parsed, entry) || entry.name == "." || entry.name == "..")
        return;
    m_listing.push_back(entry);
}

void CFtpDirectory::ReadDirFromUrl() {
    CURL* handle = m_session.Handle();
    const char* effective = nullptr;
    if (!handle || curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &effective) != CURLE_OK ||
        !effective)
        return;
    std::string url(effective);
    const size_t scheme = url.find("://");
    const size_t pathStart = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    std::string path = pathStart == std::string::npos ? "" : url.substr(pathStart);
    int length = 0;
    char* decoded = curl_easy_unescape(handle, path.c_str(), int(path.size()), &length);
    if (decoded) {
        path.assign(decoded, size_t(length));
        curl_free(decoded);
    }
    const size_t lastSlash = path.rfind('/');
    path = lastSlash == std::string::npos ? "" : path.substr(0, lastSlash + 1);
    const size_t firstKept = path.find_first_not_of('/');
    path = firstKept == std::string::npos ? "" : path.substr(firstKept);
    currentFolder = CString("/" + path);
}

void CFtpDirectory::GoUp() {
    // "/pub/web/" becomes "/pub". A folder directly under the root, a name without a separator and
    // an empty text all become "/".
    std::string folder(currentFolder.GetString());
    if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    const size_t separator = folder.find_last_of("/\\");
    if (separator == std::string::npos || separator == 0)
        folder = "/";
    else
        folder.erase(separator);
    currentFolder = CString(folder);
}

void CFtpDirectory::OpenFolder(const CString& name) {
    if (currentFolder.IsEmpty())
        currentFolder = name;
    else if (currentFolder.Right(1) == "/" || currentFolder.Right(1) == "\\")
        currentFolder += name;
    else
        currentFolder += "/" + name;
}

CString CFtpDirectory::StatusText() const {
    int files = 0;
    int folders = 0;
    int64_t size = 0;
    for (const CFtpListEntry& entry : m_listing) {
        if (entry.folder) {
            ++folders;
        } else {
            ++files;
            size += entry.size;
        }
    }
    if (files == 0 && folders == 0)
        return "Empty folder listing";
    double shown = double(size);
    const char* unit = "Bytes";
    // 1536 bytes show as 1.50 KB. Exactly 1024 is still shown in bytes, and exactly 1048576 as
    // 1024.00 KB.
    if (size > kKilobyte && size < kMegabyte + 1) {
        shown = double(size) / double(kKilobyte);
        unit = "KB";
    } else if (size > kKilobyte) {
        shown = double(size / kMegabyte);
        unit = "MB";
    }
    CString text;
    text.Format("%d Files and %d Folders. Total size:% .2f %s", files, folders, shown, unit);
    return text;
}
