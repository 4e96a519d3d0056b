// The sound editor's rules over a recording window: the start for an
// object with and without a sound and for a project without sounds,
// choosing, typing a name (held until the commit, so no two sounds share
// one), creating, deleting, the lists, and the Settings page's play count,
// Continuous Play and sound file.
#include "app/editors/legacy/sound/SoundSheet.h"
#include "document/QELDoc.h"
#include "model/components/QELSound.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/FakeExchangeControls.h"
#include "support/ModelTestSupport.h"
#include "support/RecordingWindows.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Exercises the sound sheet without real windows: a recording window keeps the title it is given,
// and a scripted user interface gives queued answers and logs the questions put to it. The fixture
// makes a new document, fills it with sounds and objects, and opens the sheet through one helper
// that queues the answers first. Tests then drive the sheet's methods and compare the working
// copy, the registered sounds and the logged texts. The sheet is opened on the document, so it is
// dropped before it.
class RecordingSoundWindow : public CSoundSheetWindow {
public:
    void SetSheetTitle(const char* text) override { title = text; }
    void RefillSelectionPage() override { ++refills; }
    std::string title;
    int refills = 0;
};

class SoundSheetTest : public ModelSettingsTest {
protected:
    void SetUp() override {
        ModelSettingsTest::SetUp();
        m_ui = std::make_unique<CScriptedUserInterface>();
        m_document = std::make_unique<CQELDoc>();
        m_document->SetFrame(&m_frame);
        m_document->SetView(&m_view);
        ASSERT_TRUE(m_document->OnNewDocument());
        m_document->SetModifiedFlag(FALSE);
    }
    // Undoes SetUp with the sheet first. Loops over cases also call it by hand and follow it with
    // SetUp, since gtest still calls TearDown once more when the test ends.
    void TearDown() override {
        m_sheet.reset();
        m_document.reset();
        m_ui.reset();
        ModelSettingsTest::TearDown();
    }
    // Adds a 40 by 30 object to the current scene, so it needs the document made in SetUp. A null
    // sound makes an object without one. The result may be dropped: the sheet's lists still find
    // the object.
    CQELObject* Box(const char* name, CQELSound* sound) {
        auto* geometry = new CQELRect(40, 30);
        geometry->RecalcBounds();
        auto* object = new CQELObject();
        object->SetGeometry(geometry);
        object->SetName(name);
        object->SetSound(sound);
        GetCurrentScene()->AddObject(object);
        return object;
    }
    // The new sound is not handed to anything here, yet the sheet and CQELSound::GetCount find it:
    // making one enters it in the registry. The order of calls is therefore the order the tests
    // rely on.
    CQELSound* Sound(const char* name, const char* path = "a.wav", int plays = 1) {
        auto* sound = new CQELSound();
        sound->SetName(name);
        sound->SetPath(path);
        sound->SetRepeatPlays(plays);
        return sound;
    }
    // Returns the sheet's own result: 0 or more when it opened, a negative number when it ended.
    // The answers are queued first because questions can come during Open itself.
    int Open(CQELObject* object, std::vector<int> answers = {}) {
        for (int answer : answers)
            m_ui->QueueAnswer(answer);
        m_sheet = std::make_unique<CSoundSheet>(object, -1);
        return m_sheet->Open(m_document.get(), &m_window);
    }
    // The log grows for as long as m_ui lives, so the list holds the questions from Open as well
    // as later ones.
    std::vector<std::string> Asked() const {
        std::vector<std::string> texts;
        for (const auto& question : m_ui->Questions())
            texts.emplace_back(question.text.GetString());
        return texts;
    }

    std::unique_ptr<CScriptedUserInterface> m_ui;
    std::unique_ptr<CQELDoc> m_document;
    RecordingFrame m_frame;
    RecordingView m_view;
    RecordingSoundWindow m_window;
    std::unique_ptr<CSoundSheet> m_sheet;
};

