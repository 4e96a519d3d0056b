/*
 * Plays the user from queues filled beforehand: each box, picker or password question takes the
 * front entry of its queue, and an empty queue gives the default button or a cancel. Questions and
 * file requests are recorded before they are answered, so cancelled ones show up as well. A file
 * choice can use up message box answers too, since saving over an existing file asks through
 * MessageBox.
 */
#include "platform/ui/ScriptedUserInterface.h"

#include "platform/base/NativePath.h"

#include <sys/stat.h>

CScriptedUserInterface::CScriptedUserInterface() : m_previous(SetUserInterface(this)) {}

// Scripted interfaces that overlap must end in the reverse order of their creation, or this puts
// back one that is already gone.
CScriptedUserInterface::~CScriptedUserInterface() {
    SetUserInterface(m_previous);
}

void CScriptedUserInterface::SetKeyDown(int virtualKey, bool down) {
    if (down)
        m_keysDown.insert(virtualKey);
    else
        m_keysDown.erase(virtualKey);
}

int CScriptedUserInterface::MessageBox(const char* text, const char* caption, UINT type) {
    m_questions.push_back({CString(text), CString(caption), type});
    if (m_answers.empty())
        return DefaultMessageBoxAnswer(type);
    int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

BOOL CScriptedUserInterface::ChooseFile(FileDialogRequest& request) {
    // The copy is taken before the preview switch and the chosen paths are filled in, so it shows
    // what the caller asked for.
    m_fileRequests.push_back(request);
    if (request.preview == FilePreview::Image && m_previewSwitch)
        request.previewOn = *m_previewSwitch;
    std::vector<CString> several;
    for (;;) {
        several.clear();
        // Both queues advance together, for a cancel or a refused path too; otherwise a later
        // choice would get another one's list.
        if (!m_fileLists.empty()) {
            several = std::move(m_fileLists.front());
            m_fileLists.pop_front();
        }
        if (m_files.empty() || !m_files.front()) {
            if (!m_files.empty())
                m_files.pop_front();
            // Running out of paths after a No also ends here, with fileName as the caller gave it.
            return FALSE;
        }
        const CString chosen = *m_files.front();
        m_files.pop_front();
        // No to the replace question keeps the dialog open for another choice.
        if (!AsksToReplace(request, chosen) || ConfirmReplace(request, chosen)) {
            request.fileName = chosen;
            break;
        }
    }
    request.fileNames.RemoveAll();
    request.fileNames.Add(request.fileName);
    // A single-choice dialog given several paths keeps just the first, already in fileName.
    if (request.multiSelect && !several.empty()) {
        request.fileNames.RemoveAll();
        for (const CString& path : several)
            request.fileNames.Add(path);
    }
    return TRUE;
}

bool CScriptedUserInterface::AsksToReplace(const FileDialogRequest& request, const CString& path) {
    if (request.open || !(request.flags & OFN_OVERWRITEPROMPT))
        return false;
    struct stat status {};
    return ::stat(ToNativePath(path).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool CScriptedUserInterface::ConfirmReplace(const FileDialogRequest& request, const CString& path) {
    CString question;
    question.Format(kReplaceFileQuestion, path.GetString());
    // With no answer queued, MB_YESNO without default-button bits yields IDYES, so the file counts
    // as replaceable.
    return MessageBox(question, request.title, MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

void CScriptedUserInterface::QueueFiles(std::vector<CString> paths) {
    if (paths.empty()) {
        QueueFile(std::nullopt);
        return;
    }
    m_files.push_back(paths.front());
    m_fileLists.push_back(std::move(paths));
}

BOOL CScriptedUserInterface::ChooseFolder(const char*, CString& folder) {
    if (m_folders.empty() || !m_folders.front()) {
        if (!m_folders.empty())
            m_folders.pop_front();
        return FALSE;
    }
    folder = *m_folders.front();
    m_folders.pop_front();
    return TRUE;
}

BOOL CScriptedUserInterface::AskPassword(const char* caption, const char* prompt,
                                         CString& password) {
    m_questions.push_back({prompt ? prompt : "", caption ? caption : "", MB_OKCANCEL});
    if (m_passwords.empty() || !m_passwords.front()) {
        if (!m_passwords.empty())
            m_passwords.pop_front();
        return FALSE;
    }
    password = *m_passwords.front();
    m_passwords.pop_front();
    return TRUE;
}
