/*
 * Edits how a trigger object shows or hides a display object. LoadEffect reads the trigger's
 * referenced object and flag word into m_display and m_flags, the choice methods change only this
 * copy, and ApplyEffect writes it back. The event and action choices are globals of this file, and
 * SyncChoice keeps them and the flags in agreement. ChooseTrigger asks about unsaved changes
 * before it loads another trigger.
 */
#include "app/editors/legacy/effect/EffectTrigger.h"

#include "app/editors/legacy/LegacyDrawing.h"
#include "document/QELDoc.h"
#include "imaging/QELDib.h"
#include "model/core/QELMain.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"
#include "platform/ui/UserInterface.h"

#include <algorithm>

namespace {

// Shared by every dialog, as its lists are.
int g_eventChoice = 0;
int g_actionChoice = 0;

constexpr int kPreviewMargin = 2;

// Actions 1 and 2 show and 3 and 4 hide, while 1 and 3 are the variant forms. Action 3 is
// therefore a hide with the variant flag, and action 2 a plain show.
bool IsHideAction(int action) {
    return action == 3 || action == 4;
}

bool IsVariantAction(int action) {
    return action == 1 || action == 3;
}

} // namespace

// The choices outlive any one object, so each new one starts them again from 0.
CEffectTrigger::CEffectTrigger() {
    g_eventChoice = 0;
    g_actionChoice = 0;
}

int CEffectTrigger::EventChoice() {
    return g_eventChoice;
}

int CEffectTrigger::ActionChoice() {
    return g_actionChoice;
}

CQELScene* CEffectTrigger::Page() {
    return GetCurrentScene();
}

std::vector<CEffectTrigger::ObjectEntry> CEffectTrigger::ObjectEntries(const CQELScene* page) {
    std::vector<ObjectEntry> objects;
    if (page) {
        for (int position = 1; position < page->GetUsedCount(); ++position) {
            int at = position;
            CQELObject* object = page->GetObjectAt(at);
            if (object && !object->IsDeleted())
                objects.push_back({CString(object->GetName()), object});
        }
    }
    // A stable sort keeps objects whose names differ only in case, or not at all, in page order.
    std::stable_sort(objects.begin(), objects.end(),
                     [](const ObjectEntry& a, const ObjectEntry& b) {
                         return a.text.CompareNoCase(b.text) < 0;
                     });
    // Added after the sort so that it stays at the top whatever its text; its null object stands
    // for no choice.
    objects.insert(objects.begin(), ObjectEntry{CString(kSelectObjectEntry), nullptr});
    return objects;
}

EffectFlags CEffectTrigger::FlagsOf(DWORD word) {
    EffectFlags flags;
    flags.overShow = (word & kOverShow) != 0;
    flags.overHide = (word & kOverHide) != 0;
    flags.pressShow = (word & kPressShow) != 0;
    flags.pressHide = (word & kPressHide) != 0;
    flags.variant = (word & kVariant) != 0;
    flags.oneTime = (word & kOneTime) != 0;
    flags.onlyVisible = (word & kOnlyVisible) != 0;
    return flags;
}

void CEffectTrigger::LoadEffect() {
    if (m_trigger) {
        m_display = m_trigger->GetReferencedObject();
        m_flags = FlagsOf(m_trigger->GetBehaviourFlags());
        // Derives the shared choices from the flags just read, so it has to follow them. Without a
        // trigger the shared choices are left alone and only the shown ones go to 0.
        SyncChoice(kKeepChoice);
        m_actionShown = g_actionChoice;
    } else {
        m_display = nullptr;
        m_flags = EffectFlags{};
        m_eventShown = 0;
        m_actionShown = 0;
    }
}

// With kKeepChoice the flags decide the choices; with an event, that event and the action already
// chosen decide the flags. Press-hide with the variant flag, for example, gives event 2 and action
// 3. The first flag found wins, and no flag at all gives event 1 and action 1.
void CEffectTrigger::SyncChoice(int event) {
    if (event == kKeepChoice) {
        if (m_flags.overShow) {
            g_eventChoice = 1;
            g_actionChoice = m_flags.variant ? 1 : 2;
        } else if (m_flags.overHide) {
            g_eventChoice = 1;
            g_actionChoice = m_flags.variant ? 3 : 4;
        } else if (m_flags.pressShow) {
            g_eventChoice = 2;
            g_actionChoice = m_flags.variant ? 1 : 2;
        } else if (m_flags.pressHide) {
            g_eventChoice = 2;
            g_actionChoice = m_flags.variant ? 3 : 4;
        } else {
            g_eventChoice = 1;
            g_actionChoice = 1;
        }
    } else {
        g_eventChoice = event;
    }
    // All four are cleared so that at most one is set again below, even if the trigger's word held
    // several. An event other than 1 or 2 leaves none set.
    m_flags.overShow = m_flags.overHide = m_flags.pressShow = m_flags.pressHide = false;
    if (g_eventChoice == 1 || g_eventChoice == 2) {
        const bool hide = IsHideAction(g_actionChoice);
        bool& hideFlag = g_eventChoice == 1 ? m_flags.overHide : m_flags.pressHide;
        bool& showFlag = g_eventChoice == 1 ? m_flags.overShow : m_flags.pressShow;
        (hide ? hideFlag : showFlag) = true;
        m_flags.variant = IsVariantAction(g_actionChoice);
    }
    m_eventShown = g_eventChoice;
}

