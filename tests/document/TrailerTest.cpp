#include "document/DocumentTestSupport.h"

#include "model/components/QELAction.h"
#include "model/components/QELSound.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "model/project/ProjectFile.h"

#include <fstream>

namespace {

constexpr int32_t kDisplayFlags = 0x55;

// What a trailer of the file's table holds in these tests.
struct TrailerValues {
    int32_t tag = 100000190;
    int version = 225;
    int32_t object = 0; // registry index of the current object, 0 none
    int32_t action = 2;
    int32_t sound = 1;
    int32_t exportOpt = 5;
    int32_t exportFlg = 0x800020;
    int32_t profile = 2;
    int32_t exportFlgEx = 9;
    std::string profileName = "Web";
};

// The fields in the table's order, each present when its "read when"
// column holds for this tag and version (as older programs wrote them).
std::vector<uint8_t> TrailerOf(const TrailerValues& v) {
    TrailerBytes bytes;
    bytes.Word(v.tag);
    if (v.tag > 100000019) {
        bytes.Word(v.object).Word(1).Word(v.action).Word(0).Word(0);
        if (v.tag > 100000020)
            bytes.Word(v.sound);
        if (v.tag > 100000021)
            bytes.Word(v.exportOpt).Word(v.exportFlg).Word(3);
        if (v.tag > 100000022)
            bytes.Word(v.profile);
        if (v.version > 224)
            bytes.Word(v.exportFlgEx).Text(v.profileName);
    }
    if (v.tag > 100000189) {
        bytes.Word(kDisplayFlags).Word(32);
        for (int ruler = 1; ruler <= 2; ++ruler)
            for (int item = 0; item < 32; ++item)
                bytes.Word(ruler * 100 + item);
    }
    if (v.version > 224)
        bytes.Word(3).bytes.insert(bytes.bytes.end(), {0xAA, 0xBB, 0xCC});
    return bytes.bytes;
}

class TrailerTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        if (HasFatalFailure())
            return;
        // Two actions and a sound beside the defaults, and a second page.
        (new CQELAction)->SetName("walk");
        (new CQELAction)->SetName("run");
        new CQELSound;
        auto* second = new CQELScene;
        second->SetName("second", -1);
        second->MakeCurrent();
        Fakes().table = {DocumentProfile{"Preview"}, DocumentProfile{"Disk"},
                         DocumentProfile{"Web"}};
    }
    // The current project as the codec writes it, followed by `trailer`.
    std::string ProjectWith(const std::string& name, int version,
                            const std::vector<uint8_t>& trailer) {
        const std::string path = File(name);
        EXPECT_EQ(SaveProjectFile(path.c_str(), version), 0);
        std::ofstream(path, std::ios::binary | std::ios::app)
            .write(reinterpret_cast<const char*>(trailer.data()), std::streamsize(trailer.size()));
        return path;
    }
};

} // namespace

TEST_F(TrailerTest, EachTagReadsTheFieldsItGates) {
    struct Case {
        int32_t tag;
        int version;
        bool currents, sound, exportSettings, profile, rulers;
    };
    const Case cases[] = {
        {100000019, 225, false, false, false, false, false},
        {100000020, 225, true, false, false, false, false},
        {100000021, 225, true, true, false, false, false},
        {100000022, 225, true, true, true, false, false},
        {100000189, 225, true, true, true, true, false},
        {100000190, 225, true, true, true, true, true},
        {100000190, 224, true, true, true, true, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.tag << " v" << test.version);
        TrailerValues values;
        values.tag = test.tag;
        values.version = test.version;
        const std::string path = ProjectWith("tag.qel", test.version, TrailerOf(values));
        m_document->OnNewDocument();
        m_document->SetExportFlg(0x400008);
        m_document->SetExportFlgEx(0);
        const int rulerChanges = m_frame.rulerChanges;
        const int objectListFills = m_frame.objectListFills;
        ASSERT_TRUE(m_document->OpenProject(path.c_str(), kOpenProject));
        ASSERT_EQ(m_document->LastLoadResult(), 0);
        EXPECT_TRUE(m_ui->Questions().empty() ||
                    m_ui->Questions().back().text.Find("correct QEL") < 0);
        EXPECT_EQ(m_document->GetCurrentAction(), test.currents ? CQELAction::GetAt(2) : nullptr);
        EXPECT_EQ(m_document->GetCurrentSound(), test.sound ? CQELSound::GetAt(1) : nullptr);
        EXPECT_EQ(m_document->GetExportOpt(), test.exportSettings ? 5u : 0u);
        EXPECT_EQ(m_document->GetExportFlg() & 0xC000BF,
                  test.exportSettings ? 0x800028u : 0x400008u);
        EXPECT_EQ(m_document->GetProfileIndex(), test.profile ? 2 : 1);
        const bool extended = test.currents && test.version > 224;
        EXPECT_EQ(m_document->GetExportFlgEx(), extended ? 9u : 0u);
        EXPECT_EQ(m_document->GetRulerTabs(1)[31], test.rulers ? 231 : 0);
        EXPECT_EQ(m_frame.rulerChanges, rulerChanges + (test.rulers ? 1 : 0));
        // A loaded project opens at its first page, whether or not the
        // trailer names the current components (it was saved on the second);
        // the frame's lists are filled either way.
        ASSERT_GE(CQELScene::GetCount(), 3);
        EXPECT_EQ(GetCurrentScene(), GetScene(1));
        EXPECT_GT(m_frame.objectListFills, objectListFills);
    }
}

