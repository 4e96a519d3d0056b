/*
 * Edits a sound through a stand-by copy, registry element 0. Open settles which sound is current,
 * LoadSound fills the copy and the held name from it, the settings handlers write to the copy, and
 * CommitSound carries both back. Because LoadSound overwrites the copy, CreateSound and
 * ChooseEntry commit before they switch sounds. Open has to run first, since it sets the document,
 * the window and the copy. The Settings page's values are a separate snapshot that
 * ActivateSettings takes from the copy.
 */
#include "app/editors/legacy/sound/SoundSheet.h"

#include "document/FilePickers.h"
#include "document/QELDoc.h"
#include "model/components/QELSound.h"
#include "model/object/QELObject.h"
#include "platform/base/CFile.h"
#include "platform/ui/UserInterface.h"

#include <algorithm>
#include <cstdlib>

CSoundSheet::CSoundSheet(CQELObject* object, int startPage)
    : m_object(object), m_startPage(startPage) {}

int CSoundSheet::Open(CQELDoc* document, CSoundSheetWindow* window) {
    m_window = window;
    m_document = document;
    if (m_document) {
        m_working = CQELSound::GetAt(0);
        // With element 0 alone in the registry this picks the working copy itself, so later code
        // has to compare m_current with m_working.
        m_current =
            CQELSound::GetCount() > 0 ? CQELSound::GetAt(CQELSound::GetCount() - 1) : nullptr;
    }
    if (!m_object && m_document)
        m_object = CQELDoc::CurrentObject();
    if (m_object) {
        if (m_object->GetSound()) {
            m_current = m_object->GetSound();
        } else {
            // No keeps the default sound picked above and leaves the object without one; Cancel
            // ends the sheet before anything is loaded.
            const int answer =
                AfxMessageBox(kNoObjectSoundQuestion, MB_YESNOCANCEL | MB_ICONQUESTION);
            if (answer == IDCANCEL)
                return -1;
            // A full table makes no sound: the answer counts as No then.
            if (answer == IDYES && !CQELSound::IsTableFull()) {
                m_current = new CQELSound();
                m_object->SetSound(m_current);
                MarkModified();
            }
        }
    }
    // A count of 1 is the working copy alone, so there is no sound to edit yet. If NewSound
    // returns null, m_current stays as it was.
    if (CQELSound::GetCount() <= 1) {
        if (AfxMessageBox(kNoCurrentSoundQuestion, MB_OKCANCEL | MB_ICONQUESTION) == IDCANCEL)
            return -1;
        if (m_document)
            if (CQELSound* created = m_document->NewSound())
                m_current = created;
    }
    LoadSound();
    return TabToOpen(kTabRule, m_startPage, kPageCount);
}

void CSoundSheet::LoadSound() {
    if (!m_current)
        return;
    m_name.Hold(m_current->GetName());
    // When element 0 is itself the current sound there is nothing to copy.
    if (m_working && m_working != m_current)
        m_working->CopySettings(*m_current);
    if (m_window) {
        m_window->RefillSelectionPage();
        m_window->SetSheetTitle(CString(kSoundTitlePrefix) + m_name.Text());
    }
}

void CSoundSheet::CommitSound() {
    if (!m_current)
        return;
    const bool isWorking = m_current == m_working;
    if (m_working && !isWorking)
        m_current->CopySettings(*m_working);
    m_name.Commit(m_current, !isWorking, m_current->GetName());
    MarkModified();
}

