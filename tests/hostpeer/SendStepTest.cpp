// The send step against the peer: the account checked, the site packed and
// uploaded, the site map committed, the completion chosen; a second publish
// sends what changed, a dropped upload resumes from its archive, a refused
// password and a stop during the preparation leave without sending.
#include "hostpeer/PeerFixture.h"

#include "hostwizard/pages/SendStep.h"
#include "support/ProcessRun.h"

#include <algorithm>
#include <random>

namespace {

// The send page: what the step showed and where it moved the sheet.
class RecordingPage : public ISendPage {
public:
    CString GetStatusLine() override { return status; }
    void SetStatusLine(const char* text) override {
        status = text;
        statusLines.push_back(text);
    }
    void SetSiteLine(const char*) override {}
    void ShowProgress(int position) override { positions.push_back(position); }
    void DispatchPending() override {}
    void PumpMessages() override {
        if (onPump)
            onPump();
    }
    bool StopPressed() override { return stopPressed; }
    void GoBack() override { moves.push_back("back"); }
    void GoNext() override { moves.push_back("next"); }
    bool HasUpdateChoicePages() override { return false; }
    CString CallerAccount() override { return callerAccount; }
    CString DomainNotice() override { return "the domain notice"; }
    void SetLocalSiteFolder(const char* folder) override { localFolder = folder; }
    bool UploadKindFixed() override { return false; }
    bool ChangesOnly() override { return false; }
    void SetSending(bool on) override { sending = on; }

    CString status;
    std::vector<std::string> statusLines;
    std::vector<int> positions;
    std::vector<std::string> moves;
    std::function<void()> onPump;
    bool stopPressed = false;
    CString callerAccount = "mysite";
    std::string localFolder;
    bool sending = false;
};

class SendStepTest : public PeerTest {
protected:
    std::string Site() const { return m_folder.Path("site"); }
    void WriteSite(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(Site());
        WriteTextFile(Site() + "/" + name, text);
    }

    // The stored account "mysite" with its password, as the core keeps it.
    void StoreAccount(const std::string& socket = "") {
        MakeData(4, "[Server Addr]\nTotal Addr=1\nAdd0=127.0.0.1\n", socket);
        UseAccount("mysite");
        m_data->m_account.m_savePassword = 1;
        BYTE identity[Identity::size] = {};
        ASSERT_TRUE(m_data->m_account.PackIdentity(identity));
        ASSERT_TRUE(m_data->m_account.WriteAccountFile(identity));
    }

    // A fresh run of the update over the site folder, as the folder page
    // leaves it; then the step's send.
    CPellamData& Publish(const std::string& socket = "") {
        CPellamData& data = MakeData(4, "[Server Addr]\nTotal Addr=1\nAdd0=127.0.0.1\n", socket);
        data.m_account.SetSiteFolder(Site().c_str());
        data.m_account.m_siteType = 1;
        data.m_account.m_password = "pw1234";
        // As the sheet's page list sets it for the mode.
        data.m_uploadEverything = UploadsEverything(4) ? TRUE : FALSE;
        m_page = RecordingPage();
        m_step = std::make_unique<CSendStep>(data, m_page);
        m_step->Activate();
        m_step->SendData();
        return data;
    }

    // The files the server got, after checking that they open with the
    // archive password; the package's own lists left out.
    std::vector<std::string> Uploaded() {
        const std::string archive = m_folder.Path("upload.zip");
        if (!std::filesystem::exists(archive))
            return {};
        const ProcessRun test = RunProcess({"/usr/bin/unzip", "-P", "TipUpRaz!", "-tq", archive});
        EXPECT_EQ(test.status, 0) << test.output;
        const ProcessRun list = RunProcess({"/usr/bin/unzip", "-Z1", archive});
        std::vector<std::string> names;
        std::istringstream lines(list.output);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("_a_c_c_t.", 0) != 0)
                names.push_back(line);
        std::sort(names.begin(), names.end());
        return names;
    }