// After a load the current object is one of the page shown: the stored one
// when the first page holds it, selected as a selection by the user is;
// otherwise none. A file without a trailer opens at its first page with
// nothing selected.
TEST_F(TrailerTest, TheCurrentObjectAfterALoadIsOnThePageShown) {
    auto* onFirst = new CQELObject();
    onFirst->SetGeometry(new CQELRect(20, 20));
    GetScene(1)->AddObject(onFirst);
    auto* onSecond = new CQELObject();
    onSecond->SetGeometry(new CQELRect(20, 20));
    GetScene(2)->AddObject(onSecond);
    struct Case {
        const char* name;
        bool trailer;
        int32_t object;
        bool currentOnFirst; // else none current
    } cases[] = {
        {"an object of the first page", true, onFirst->GetRegistryIndex(), true},
        {"an object of another page", true, onSecond->GetRegistryIndex(), false},
        {"no trailer", false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Saved while the second page is shown.
        GetScene(2)->MakeCurrent();
        TrailerValues values;
        values.object = c.object;
        const std::string path =
            ProjectWith(std::string(c.name) + ".qel", 225,
                        c.trailer ? TrailerOf(values) : std::vector<uint8_t>());
        m_document->OnNewDocument();
        ASSERT_TRUE(m_document->OpenProject(path.c_str(), kOpenProject));
        ASSERT_EQ(m_document->LastLoadResult(), 0);
        EXPECT_EQ(GetCurrentScene(), GetScene(1));
        CQELObject* current = CQELDoc::CurrentObject();
        if (!c.currentOnFirst) {
            EXPECT_EQ(current, nullptr);
            continue;
        }
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->GetRegistryIndex(), c.object);
        EXPECT_TRUE(GetScene(1)->ContainsObject(current, 0));
        EXPECT_EQ(m_document->GetLastSelected(), current);
    }
}

TEST_F(TrailerTest, StoredZeroFlagsAndAProfileOutsideTheTableKeepTheDocument) {
    TrailerValues values;
    values.exportFlg = 0;
    values.profile = 3; // the table holds three profiles
    m_document->SetExportFlg(0x400004);
    const std::string path = ProjectWith("zero.qel", 225, TrailerOf(values));
    ASSERT_TRUE(m_document->OpenProject(path.c_str(), kOpenProject));
    EXPECT_EQ(m_document->GetExportFlg() & 0xC000BF, 0x400004u);
    EXPECT_EQ(m_document->GetProfileIndex(), 1);
    EXPECT_EQ(m_document->GetProfileName(), "Web");
}

TEST_F(TrailerTest, AppendShiftsTheCurrentComponentsAndDropsTheSettings) {
    TrailerValues values;
    const std::string other = ProjectWith("other.qel", 225, TrailerOf(values));
    m_document->OnNewDocument();
    (new CQELAction)->SetName("hop");
    const int actionsBefore = CQELAction::GetCount(); // 2
    m_document->SetExportOpt(1);
    m_document->SetRulerTab(0, 0, 77);
    m_document->SetProfileIndex(1);
    m_ui->QueueFile(CString(other.c_str()));
    m_document->OnFileAppend();
    ASSERT_EQ(m_document->LastLoadResult(), 0);
    EXPECT_EQ(m_document->GetCurrentAction(), CQELAction::GetAt(2 + actionsBefore - 1));
    EXPECT_STREQ(m_document->GetCurrentAction()->GetName(), "run");
    EXPECT_EQ(m_document->GetExportOpt(), 1u);
    EXPECT_EQ(m_document->GetRulerTabs(0)[0], 77);
    EXPECT_EQ(m_document->GetProfileIndex(), 1);
    EXPECT_TRUE(m_document->IsModified());
}

