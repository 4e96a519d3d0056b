// The mouse trigger effect's rules: the choices derived from the flags and
// the flags from the choices, the test for unsaved changes, what Apply and
// OK store, the question when the trigger object changes, Remove Effect,
// and the object lists of the current page.
#include "app/editors/legacy/effect/EffectTrigger.h"
#include "document/QELDoc.h"
#include "model/geometry/rectangle/Rect.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/ModelTestSupport.h"
#include "support/RecordingWindows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Drives CEffectTrigger on a new document whose page holds two objects: button, which carries the
// effect, and Picture, which the effect shows or hides. A test puts flags and a referenced object
// on the trigger, loads them through Open, makes its choices on the loaded effect and compares
// what ends up on the trigger. Removing the effect leaves the trigger as it was until ApplyEffect
// runs. The event and action choices are static in CEffectTrigger, so all its instances share
// them, and constructing another one clears them.
class EffectTriggerTest : public ModelSettingsTest {
protected:
    // The scripted user interface is created before the document and released after it, so it
    // exists for the document's whole life. The page can be fetched once OnNewDocument has
    // succeeded, and Box needs that page.
    void SetUp() override {
        ModelSettingsTest::SetUp();
        m_boxes = std::make_unique<CScriptedUserInterface>();
        m_document = std::make_unique<CQELDoc>();
        m_document->SetFrame(&m_frame);
        m_document->SetView(&m_view);
        ASSERT_TRUE(m_document->OnNewDocument());
        m_page = GetCurrentScene();
        m_trigger = Box("button");
        m_display = Box("Picture");
    }
    // Members are destroyed in reverse order of declaration, so m_view and m_frame would go before
    // m_document if it were left to the destructor. Releasing it here lets it go while both still
    // exist.
    void TearDown() override {
        m_document.reset();
        m_boxes.reset();
        ModelSettingsTest::TearDown();
    }
    // The object goes onto the current page and the test keeps a plain pointer that it never
    // deletes. The name matters: the object lists and the save question show it.
    CQELObject* Box(const char* name) {
        auto* geometry = new CQELRect(40, 30);
        geometry->RecalcBounds();
        auto* object = new CQELObject();
        object->SetGeometry(geometry);
        object->SetName(name);
        m_page->AddObject(object);
        return object;
    }
    // Loading comes last, after the document and trigger it works from are set. Callers put flags
    // and referenced object on the trigger beforehand, since the choices are derived from them.
    std::unique_ptr<CEffectTrigger> Open(CQELObject* trigger) {
        auto effect = std::make_unique<CEffectTrigger>();
        effect->SetDocument(m_document.get());
        effect->SetTrigger(trigger);
        effect->LoadEffect();
        return effect;
    }
    // Masks out behaviour bits that are not part of the effect, so that the tests can compare
    // exact values.
    static DWORD EffectBits(const CQELObject* object) {
        return object->GetBehaviourFlags() & CEffectTrigger::kEffectBits;
    }

    std::unique_ptr<CScriptedUserInterface> m_boxes;
    std::unique_ptr<CQELDoc> m_document;
    RecordingFrame m_frame;
    RecordingView m_view;
    CQELScene* m_page = nullptr;
    CQELObject* m_trigger = nullptr;
    CQELObject* m_display = nullptr;
};