TEST_F(SoundSheetTest, TheStartFollowsTheObjectAndTheProjectsSounds) {
    struct Case {
        const char* what;
        bool projectSounds;
        bool object;
        bool objectSound;
        std::vector<int> answers;
        std::vector<std::string> asked;
        bool opened;
        const char* current; // null: a new "snd" sound
        bool attached;
    } cases[] = {
        {"no sounds, no object: OK makes one",
         false,
         false,
         false,
         {IDOK},
         {kNoCurrentSoundQuestion},
         true,
         nullptr,
         false},
        {"no sounds, no object: Cancel ends",
         false,
         false,
         false,
         {IDCANCEL},
         {kNoCurrentSoundQuestion},
         false,
         nullptr,
         false},
        {"the object's own sound", true, true, true, {}, {}, true, "own", true},
        {"an object without: No shows the last sound",
         true,
         true,
         false,
         {IDNO},
         {kNoObjectSoundQuestion},
         true,
         "last",
         false},
        {"an object without: Yes makes and attaches one",
         true,
         true,
         false,
         {IDYES},
         {kNoObjectSoundQuestion},
         true,
         nullptr,
         true},
        {"an object without: Cancel ends",
         true,
         true,
         false,
         {IDCANCEL},
         {kNoObjectSoundQuestion},
         false,
         nullptr,
         false},
    };
    for (const Case& c : cases) {
        // "own" is made before "last", so the No case can tell the last sound from the first, and
        // the object's own sound has to win over a later one.
        CQELSound* own = c.projectSounds ? Sound("own") : nullptr;
        if (c.projectSounds)
            Sound("last");
        CQELObject* object = c.object ? Box("box", c.objectSound ? own : nullptr) : nullptr;
        const int page = Open(object, c.answers);
        EXPECT_EQ(page >= 0, c.opened) << c.what;
        EXPECT_EQ(Asked(), c.asked) << c.what;
        if (c.opened) {
            ASSERT_NE(m_sheet->Current(), nullptr) << c.what;
            const std::string name = m_sheet->Current()->GetName();
            if (c.current)
                EXPECT_EQ(name, c.current) << c.what;
            else
                EXPECT_EQ(name.rfind("snd", 0), 0u) << c.what << ": " << name;
            EXPECT_EQ(m_window.title, "Sound Editor - " + name) << c.what;
        }
        // The null test comes first, so that an object without a sound does not count as attached
        // even if the sheet had no current sound.
        if (object)
            EXPECT_EQ(object->GetSound() != nullptr && object->GetSound() == m_sheet->Current(),
                      c.attached)
                << c.what;
        // The next case starts from a fresh project.
        TearDown();
        // Leaves the fixture built for gtest's own TearDown after the last case. m_window is a
        // plain member and survives, so its title is compared only in cases that opened.
        SetUp();
    }
}

// Sounds keep their order of making, so "zulu" stands before "Alpha", while the users of the
// current sound are sorted by name: tree, Apple and bee come out as Apple, bee, tree. "moon" has
// no sound and is left out.
TEST_F(SoundSheetTest, TheListsShowTheSoundsInRegistryOrderAndTheUsersSorted) {
    CQELSound* zulu = Sound("zulu");
    Sound("Alpha");
    Box("tree", zulu);
    Box("Apple", zulu);
    Box("moon", nullptr);
    ASSERT_GE(Open(Box("bee", zulu)), 0);
    const SoundSelectionLists lists = m_sheet->Lists();
    EXPECT_EQ(lists.sounds, (std::vector<CString>{"zulu", "Alpha"}));
    EXPECT_EQ(lists.objects, (std::vector<CString>{"Apple", "bee", "tree"}));
    EXPECT_EQ(lists.chosen, 0);
    // List entries count from 0 but the registry has one more entry in front, so entry 1 is
    // registry index 2, "Alpha". No object uses it, hence the empty user list.
    m_sheet->ChooseEntry(1);
    EXPECT_STREQ(m_sheet->Current()->GetName(), "Alpha") << "entry i is registry index i + 1";
    EXPECT_TRUE(m_sheet->Lists().objects.empty());
}

// Moving the slider changes the working copy alone, so "first" still has 3 plays. Choosing entry 1
// writes 42 back to "first" and then loads "second" with its 7; loading before the commit would
// lose the 42.
TEST_F(SoundSheetTest, ChoosingCommitsTheSettingsThenLoadsTheOther) {
    CQELSound* first = Sound("first", "one.wav", 3);
    CQELSound* second = Sound("second", "two.wav", 7);
    ASSERT_GE(Open(Box("box", first)), 0);
    EXPECT_STREQ(m_sheet->Working()->GetPath(), "one.wav");
    m_sheet->ActivateSettings();
    m_sheet->MoveSlider(42);
    EXPECT_EQ(first->GetRepeatPlays(), 3) << "the working copy only";
    m_sheet->ChooseEntry(1);
    EXPECT_EQ(first->GetRepeatPlays(), 42);
    EXPECT_EQ(m_sheet->Current(), second);
    EXPECT_EQ(m_sheet->Working()->GetRepeatPlays(), 7);
}