TEST_F(TrailerTest, ControlShiftSavesTheOlderFormWithoutTheNewerFields) {
    const std::string normal = SaveAs("normal.qel");
    m_ui->SetKeyDown(VK_CONTROL, true);
    m_ui->SetKeyDown(VK_SHIFT, true);
    const std::string older = SaveAs("older.qel");
    m_ui->SetKeyDown(VK_CONTROL, false);
    m_ui->SetKeyDown(VK_SHIFT, false);
    ASSERT_FALSE(m_ui->Questions().empty());
    EXPECT_EQ(m_ui->Questions().back().text.Find("Warning! Diagnostic Mode"), 0)
        << m_ui->Questions().back().text;

    const std::string codec224 = File("codec224.qel");
    const std::string codec225 = File("codec225.qel");
    ASSERT_EQ(SaveProjectFile(codec224.c_str(), 224), 0);
    ASSERT_EQ(SaveProjectFile(codec225.c_str(), 225), 0);
    const FileBytes olderBytes = ReadFileBytes(older);
    const FileBytes normalBytes = ReadFileBytes(normal);
    EXPECT_EQ(std::string(olderBytes.begin() + 6, olderBytes.begin() + 14), "     224");
    // Tag, six indices, four export words, display flags, the count and 64
    // tab stops; 225 adds the extended flags, the profile name and the skip.
    const size_t trailer224 = 4 * (1 + 6 + 4 + 1 + 1 + 64);
    const size_t nameBytes = 1 + m_document->GetProfileName().GetLength();
    EXPECT_EQ(olderBytes.size(), ReadFileBytes(codec224).size() + trailer224);
    EXPECT_EQ(normalBytes.size(), ReadFileBytes(codec225).size() + trailer224 + 4 + nameBytes + 4);
    // Loading the older file and saving it normally brings the fields back.
    ASSERT_TRUE(m_document->OpenProject(older.c_str(), kOpenProject));
    m_document->OnFileSave();
    const std::string reloaded = File("reloaded225.qel");
    ASSERT_EQ(SaveProjectFile(reloaded.c_str(), 225), 0);
    const FileBytes resaved = ReadFileBytes(older);
    EXPECT_EQ(std::string(resaved.begin() + 6, resaved.begin() + 14), "     225");
    EXPECT_EQ(resaved.size(), ReadFileBytes(reloaded).size() + trailer224 + 4 + nameBytes + 4);
}

// Opened with CTRL and SHIFT held, a project says what saved it: the file's
// product and build labels and its version.
TEST_F(TrailerTest, ControlShiftOpenSaysWhatLastSavedTheFile) {
    const std::string normal = SaveAs("normal.qel");
    m_ui->SetKeyDown(VK_CONTROL, true);
    m_ui->SetKeyDown(VK_SHIFT, true);
    const std::string older = SaveAs("older.qel");
    for (const auto& [path, version] :
         std::vector<std::pair<std::string, std::string>>{{normal, "225"}, {older, "224"}}) {
        SCOPED_TRACE(path);
        const size_t asked = m_ui->Questions().size();
        ASSERT_TRUE(m_document->OpenProject(path.c_str(), kOpenProject));
        ASSERT_EQ(m_ui->Questions().size(), asked + 1);
        const std::string text = m_ui->Questions().back().text.GetString();
        // The labels as the header's fixed-width fields hold them.
        EXPECT_EQ(text.rfind("Last saved with:\r\n QELStudio ", 0), 0u)
            << testing::PrintToString(text);
        const std::string ending = " (" + version + ")";
        EXPECT_EQ(text.compare(text.size() - ending.size(), ending.size(), ending), 0) << text;
    }
    m_ui->SetKeyDown(VK_CONTROL, false);
    m_ui->SetKeyDown(VK_SHIFT, false);
}