void CSoundSheet::CreateSound() {
    if (AfxMessageBox(kCreateSoundQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The pending edits go into the old sound first, because LoadSound below refills the working
    // copy.
    CommitSound();
    if (m_document)
        if (CQELSound* created = m_document->NewSound())
            m_current = created;
    LoadSound();
}

bool CSoundSheet::DeleteSound() {
    const int count = CQELSound::GetCount();
    // Element 0 must survive as the working copy, so it is refused here even when it is the
    // current sound.
    if (count <= 1 || !m_current || m_current == m_working) {
        AfxMessageBox(kNoSoundToDeleteMessage, MB_OK);
        return false;
    }
    // A count of 2 means the working copy plus one sound: deleting that one leaves nothing to
    // edit, so the method returns true and m_current stays null, which LoadSound and CommitSound
    // both accept.
    const char* question = count == 2 ? kLastSoundQuestion : kDeleteSoundQuestion;
    if (AfxMessageBox(question, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return false;
    // The document must not keep pointing at the sound that goes.
    if (m_document && m_document->GetCurrentSound() == m_current)
        m_document->SetCurrentSound(nullptr);
    delete m_current;
    m_current = nullptr;
    MarkModified();
    if (count == 2)
        return true;
    m_current = CQELSound::GetAt(CQELSound::GetCount() - 1);
    LoadSound();
    return false;
}

void CSoundSheet::RememberTab(int activePage, SheetClosing closing) const {
    ::RememberTab(kTabRule, m_startPage, activePage, closing);
}

void CSoundSheet::MarkModified() {
    if (m_document)
        m_document->SetModifiedFlag(TRUE);
}

// ---- Selection -----------------------------------------------------------------------

SoundSelectionLists CSoundSheet::Lists() const {
    SoundSelectionLists lists;
    for (int i = 1; i < CQELSound::GetCount(); ++i)
        lists.sounds.push_back(CQELSound::GetAt(i)->GetName());
    for (int i = 1; i < CQELObject::GetCount(); ++i) {
        const CQELObject* object = CQELObject::GetAt(i);
        if (object && m_current && object->GetSound() == m_current)
            lists.objects.push_back(object->GetName());
    }
    // Only the objects are sorted. The sounds must stay in registry order, because ChooseEntry
    // turns a list position back into an index.
    std::stable_sort(lists.objects.begin(), lists.objects.end(),
                     [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
    lists.name = m_name.Text();
    // The first match wins, ignoring case; a typed name that no sound has leaves chosen at -1.
    for (size_t i = 0; i < lists.sounds.size(); ++i) {
        if (lists.sounds[i].CompareNoCase(lists.name) == 0) {
            lists.chosen = int(i);
            break;
        }
    }
    return lists;
}

void CSoundSheet::ChooseEntry(int entry) {
    CommitSound();
    // The list leaves out element 0, so entry 2 is registry index 3. A negative entry keeps the
    // current sound and reloads it.
    CQELSound* chosen = entry >= 0 ? CQELSound::GetAt(entry + 1) : nullptr;
    if (chosen)
        m_current = chosen;
    LoadSound();
}

CString CSoundSheet::TypeName(const char* text) {
    CString typed = text ? text : "";
    if (typed.GetLength() > kTypedNameLength)
        typed = typed.Left(kTypedNameLength);
    // Only the held name changes here; the sound gets it in CommitSound.
    m_name.Hold(typed);
    return typed;
}

// ---- Settings ------------------------------------------------------------------------

void CSoundSheet::SetSliderFromPlays() {
    // Continuous play is negative and has no slider position, so -1 shows as 0 while 25 shows as
    // 25.
    m_settings.slider = m_settings.plays < 0 ? 0 : m_settings.plays;
}

void CSoundSheet::ActivateSettings() {
    m_settings.plays = m_working ? m_working->GetRepeatPlays() : 0;
    SetSliderFromPlays();
    m_settings.continuous = m_settings.plays < 0 ? 1 : 0;
    m_settings.path = m_working && m_working->GetPath() ? m_working->GetPath() : "";
}

void CSoundSheet::ChooseFile() {
    const char* picked = PickSoundFile(nullptr);
    if (!picked)
        return;
    const CString path = picked;
    CFile file;
    // Opened only to prove that the file can be read; on failure the old path stays.
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) {
        AfxMessageBox(kAudioFileFailedMessage, MB_OK | MB_ICONSTOP);
        return;
    }
    file.Close();
    m_settings.path = path;
    if (m_working)
        m_working->SetPath(path);
}

void CSoundSheet::SetContinuous(bool on) {
    m_settings.continuous = on ? 1 : 0;
    // Switching continuous off starts again at one play, not at the earlier count.
    m_settings.plays = on ? kContinuousPlays : 1;
    m_settings.slider = on ? 0 : 1;
    if (m_working)
        m_working->SetRepeatPlays(m_settings.plays);
}

void CSoundSheet::MoveSlider(int position) {
    // While continuous is on, the position is ignored and the slider goes back to 0.
    if (m_settings.continuous) {
        m_settings.plays = kContinuousPlays;
        m_settings.slider = 0;
    } else {
        m_settings.plays = position;
        m_settings.slider = position;
    }
    if (m_working)
        m_working->SetRepeatPlays(m_settings.plays);
}

void CSoundSheet::TypePlays(const char* text) {
    // An emptied field keeps the last count, whereas text without a leading number gives 0 through
    // strtol.
    if (!text || !*text)
        return;
    m_settings.plays = int32_t(std::strtol(text, nullptr, 10));
    if (m_working)
        m_working->SetRepeatPlays(m_settings.plays);
    SetSliderFromPlays();
}

void CSoundSheet::CheckSettings(CDataExchange& exchange) const {
    // The exchange gets a local copy, so m_settings stays untouched.
    int32_t plays = m_settings.plays;
    exchange.Int(kIdSoundPlays, plays);
    exchange.IntRange(kIdSoundPlays, plays, kPlaysLow, kPlaysHigh);
}
