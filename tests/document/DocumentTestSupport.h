// What the document's tests share: a settings store and folders of their
// own, a scripted user interface, a document on a new project, the
// recording frame and view, recording dialogs, fake profile services, and small
// byte builders for project-file trailers written from the file's table.
#pragma once

#include "document/DocumentServices.h"
#include "document/QELDoc.h"
#include "model/core/FolderGlobals.h"
#include "model/core/PathHelpers.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/ModelTestSupport.h"
#include "support/ProjectFiles.h"
#include "support/RecordingWindows.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class RecordingDialogs : public CDocumentDialogs {
public:
    int ShowTip(const char* text, BOOL& dontShowAgain) override {
        tips.push_back(text);
        dontShowAgain = tipTicked;
        return tipAnswer;
    }
    int ShowNewObjectTips(BOOL& dontShowAgain) override {
        dontShowAgain = tipTicked;
        return tipAnswer;
    }
    int WarnAbout(WarnAboutRequest& request) override {
        warnings.push_back(request);
        request.checkValue = warnCheck;
        request.secondCheckValue = warnSecondCheck;
        return warnAnswer;
    }
    int WarnRePublishing(RePublishingWarning& warning) override {
        republishing.push_back(warning);
        warning.dontTell = dontTell;
        return republishAnswer;
    }
    // The delete question goes to the scripted message box; the windows a
    // test does not answer for are cancelled.
    int ConfirmDelete(const char* text, BOOL& dontTellAgain) override {
        dontTellAgain = FALSE;
        return AfxMessageBox(text, MB_OKCANCEL);
    }
    int SelectIncludePages(CQELObject*, BOOL, const char*, int, std::vector<CQELScene*>& add,
                           std::vector<CQELScene*>& remove) override {
        add.clear();
        remove.clear();
        return IDCANCEL;
    }
    int EditTitle(CQELObject*, CQELObject*& result) override {
        result = nullptr;
        return IDCANCEL;
    }
    int EditText(CQELObject*, const RECT&, BOOL, CQELObject*& result) override {
        result = nullptr;
        return IDCANCEL;
    }
    int EditImport(CQELGeometry*) override { return IDCANCEL; }
    int SortPages(CQELObject*, const char*, int, BOOL& changed) override {
        changed = FALSE;
        return IDCANCEL;
    }
    std::vector<CString> tips;
    std::vector<WarnAboutRequest> warnings;
    std::vector<RePublishingWarning> republishing;
    BOOL tipTicked = FALSE;
    int tipAnswer = IDOK;
    int warnCheck = 0;
    int warnSecondCheck = 0;
    int warnAnswer = IDOK;
    int dontTell = 0;
    int republishAnswer = IDOK;
};

// A profile table and the calls the document made on it.
struct FakeProfiles {
    std::vector<DocumentProfile> table;
    std::vector<std::string> recentFiles;
    int saves = 0;
    int turnedOff = -1;
    DocumentPreviewBrowser browser;
    bool browserSelected = false;
};
FakeProfiles& Fakes();
void InstallFakeServices();

class DocumentTest : public ModelSettingsTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // A file of this test's folder.
    std::string File(const std::string& name) const { return m_files.Path(name); }
    // Saves the open project under `name` through the document; its path.
    std::string SaveAs(const std::string& name);

    TemporaryFolder m_files;
    std::unique_ptr<CScriptedUserInterface> m_ui;
    std::unique_ptr<CQELDoc> m_document;
    RecordingFrame m_frame;
    RecordingView m_view;
    RecordingDialogs m_dialogs;
};

// Little-endian 32-bit words and archive strings, for trailers built from
// the file's table.
class TrailerBytes {
public:
    TrailerBytes& Word(int32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(uint8_t(uint32_t(value) >> shift));
        return *this;
    }
    TrailerBytes& Text(const std::string& text) {
        bytes.push_back(uint8_t(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    std::vector<uint8_t> bytes;
};
