// A user interface for tests: answers are queued in advance, every question
// is recorded. An unanswered message box takes its default button.
#pragma once

#include "platform/ui/UserInterface.h"

#include <deque>
#include <optional>
#include <set>
#include <vector>

class CScriptedUserInterface : public CUserInterface {
public:
    struct Question {
        CString text;
        CString caption;
        UINT type;
    };

    // Installs itself for its lifetime and restores the previous interface.
    CScriptedUserInterface();
    ~CScriptedUserInterface() override;

    void QueueAnswer(int answer) { m_answers.push_back(answer); }
    // A path to give the next file dialog; nullopt cancels it. A save
    // dialog that asks before replacing asks about an existing file as the
    // real one does (a queued answer); on No it takes the next queued path.
    void QueueFile(std::optional<CString> path) {
        m_files.push_back(std::move(path));
        m_fileLists.emplace_back();
    }
    // Several paths for the next file dialog that allows several.
    void QueueFiles(std::vector<CString> paths);
    void QueueFolder(std::optional<CString> folder) { m_folders.push_back(std::move(folder)); }
    // A password to type at the next password question; nullopt cancels it.
    void QueuePassword(std::optional<CString> password) {
        m_passwords.push_back(std::move(password));
    }
    void SetKeyDown(int virtualKey, bool down);
    // What the user leaves an image dialog's "Enable Preview" box at, in
    // every image dialog from now on (nullopt: as it opened).
    void SetImagePreviewSwitch(std::optional<BOOL> on) { m_previewSwitch = on; }

    const std::vector<Question>& Questions() const { return m_questions; }
    const std::vector<FileDialogRequest>& FileRequests() const { return m_fileRequests; }
    int WaitCursorDepth() const { return m_waitDepth; }
    int PumpCount() const { return m_pumps; }

    int MessageBox(const char* text, const char* caption, UINT type) override;
    BOOL ChooseFile(FileDialogRequest& request) override;
    BOOL ChooseFolder(const char* title, CString& folder) override;
    // Recorded among the questions (caption and prompt); an unscripted one
    // cancels.
    BOOL AskPassword(const char* caption, const char* prompt, CString& password) override;
    void BeginWaitCursor() override { ++m_waitDepth; }
    void EndWaitCursor() override { --m_waitDepth; }
    BOOL IsKeyDown(int virtualKey) override { return m_keysDown.count(virtualKey) != 0; }
    void PumpMessages() override { ++m_pumps; }

private:
    static bool AsksToReplace(const FileDialogRequest& request, const CString& path);
    bool ConfirmReplace(const FileDialogRequest& request, const CString& path);

    CUserInterface* m_previous;
    std::deque<int> m_answers;
    std::deque<std::optional<CString>> m_files;
    // Beside each queued file: all the paths of a several-file choice.
    std::deque<std::vector<CString>> m_fileLists;
    std::deque<std::optional<CString>> m_folders;
    std::deque<std::optional<CString>> m_passwords;
    std::set<int> m_keysDown;
    std::optional<BOOL> m_previewSwitch;
    std::vector<Question> m_questions;
    std::vector<FileDialogRequest> m_fileRequests;
    int m_waitDepth = 0;
    int m_pumps = 0;
};
