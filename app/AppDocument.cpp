/*
 * Guards a project's unsaved edits and keeps its path in step with the file it was loaded from.
 */
#include "app/AppDocument.h"

#include "model/core/PathHelpers.h"
#include "model/project/ProjectFile.h"
#include "platform/ui/UserInterface.h"

namespace {

constexpr const char* kSaveQuestion = "Save changes to %s?";
constexpr const char* kUntitled = "Untitled";
constexpr int kOpenAsTemplate = 1;

} // namespace

BOOL CProjectDocument::SaveModified() {
    if (!m_modified)
        return TRUE;
    CString question;
    question.Format(kSaveQuestion, m_path.IsEmpty() ? kUntitled : m_path.GetString());
    switch (AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL:
        return FALSE;
    // A failed save returns FALSE just as a cancel does, so the caller stops before the edits are
    // lost.
    case IDYES:
        // An untitled project has no file to go to without a picker.
        if (m_path.IsEmpty() || SaveProjectFile(m_path) != 0)
            return FALSE;
        m_modified = FALSE;
        return TRUE;
    default:
        return TRUE;
    }
}

BOOL CProjectDocument::OpenProject(const char* path, int mode) {
    m_lastLoadResult = LoadProjectFile(path);
    m_modified = FALSE;
    if (m_lastLoadResult != 0) {
        m_path.Empty();
        return FALSE;
    }
    // A template leaves the path empty, so SaveModified asks about "Untitled" and cannot save over
    // the template.
    m_path = mode == kOpenAsTemplate ? "" : path;
    SetProjectPath(path);
    return TRUE;
}