// Stored bits, then an event or action chosen: the choices, whether the
// dialog is changed, and what Apply stores.
TEST_F(EffectTriggerTest, ChoicesFlagsChangesAndApplyAgree) {
    // The expected values show how the bits combine. Over (event 1) uses 0x200 to show and 0x400
    // to hide, pressed (event 2) uses 0x2000 and 0x4000, and actions 1 and 3 add 0x8000. Pressed
    // with action 1 is therefore 0x2000 + 0x8000 = 0xA000, and moving a stored 0x8400 to pressed
    // gives 0x4000 + 0x8000 = 0xC000.
    struct Case {
        const char* what;
        DWORD stored;
        bool storedDisplay;
        int event;  // -1: not chosen
        int action; // -1: not chosen
        bool chooseDisplay;
        // An empty trigger already shows event 1 and action 1, but that is no change and stores 0.
        // The same two choices become 0x8200 once there is a display object.
        int eventShown, actionShown;
        bool changed;
        DWORD applied;
    } cases[] = {
        {"no effect yet", 0, false, -1, -1, false, 1, 1, false, 0},
        {"a display object chosen", 0, false, -1, -1, true, 1, 1, true, 0x8200},
        {"over, then show", 0, false, -1, 2, true, 1, 2, true, 0x200},
        {"over, show it and hide", 0, false, -1, 3, true, 1, 3, true, 0x8400},
        {"over, then hide", 0, false, -1, 4, true, 1, 4, true, 0x400},
        {"pressed, hide it and show", 0, false, 2, 1, true, 2, 1, true, 0xA000},
        {"pressed, then hide", 0, false, 2, 4, true, 2, 4, true, 0x4000},
        {"stored pressed-hide read back", 0x4000, true, -1, -1, false, 2, 4, false, 0x4000},
        {"stored over-hide variant", 0x8400, true, -1, -1, false, 1, 3, false, 0x8400},
        {"stored, event changed", 0x8400, true, 2, -1, false, 2, 3, true, 0xC000},
        {"an action under no event", 0, false, 0, 4, true, 1, 1, true, 0x8200},
        {"one time kept with no display", 0x10000, false, -1, 4, false, 1, 4, false, 0x10000},
    };
    for (const Case& c : cases) {
        // Both are rewritten for each case because the previous case's Apply left its own result
        // on the same trigger.
        m_trigger->SetBehaviourFlags(c.stored);
        m_trigger->SetReferencedObject(c.storedDisplay ? m_display : nullptr);
        auto effect = Open(m_trigger);
        // The order matters for the case with event 0: action 4 does not survive under it, and
        // choosing the display object afterwards brings back 1 and 1.
        if (c.event >= 0)
            effect->ChooseEvent(c.event);
        if (c.action >= 0)
            effect->ChooseAction(c.action);
        if (c.chooseDisplay)
            effect->ChooseDisplay(m_display);
        EXPECT_EQ(effect->EventShown(), c.eventShown) << c.what;
        EXPECT_EQ(effect->ActionShown(), c.actionShown) << c.what;
        EXPECT_EQ(CEffectTrigger::EventChoice(), c.eventShown) << c.what;
        EXPECT_EQ(CEffectTrigger::ActionChoice(), c.actionShown) << c.what;
        EXPECT_EQ(effect->IsChanged() != FALSE, c.changed) << c.what;
        effect->ApplyEffect();
        EXPECT_EQ(EffectBits(m_trigger), c.applied) << c.what;
        EXPECT_FALSE(effect->IsChanged()) << c.what << ": applied";
        // The mark goes on the display object, not on the trigger that refers to it.
        if (effect->Display()) {
            EXPECT_EQ(m_trigger->GetReferencedObject(), m_display) << c.what;
            EXPECT_TRUE(m_display->GetBehaviourFlags() & CQELObject::kIsTrigger) << c.what;
        }
    }
}

// 0x3C600 is the two option bits, 0x30000, plus the show, hide and 0x8000 bits, 0xC600. With no
// display object left, Apply drops the second part and the reference.
TEST_F(EffectTriggerTest, ApplyWithoutADisplayObjectKeepsOnlyTheTwoOptions) {
    m_trigger->SetBehaviourFlags(0x3C600);
    m_trigger->SetReferencedObject(m_display);
    auto effect = Open(m_trigger);
    effect->RemoveEffect();
    EXPECT_EQ(EffectBits(m_trigger), 0x3C600u) << "Remove Effect writes nothing";
    EXPECT_EQ(effect->ActionShown(), 0);
    EXPECT_FALSE(effect->RemoveEnabled());
    EXPECT_TRUE(effect->IsChanged());
    // Cleared first, so that the flag found below comes from ApplyEffect.
    m_document->SetModifiedFlag(FALSE);
    effect->ApplyEffect();
    EXPECT_EQ(EffectBits(m_trigger), 0x30000u);
    EXPECT_EQ(m_trigger->GetReferencedObject(), nullptr);
    EXPECT_TRUE(m_document->IsModified());
}

