/*
 * Builds and takes down what each document test runs on: a new project in a document wired to
 * recording windows and scripted answers. The profile services it installs work on one shared
 * table of fakes, which tests can fill beforehand and read afterwards.
 */
#include "document/DocumentTestSupport.h"

#include "model/project/ProjectFile.h"

FakeProfiles& Fakes() {
    static FakeProfiles fakes;
    return fakes;
}

void InstallFakeServices() {
    // Starts from an empty table, so nothing recorded by an earlier test remains. The lambdas
    // below capture nothing and reach the table through Fakes() at each call.
    Fakes() = FakeProfiles();
    DocumentServices services;
    services.profileCount = [] { return int(Fakes().table.size()); };
    services.getProfile = [](int index, DocumentProfile& profile) {
        if (index < 0 || index >= int(Fakes().table.size()))
            return FALSE;
        profile = Fakes().table[size_t(index)];
        return TRUE;
    };
    services.findProfile = [](const char* name) {
        for (size_t i = 0; i < Fakes().table.size(); ++i)
            if (Fakes().table[i].name == name)
                return int(i);
        // An unknown name yields the last profile's index: 2 with three profiles, and -1 when the
        // table is empty.
        return int(Fakes().table.size()) - 1;
    };
    services.createDefaultProfile = [](DWORD flags, DWORD, const char* folder) {
        DocumentProfile profile;
        profile.name = "Default";
        profile.destination = 1;
        profile.address = folder;
        profile.type = int(flags & 0); // kept plain
        Fakes().table.push_back(profile);
        return int(Fakes().table.size()) - 1;
    };
    services.saveProfiles = [] { ++Fakes().saves; };
    services.turnOffBaseUrl = [](int index) {
        Fakes().turnedOff = index;
        Fakes().table[size_t(index)].baseUrlOn = 0;
    };
    services.getSelectedBrowser = [](DocumentPreviewBrowser& browser) {
        if (!Fakes().browserSelected)
            return FALSE;
        browser = Fakes().browser;
        return TRUE;
    };
    services.addToRecentFiles = [](const char* path) { Fakes().recentFiles.push_back(path); };
    InstallDocumentServices(services);
}

void DocumentTest::SetUp() {
    ModelSettingsTest::SetUp();
    InstallFakeServices();
    SetDocumentAutomatedRun(false);
    ResetFolderGlobals();
    FolderGlobals().backupProjectPath = File("webackup.qel").c_str();
    FolderGlobals().previewDir = File("preview/").c_str();
    m_ui = std::make_unique<CScriptedUserInterface>();
    m_document = std::make_unique<CQELDoc>();
    // Frame, view and dialogs are connected before the new project is made, so that its
    // notifications already reach them.
    m_document->SetFrame(&m_frame);
    m_document->SetView(&m_view);
    m_document->SetDialogs(&m_dialogs);
    ASSERT_TRUE(m_document->OnNewDocument());
}

void DocumentTest::TearDown() {
    // The document goes first. The frame, view and dialogs it points to are members declared after
    // it, and would otherwise be destroyed before it.
    m_document.reset();
    m_ui.reset();
    InstallDocumentServices(DocumentServices());
    ResetFolderGlobals();
    SetProjectPath("");
    ModelSettingsTest::TearDown();
}

std::string DocumentTest::SaveAs(const std::string& name) {
    const std::string path = File(name);
    // The file answer must be queued before the command, which takes it while it runs.
    m_ui->QueueFile(CString(path.c_str()));
    m_document->OnFileSaveAs();
    return path;
}