    RecordingPage m_page;
    std::unique_ptr<CSendStep> m_step;
};

using Names = std::vector<std::string>;

TEST_F(SendStepTest, AnUpdateSendsTheSiteThenOnlyWhatChanged) {
    StartPeer("41 config 127.0.0.1\n44 record\n23 chunks\n");
    WriteSite("index.html", "<html>home</html>");
    WriteSite("about.html", "<html>about</html>");
    StoreAccount();

    CPellamData& first = Publish();
    EXPECT_EQ(m_page.moves, Names{"next"});
    EXPECT_EQ(first.m_completionId, 211u);
    EXPECT_EQ(m_wizard.busy, 0) << "the busy state outlived the send";
    EXPECT_EQ(m_page.localFolder, Site());
    EXPECT_EQ(Uploaded(), (Names{"about.html", "index.html"}));
    EXPECT_NE(std::find(m_page.statusLines.begin(), m_page.statusLines.end(), "Sending files..."),
              m_page.statusLines.end());
    EXPECT_NE(std::find(m_page.positions.begin(), m_page.positions.end(), 100),
              m_page.positions.end())
        << "the bar never showed the whole upload";

    // The server holds the committed site: the next publish sends the one
    // file changed since.
    WriteSite("about.html", "<html>about us, changed</html>");
    std::filesystem::remove(m_folder.Path("upload.zip"));
    CPellamData& second = Publish();
    EXPECT_EQ(m_page.moves, Names{"next"});
    EXPECT_EQ(second.m_completionId, 211u);
    EXPECT_EQ(Uploaded(), Names{"about.html"});

    // Nothing changed: nothing is sent and the final page says so.
    std::filesystem::remove(m_folder.Path("upload.zip"));
    CPellamData& third = Publish();
    EXPECT_EQ(m_page.moves, Names{"next"});
    EXPECT_EQ(third.m_completionId, 265u);
    EXPECT_EQ(Uploaded(), Names{});
}

TEST_F(SendStepTest, ADroppedUploadEndsTheRunAndTheNextResumesWithoutRebuilding) {
    StartPeer("41 config 127.0.0.1\n44 record\n23 chunks drop-at 3\n");
    // Bytes that do not compress: the archive takes several chunks.
    std::mt19937 random(7);
    std::string noise(6000, '\0');
    for (char& byte : noise)
        byte = char(random());
    WriteSite("index.html", "<html>home</html>");
    WriteSite("noise.bin", noise);
    StoreAccount("Upld File Chunk Size=1000\n");

    m_ui.QueueAnswer(IDOK); // the communication error
    Publish("Upld File Chunk Size=1000\n");
    EXPECT_EQ(m_wizard.endCodes, std::vector<int>{2});
    EXPECT_TRUE(m_page.moves.empty());
    EXPECT_EQ(m_data->m_account.GetFileUploadState(), 1);
    const std::string archive = ToNativePath(m_data->m_zipPath);
    ASSERT_TRUE(std::filesystem::exists(archive));

    // The next run sends the archive that is there, from where the server
    // stopped confirming.
    m_wizard.endCodes.clear();
    WriteSite("later.html", "<html>not in the interrupted package</html>");
    CPellamData& again = Publish("Upld File Chunk Size=1000\n");
    EXPECT_EQ(m_page.moves, Names{"next"});
    EXPECT_EQ(again.m_completionId, 211u);
    EXPECT_EQ(std::find(m_page.statusLines.begin(), m_page.statusLines.end(), "Preparing files..."),
              m_page.statusLines.end())
        << "the package was built again";
    EXPECT_EQ(Uploaded(), (Names{"index.html", "noise.bin"}));
    EXPECT_EQ(again.m_account.GetFileUploadState(), 0);
    const auto chunks = LinesOf(23);
    ASSERT_GE(chunks.size(), 4u);
    EXPECT_EQ(Field(chunks[3], "offset"), "2000");
}