TEST_F(EffectTriggerTest, OkStoresWhatApplyWould) {
    auto effect = Open(m_trigger);
    effect->ChooseDisplay(m_display);
    // The first argument adds 0x10000 to the 0x8200 of the default choices; the second, passed as
    // false, leaves 0x20000 unset.
    effect->Ok(true, false);
    EXPECT_EQ(EffectBits(m_trigger), 0x18200u);
    EXPECT_EQ(m_trigger->GetReferencedObject(), m_display);
}

TEST_F(EffectTriggerTest, SwitchingTheTriggerAsksAboutUnsavedChanges) {
    // Yes stores the effect on the old trigger and switches, No switches without storing, and
    // Cancel keeps both the trigger and the working effect.
    CQELObject* third = Box("third");
    struct Case {
        int answer;
        bool switched;
        DWORD stored;
    } cases[] = {{IDYES, true, 0x8200}, {IDNO, true, 0}, {IDCANCEL, false, 0}};
    for (const Case& c : cases) {
        m_trigger->SetBehaviourFlags(0);
        m_trigger->SetReferencedObject(nullptr);
        // Released before its successor is built; a plain assignment would run the old destructor
        // after the new constructor. A new instance also starts with no questions, which the count
        // of one below relies on.
        m_boxes.reset();
        m_boxes = std::make_unique<CScriptedUserInterface>();
        auto effect = Open(m_trigger);
        effect->ChooseDisplay(m_display);
        m_boxes->QueueAnswer(c.answer);
        EXPECT_EQ(effect->ChooseTrigger(third, false, false) != FALSE, c.switched) << c.answer;
        ASSERT_EQ(m_boxes->Questions().size(), 1u);
        EXPECT_EQ(std::string(m_boxes->Questions()[0].text.GetString()),
                  "Do you want to save the changes to the Effect for 'button'?");
        EXPECT_EQ(effect->Trigger(), c.switched ? third : m_trigger) << c.answer;
        EXPECT_EQ(EffectBits(m_trigger), c.stored) << c.answer;
        if (!c.switched)
            EXPECT_EQ(effect->Display(), m_display) << "the working effect stays";
    }
}

TEST_F(EffectTriggerTest, TheListsHoldThePagesLiveObjectsSorted) {
    // A deleted object stays on the page but is left out of the list.
    Box("apple")->SetDeleted(1);
    Box("Zebra");
    std::vector<std::string> texts;
    for (const CEffectTrigger::ObjectEntry& entry : CEffectTrigger::ObjectEntries(m_page))
        texts.emplace_back(entry.text.GetString());
    // Sorting ignores case: by character code, Picture and Zebra would come before button. The
    // selection prompt stays first, and it is the one entry left when there is no page.
    EXPECT_EQ(texts, (std::vector<std::string>{kSelectObjectEntry, "button", "Picture", "Zebra"}));
    EXPECT_EQ(CEffectTrigger::ObjectEntries(nullptr).size(), 1u);
    // A new dialog starts its shared choices again.
    auto effect = Open(m_trigger);
    // Leaves a choice other than 0 behind, so the zeros below show that the constructor cleared
    // it.
    effect->ChooseEvent(2);
    CEffectTrigger fresh;
    EXPECT_EQ(CEffectTrigger::EventChoice(), 0);
    EXPECT_EQ(CEffectTrigger::ActionChoice(), 0);
}

} // namespace