BOOL CEffectTrigger::IsChanged() const {
    if (!m_trigger)
        return FALSE;
    // SyncChoice sets flags even for a trigger that has no effect, so flags that differ mean
    // nothing while neither side has a display object.
    if (!m_display && !m_trigger->GetReferencedObject())
        return FALSE;
    if (m_display != m_trigger->GetReferencedObject())
        return TRUE;
    return FlagsOf(m_trigger->GetBehaviourFlags()) == m_flags ? FALSE : TRUE;
}

void CEffectTrigger::ApplyEffect() {
    // The comparison is with what the trigger still holds, so it must come before anything is
    // written to it.
    if (IsChanged() && m_document)
        m_document->SetModifiedFlag(TRUE);
    if (!m_trigger)
        return;
    m_trigger->SetReferencedObject(m_display);
    // Without a display object there is nothing to show or hide, so those flags and the variant
    // are dropped; the one-time and only-visible settings are kept.
    if (!m_display) {
        const bool oneTime = m_flags.oneTime, onlyVisible = m_flags.onlyVisible;
        m_flags = EffectFlags{};
        m_flags.oneTime = oneTime;
        m_flags.onlyVisible = onlyVisible;
    }
    // Clears just the seven bits edited here, so the trigger's other behaviour bits survive.
    DWORD word =
        m_trigger->GetBehaviourFlags() &
        ~(kOverShow | kOverHide | kPressShow | kPressHide | kVariant | kOneTime | kOnlyVisible);
    const struct {
        bool on;
        DWORD bit;
    } bits[] = {{m_flags.overShow, kOverShow},      {m_flags.overHide, kOverHide},
                {m_flags.pressShow, kPressShow},    {m_flags.pressHide, kPressHide},
                {m_flags.variant, kVariant},        {m_flags.oneTime, kOneTime},
                {m_flags.onlyVisible, kOnlyVisible}};
    for (const auto& bit : bits) {
        if (bit.on)
            word |= bit.bit;
    }
    m_trigger->SetBehaviourFlags(word);
}

BOOL CEffectTrigger::ChooseTrigger(CQELObject* object, bool oneTime, bool onlyVisible) {
    // Both settings are taken over first, so that the comparison and a possible save include them
    // for the old trigger. LoadEffect then replaces them with the new trigger's own.
    m_flags.oneTime = oneTime;
    m_flags.onlyVisible = onlyVisible;
    if (m_trigger && object != m_trigger && IsChanged()) {
        CString question;
        question.Format(kAskSaveEffect, m_trigger->GetName());
        switch (AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDYES:
            ApplyEffect();
            break;
        case IDNO:
            break;
        default:
            // Cancelling keeps the old trigger and its edits, and FALSE tells the caller that the
            // choice was not made.
            return FALSE;
        }
    }
    m_trigger = object;
    LoadEffect();
    return TRUE;
}

void CEffectTrigger::ChooseAction(int entry) {
    g_actionChoice = entry;
    if (entry >= 1 && entry <= 4) {
        const bool hide = IsHideAction(entry);
        if (g_eventChoice == 1) {
            m_flags.overHide = hide;
            m_flags.overShow = !hide;
        } else if (g_eventChoice == 2) {
            m_flags.pressHide = hide;
            m_flags.pressShow = !hide;
        }
        m_flags.variant = IsVariantAction(entry);
    }
    // Reads the choices back from the flags. For event 2, entry 3 sets press-hide and the variant,
    // which gives 2 and 3 again. An entry outside 1 to 4 changed no flag, so the action the flags
    // stand for comes back.
    SyncChoice(kKeepChoice);
    // Both lists show what the flags now say, also when the action was
    // chosen before an event (the derivation picks the event then).
    m_actionShown = g_actionChoice;
}

// Changes only the edited copy; the trigger keeps its effect until ApplyEffect runs.
void CEffectTrigger::RemoveEffect() {
    m_display = nullptr;
    const bool oneTime = m_flags.oneTime, onlyVisible = m_flags.onlyVisible;
    m_flags = EffectFlags{};
    m_flags.oneTime = oneTime;
    m_flags.onlyVisible = onlyVisible;
    m_actionShown = 0;
}

void CEffectTrigger::Ok(bool oneTime, bool onlyVisible) {
    m_flags.oneTime = oneTime;
    m_flags.onlyVisible = onlyVisible;
    ApplyEffect();
}

// Without an object the preview is left plain white.
void CEffectTrigger::DrawPreview(CQELObject* object, CQELDib& raster) {
    raster.Fill(RGB(255, 255, 255));
    if (!object)
        return;
    RECT bounds = object->GetBoundRect(CQELObject::kAllTransformBits);
    bounds.left -= kPreviewMargin;
    bounds.top -= kPreviewMargin;
    bounds.right += kPreviewMargin;
    bounds.bottom += kPreviewMargin;
    // The smoothed drawing sits a little lower; the bounds follow it.
    if (CQELMain::Thread().antiAliasing) {
        // Moves both edges by the same amount, so the height stays: a top of 10 and a bottom of 50
        // are 8 and 52 after the margin, then 6 and 50.
        bounds.top -= kPreviewMargin;
        bounds.bottom -= kPreviewMargin;
    }
    DrawLegacyFitted(*object, raster, bounds);
}
