// The sound editor sheet's window: its Selection page (the sound list with
// the name field, Create, Delete and the objects that use the sound) and
// its Settings page (the sound file, the play count and Continuous Play),
// over the windowless sheet.
#pragma once

#include "app/editors/legacy/sound/SoundSheet.h"
#include "ui/editors/legacy/sheet/LegacySheet.h"

#include <memory>

class COBJSoundSheet;
class wxComboBox;
class wxListBox;
class wxSlider;

class COBJSoundOptDialog : public CLegacyPage {
public:
    COBJSoundOptDialog(COBJSoundSheet& sheet, wxWindow* book);
    void FillLists();

private:
    COBJSoundSheet& m_soundSheet;
    wxComboBox* m_list = nullptr;
    wxListBox* m_objects = nullptr;
};

class COBJSoundSetDialog : public CLegacyPage {
public:
    COBJSoundSetDialog(COBJSoundSheet& sheet, wxWindow* book);
    bool OnSetActive() override;
    void Exchange(CDataExchange& exchange) override;

private:
    COBJSoundSheet& m_soundSheet;
    wxSlider* m_slider = nullptr;
};

class COBJSoundSheet : public CLegacySheet, public CSoundSheetWindow {
public:
    COBJSoundSheet(wxWindow* parent, CQELDoc* document, int startPage, CQELObject* object);
    ~COBJSoundSheet() override;

    bool Initialize();
    CSoundSheet& Core() { return *m_core; }
    COBJSoundOptDialog* SelectionPage() const;
    // The modal run; after OK the working copy goes into the current sound.
    int RunModal();
    // Ends the sheet as Cancel without the tab written (Delete and Exit).
    void EndWithCancel() { EndSheet(wxID_CANCEL); }

    void SetSheetTitle(const char* title) override;
    void RefillSelectionPage() override;

private:
    CQELDoc* m_document;
    std::unique_ptr<CSoundSheet> m_core;
};