// The 17 typed characters are cut to 9. A commit with a name in use shows the message, leaves the
// sound as "first" and puts that name back in the field; a free name is written and marks the
// document modified.
TEST_F(SoundSheetTest, ATypedNameIsHeldUntilTheCommitAndAClashKeepsNamesApart) {
    CQELSound* first = Sound("first");
    Sound("second");
    ASSERT_GE(Open(Box("box", first)), 0);
    EXPECT_EQ(m_sheet->TypeName("a-long-name-typed"), CString("a-long-na")) << "9 characters";
    EXPECT_STREQ(first->GetName(), "first") << "not written while typed";
    m_sheet->TypeName("second");
    m_sheet->CommitSound();
    EXPECT_EQ(Asked(), (std::vector<std::string>{kNameInUseMessage}));
    EXPECT_STREQ(first->GetName(), "first") << "no two sounds share a name";
    EXPECT_EQ(m_sheet->Name().Text(), CString("first"));
    m_sheet->TypeName("renamed");
    m_sheet->CommitSound();
    EXPECT_STREQ(first->GetName(), "renamed");
    EXPECT_TRUE(m_document->IsModified());
}

TEST_F(SoundSheetTest, CreateAsksCommitsAndDoesNotAttach) {
    CQELSound* first = Sound("first");
    CQELObject* box = Box("box", first);
    ASSERT_GE(Open(box), 0);
    m_sheet->ActivateSettings();
    m_sheet->MoveSlider(9);
    const int count = CQELSound::GetCount();
    // No must leave the count alone. After Yes, the pending slider value of 9 has to reach "first"
    // before the new sound takes its place in the sheet. The box keeps "first".
    m_ui->QueueAnswer(IDNO);
    m_sheet->CreateSound();
    EXPECT_EQ(CQELSound::GetCount(), count);
    m_ui->QueueAnswer(IDYES);
    m_sheet->CreateSound();
    EXPECT_EQ(CQELSound::GetCount(), count + 1);
    EXPECT_EQ(first->GetRepeatPlays(), 9) << "committed first";
    EXPECT_NE(m_sheet->Current(), first);
    EXPECT_EQ(m_document->GetCurrentSound(), m_sheet->Current());
    EXPECT_EQ(box->GetSound(), first);
    EXPECT_EQ(Asked(), (std::vector<std::string>{kCreateSoundQuestion, kCreateSoundQuestion}));
}

TEST_F(SoundSheetTest, DeleteAsksByHowManySoundsAreLeft) {
    struct Case {
        const char* what;
        int sounds;
        int answer;
        const char* asked;
        bool ends;
        // The registry count after the call, one higher than the sounds made here because the
        // working copy is registered too: 3 sounds give 4, and 3 after a delete; 1 sound gives 2,
        // and 1 after it.
        int left;
    } cases[] = {
        {"three: the last becomes current", 3, IDOK, kDeleteSoundQuestion, false, 3},
        {"three: Cancel keeps it", 3, IDCANCEL, kDeleteSoundQuestion, false, 4},
        {"the last one: Delete and Exit", 1, IDOK, kLastSoundQuestion, true, 1},
    };
    for (const Case& c : cases) {
        std::vector<CQELSound*> sounds;
        for (int i = 0; i < c.sounds; ++i)
            sounds.push_back(Sound(("s" + std::to_string(i)).c_str()));
        CQELObject* box = Box("box", sounds[0]);
        ASSERT_GE(Open(box), 0) << c.what;
        m_ui->QueueAnswer(c.answer);
        EXPECT_EQ(m_sheet->DeleteSound(), c.ends) << c.what;
        EXPECT_EQ(Asked(), (std::vector<std::string>{c.asked})) << c.what;
        EXPECT_EQ(CQELSound::GetCount(), c.left) << c.what;
        if (c.answer == IDOK) {
            EXPECT_EQ(box->GetSound(), nullptr) << c.what << ": the user's reference goes";
            // With s0 gone from three, the count is 3 and index 2 holds s2, the last one made.
            if (!c.ends)
                EXPECT_EQ(m_sheet->Current(), CQELSound::GetAt(CQELSound::GetCount() - 1))
                    << c.what;
        }
        TearDown();
        SetUp();
    }
}

TEST_F(SoundSheetTest, NothingButTheWorkingCopyLeavesNothingToDelete) {
    Sound("only");
    ASSERT_GE(Open(nullptr), 0);
    // Deleting the sound outside the sheet takes it from the registry, so the new sheet finds a
    // project without sounds and asks at Open.
    delete m_sheet->Current();
    m_sheet = std::make_unique<CSoundSheet>(nullptr, -1);
    m_ui->QueueAnswer(IDCANCEL);
    EXPECT_LT(m_sheet->Open(m_document.get(), &m_window), 0);
    m_ui->QueueAnswer(IDOK);
    EXPECT_FALSE(m_sheet->DeleteSound());
    EXPECT_EQ(Asked().back(), kNoSoundToDeleteMessage);
}