TEST_F(SendStepTest, ARefusedPasswordEndsTheRunAsRefusedWithoutSending) {
    StartPeer("41 config 127.0.0.1\n44 error 11 0 wrong password\n");
    ScopedEnvironment opener("QEL_OPENER", "/bin/true");
    WriteSite("index.html", "<html>home</html>");
    StoreAccount();
    m_ui.QueueAnswer(IDOK); // the wrong-password box
    m_ui.QueueAnswer(IDOK); // the recovery question
    CPellamData& data = Publish();
    EXPECT_EQ(m_wizard.endCodes, std::vector<int>{2});
    EXPECT_EQ(data.m_runOutcome, RunOutcome::passwordRefused);
    EXPECT_TRUE(m_page.moves.empty());
    EXPECT_TRUE(LinesOf(23).empty()) << "a refused account sent its site";
    EXPECT_EQ(m_wizard.busy, 0);
}

TEST_F(SendStepTest, AStopDuringThePreparationGoesBackWithoutEndingOrSending) {
    StartPeer("41 config 127.0.0.1\n44 record\n23 chunks\n");
    WriteSite("index.html", "<html>home</html>");
    WriteSite("about.html", "<html>about</html>");
    StoreAccount();
    CPellamData& data = MakeData(4, "[Server Addr]\nTotal Addr=1\nAdd0=127.0.0.1\n");
    data.m_account.SetSiteFolder(Site().c_str());
    data.m_account.m_password = "pw1234";
    m_step = std::make_unique<CSendStep>(data, m_page);
    // Stop, Cancel and Escape all set the sheet's stop-pressed flag.
    m_page.stopPressed = true;
    m_step->Activate();
    m_step->SendData();
    EXPECT_EQ(m_page.moves, Names{"back"});
    EXPECT_TRUE(m_wizard.endCodes.empty());
    EXPECT_TRUE(LinesOf(23).empty());
    EXPECT_EQ(data.m_completionId, 0u);
    EXPECT_EQ(m_wizard.busy, 0);
}

TEST_F(SendStepTest, TheSendRunsOncePerActivation) {
    StartPeer("41 config 127.0.0.1\n44 record\n23 chunks\n");
    WriteSite("index.html", "<html>home</html>");
    StoreAccount();
    Publish();
    ASSERT_EQ(m_page.moves, Names{"next"});
    m_step->SendData();
    EXPECT_EQ(m_page.moves, Names{"next"}) << "a second SEND_DATA sent again";
    EXPECT_EQ(LinesOf(44).size(), 1u);
}

TEST_F(SendStepTest, AnAccountOpenedWithoutASiteFolderSendsNothingAndSaysHowToPublishLater) {
    StartPeer("41 config 127.0.0.1\n23 chunks\n");
    CPellamData& data = MakeData(6);
    m_step = std::make_unique<CSendStep>(data, m_page);
    m_step->Activate();
    m_step->SendData();
    EXPECT_EQ(m_page.moves, Names{"next"});
    EXPECT_EQ(data.m_completionId, 251u);
    EXPECT_TRUE(Questions().empty()) << LastQuestion();
    EXPECT_TRUE(LinesOf(23).empty());
}

TEST_F(SendStepTest, AnUpdateOfAnAccountNotStoredHereGoesBackWithoutContact) {
    StartPeer("41 config 127.0.0.1\n44 record\n23 chunks\n");
    WriteSite("index.html", "<html>home</html>");
    CPellamData& data = Publish();
    EXPECT_EQ(m_page.moves, Names{"back"}) << "the page without buttons kept the user";
    EXPECT_TRUE(m_wizard.endCodes.empty());
    EXPECT_TRUE(LinesOf(44).empty());
    EXPECT_EQ(data.m_completionId, 0u);
}

TEST(MountPoint, AFolderLiesOnTheMountPointAboveIt) {
    EXPECT_STREQ(MountPointOf("/proc/self"), "/proc");
    EXPECT_STREQ(MountPointOf("/"), "/");
}

} // namespace
