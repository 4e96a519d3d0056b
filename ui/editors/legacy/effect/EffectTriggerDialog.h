// The Mouse Trigger Effect dialog: four lists that read as a sentence
// (when [event] [trigger object] [action] [display object]), the two
// options, Remove Effect, Apply and a preview of each object, over the
// windowless effect. OK stores what Apply would.
#pragma once

#include "app/editors/legacy/effect/EffectTrigger.h"

#include <wx/dialog.h>

#include <vector>

class CLegacyPreviewPanel;
class CQELDoc;
class CQELObject;
class wxCheckBox;
class wxChoice;

class COBJEffectTriggerDialog : public wxDialog {
public:
    static constexpr int kIdEvent = 1818;
    static constexpr int kIdTrigger = 2381;
    static constexpr int kIdAction = 1819;
    static constexpr int kIdDisplay = 1816;
    static constexpr int kIdOnlyVisible = 1975;
    static constexpr int kIdOneTime = 1974;
    static constexpr int kIdRemove = 3;
    static constexpr int kIdApply = 2528;
    static constexpr int kIdTriggerPreview = 2380;
    static constexpr int kIdDisplayPreview = 1817;

    explicit COBJEffectTriggerDialog(wxWindow* parent);
    // The owner's part: the document and a preselected trigger object.
    void SetDocument(CQELDoc* document) { m_core.SetDocument(document); }
    void SetTrigger(CQELObject* object) { m_core.SetTrigger(object); }
    CEffectTrigger& Core() { return m_core; }
    int RunModal();

private:
    void Initialise();
    // The lists, boxes and buttons from the core.
    void ShowEffect();
    void SelectObject(wxChoice* list, const CQELObject* object);
    CQELObject* ChosenObject(const wxChoice* list) const;
    void OnOk(wxCommandEvent& event);

    CEffectTrigger m_core;
    std::vector<CEffectTrigger::ObjectEntry> m_entries;
    wxChoice* m_event;
    wxChoice* m_trigger;
    wxChoice* m_action;
    wxChoice* m_display;
    wxCheckBox* m_onlyVisible;
    wxCheckBox* m_oneTime;
    wxWindow* m_remove;
    wxWindow* m_apply;
    CLegacyPreviewPanel* m_triggerPreview;
    CLegacyPreviewPanel* m_displayPreview;
    int m_droppedWidth = 0;
};