// The steps run on one sheet, so each starts from what the one before left. Continuous Play is
// stored as -1 plays and holds the slider at 0; turning it off gives 1. Typed text is read as a
// leading number, so "12x" gives 12, and an empty text keeps the -1 before it. Typing -1 ticks the
// box only when the page is shown again.
TEST_F(SoundSheetTest, ThePlayCountContinuousPlayAndTheSlider) {
    ASSERT_GE(Open(Box("box", Sound("s", "a.wav", 5))), 0);
    m_sheet->ActivateSettings();
    EXPECT_EQ(m_sheet->Settings().plays, 5);
    EXPECT_EQ(m_sheet->Settings().continuous, 0);
    struct Step {
        const char* what;
        std::function<void(CSoundSheet&)> run;
        int plays, slider, continuous, stored;
    } steps[] = {
        {"Continuous Play on", [](CSoundSheet& s) { s.SetContinuous(true); }, -1, 0, 1, -1},
        {"the slider stays at 0", [](CSoundSheet& s) { s.MoveSlider(30); }, -1, 0, 1, -1},
        {"Continuous Play off", [](CSoundSheet& s) { s.SetContinuous(false); }, 1, 1, 0, 1},
        {"the slider", [](CSoundSheet& s) { s.MoveSlider(30); }, 30, 30, 0, 30},
        {"typed -1", [](CSoundSheet& s) { s.TypePlays("-1"); }, -1, 0, 0, -1},
        {"typed empty keeps", [](CSoundSheet& s) { s.TypePlays(""); }, -1, 0, 0, -1},
        {"typed 12x", [](CSoundSheet& s) { s.TypePlays("12x"); }, 12, 12, 0, 12},
    };
    for (const Step& step : steps) {
        step.run(*m_sheet);
        EXPECT_EQ(m_sheet->Settings().plays, step.plays) << step.what;
        EXPECT_EQ(m_sheet->Settings().slider, step.slider) << step.what;
        EXPECT_EQ(m_sheet->Settings().continuous, step.continuous) << step.what;
        EXPECT_EQ(m_sheet->Working()->GetRepeatPlays(), step.stored) << step.what;
    }
    m_sheet->TypePlays("-1");
    m_sheet->ActivateSettings();
    EXPECT_EQ(m_sheet->Settings().continuous, 1) << "shown again, the box follows";
}

TEST_F(SoundSheetTest, LeavingSettingsWantsAPlayCountFromMinusOneToAHundred) {
    ASSERT_GE(Open(Box("box", Sound("s"))), 0);
    for (const auto& [typed, refused] : std::vector<std::pair<const char*, bool>>{
             {"150", true}, {"-2", true}, {"-1", false}, {"100", false}, {"x", true}}) {
        // New controls and a new exchange for each text, so a refusal cannot carry over to the
        // next. The limits -1 and 100 themselves pass, -2 and 150 do not, and "x" is refused as no
        // number.
        FakeControls controls;
        controls.texts[kIdSoundPlays] = typed;
        CDataExchange exchange(controls, true);
        m_sheet->CheckSettings(exchange);
        EXPECT_EQ(exchange.Refused(), refused) << typed;
    }
}

TEST_F(SoundSheetTest, AChosenFileThatOpensBecomesThePathAndOneThatDoesNotIsRefused) {
    ASSERT_GE(Open(Box("box", Sound("s", "old.wav"))), 0);
    m_sheet->ActivateSettings();
    const std::string missing = (std::filesystem::path(m_folder->Path()) / "gone.wav").string();
    m_ui->QueueFile(CString(missing.c_str()));
    m_sheet->ChooseFile();
    EXPECT_EQ(Asked(), (std::vector<std::string>{kAudioFileFailedMessage}));
    EXPECT_STREQ(m_sheet->Working()->GetPath(), "old.wav");
    m_ui->QueueFile(std::nullopt);
    m_sheet->ChooseFile();
    EXPECT_EQ(m_sheet->Settings().path, CString("old.wav"));
    // A picture serves as the file, because the test is about whether the file opens and not about
    // what it holds.
    const std::string file = FixtureFile("gui/colorpick-enabled.png");
    m_ui->QueueFile(CString(file.c_str()));
    m_sheet->ChooseFile();
    EXPECT_EQ(m_sheet->Settings().path, CString(file.c_str()));
    EXPECT_STREQ(m_sheet->Working()->GetPath(), file.c_str());
    m_sheet->ActivateSettings();
    EXPECT_EQ(m_sheet->Settings().path, CString(file.c_str())) << "shown again";
}

} // namespace
