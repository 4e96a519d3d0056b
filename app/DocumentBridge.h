// The document layer joined to the application: the document's services
// answered from the publishing profiles, the preview browser list and the
// recent-file list, and the document of the single-document template.
#pragma once

#include "app/AppDocument.h"
#include "document/QELDoc.h"

class CRecentFileList;

// The program's document: CQELDoc behind the application's interface. An
// open counts as done only when the project was read (a refused file leaves
// a new project, which an unattended run must not publish).
class CProgramDocument : public CAppDocument {
public:
    CProgramDocument();
    const CString& GetPathName() const override { return m_document.GetPathName(); }
    BOOL IsModified() const override { return m_document.IsModified(); }
    void SetModifiedFlag(BOOL modified) override { m_document.SetModifiedFlag(modified); }
    BOOL SaveModified() override { return m_document.SaveModified(); }
    BOOL OpenProject(const char* path, int mode) override;
    // Selects the record's profile, publishes into its folder with the
    // record's format, destination, pages and log, and asks nothing.
    int PublishUnattended(const CXuICommandLineInfo& record) override;
    void SaveSettings() override { m_document.SaveSettings(); }
    void SaveClosingState() override { m_document.SaveClosingState(); }
    void FinishBackupCopy() override { m_document.FinishBackupCopy(); }
    CQELDoc& Document() { return m_document; }

private:
    CQELDoc m_document;
};

// Installs the document's services: profiles from the publisher's table,
// the selected preview browser, and the recent files of `recentFiles` (may
// be null).
void InstallProgramDocumentServices(CRecentFileList* (*recentFiles)());

// The profile a command line names: a number from 1 to the profile count
// written exactly as that number selects the profile at that position, any
// other text the first profile of exactly that name. Its table index, or -1.
int FindCommandLineProfile(const char* text);
