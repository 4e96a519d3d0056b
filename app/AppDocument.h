// What the application asks of its document: the path, the modified flag,
// the save question and the opening of a project. The document layer and
// the GUI provide the full document; the windowless program uses the
// project document below.
#pragma once

#include "app/CommandLine.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CAppDocument {
public:
    virtual ~CAppDocument() = default;
    virtual const CString& GetPathName() const = 0;
    virtual BOOL IsModified() const = 0;
    virtual void SetModifiedFlag(BOOL modified) = 0;
    // Asks whether to save changes; FALSE when the user cancels.
    virtual BOOL SaveModified() = 0;
    // Mode 0 opens, 1 opens as a template (untitled). TRUE when the
    // project was loaded.
    virtual BOOL OpenProject(const char* path, int mode) = 0;
    // The unattended publish run the record asks for, on the open project;
    // the run's exit code. A document without a publisher cannot publish.
    virtual int PublishUnattended(const CXuICommandLineInfo&) {
        return kCommandLinePublishUnavailable;
    }
    // Writes the document's settings (its export choices, colours and
    // labels) as closing writes them.
    virtual void SaveSettings() {}
    // Writes what closing writes while the contents stay in memory: the
    // process ends next and the document is never destroyed.
    virtual void SaveClosingState() {}
    // Waits for the recovery copy of the project file that opening or
    // saving started, before the copy is deleted.
    virtual void FinishBackupCopy() {}
};

// The project in the model, opened and saved through the project file. A
// failed open leaves an empty, untitled project (never the old path over
// an emptied model, which a save would then overwrite).
class CProjectDocument : public CAppDocument {
public:
    const CString& GetPathName() const override { return m_path; }
    BOOL IsModified() const override { return m_modified; }
    void SetModifiedFlag(BOOL modified) override { m_modified = modified; }
    BOOL SaveModified() override;
    BOOL OpenProject(const char* path, int mode) override;
    // The codec's result of the last open (0 when it loaded).
    int LastLoadResult() const { return m_lastLoadResult; }

private:
    CString m_path;
    BOOL m_modified = FALSE;
    int m_lastLoadResult = 0;
};
