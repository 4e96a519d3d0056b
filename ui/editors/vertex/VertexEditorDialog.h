// The "Vertex Editor" window beside the editing view: the controls of the
// vertex editor (document/VertexEditor.h), which holds every value and rule.
// The window moves values between its controls and the editor, keeps its
// position in the settings value "ShapeDialog", and ends by Close, its
// close box or Esc, which acts as the close box.
#pragma once

#include "document/VertexEditor.h"

#include <wx/dialog.h>

#include <functional>
#include <memory>

class CQELDoc;
class wxButton;
class wxCheckBox;
class wxRadioButton;
class wxSlider;
class wxStaticText;
class wxTextCtrl;

class COBJVertexEditorDialog : public wxDialog, public CVertexEditorWindow {
public:
    static constexpr int kIdInsert = 2055;
    static constexpr int kIdDelete = 2056;
    static constexpr int kIdOpenEnd = 1974;
    static constexpr int kIdX = 2228;
    static constexpr int kIdY = 2229;
    static constexpr int kIdPoint = 2230;
    static constexpr int kIdFirstSlider = 2060;
    static constexpr int kIdCopiesSlider = 2061;
    static constexpr int kIdCopies = 2062;
    static constexpr int kIdFirstValue = 2063;
    static constexpr int kIdSecondSlider = 2064;
    static constexpr int kIdMove = 2065;
    static constexpr int kIdScale = 2066;
    static constexpr int kIdRotate = 2067;
    static constexpr int kIdApply = 2068;
    static constexpr int kIdRestore = 2069;
    static constexpr int kIdFirstLabel = 2070;
    static constexpr int kIdSecondLabel = 2071;
    static constexpr int kIdSecondValue = 2072;
    static constexpr int kIdCancel = 2088;
    static constexpr int kIdClose = 2134;
    static constexpr int kIdLinear = 2457;
    static constexpr const char* kPlacementValue = "ShapeDialog";
    static constexpr const char* kDefaultPlacement = "0,1,-1,-1,-1,-1,771,163,863,530";

    // Opens on the document's current object; `closed` runs once the editor
    // has gone (the window itself goes a moment later).
    COBJVertexEditorDialog(wxWindow* parent, CQELDoc& document, std::function<void()> closed);
    ~COBJVertexEditorDialog() override;

    CVertexEditor* Editor() const { return m_editor.get(); }
    // The editor ends (its question when changes are left), the position is
    // kept and the window goes.
    void Shut();

private:
    void RefreshControls(const CVertexEditor& editor) override;
    void BuildControls();
    void BindControls();
    void RestorePosition();
    void SavePosition();
    void OnCloseBox(wxCloseEvent& event);
    void OnCharHook(wxKeyEvent& event);
    // Runs an editor step unless the controls are being written.
    void Edit(const std::function<void(CVertexEditor&)>& step);

    std::unique_ptr<CVertexEditor> m_editor;
    std::function<void()> m_closed;
    bool m_writing = false;
    bool m_shut = false;
    wxTextCtrl* m_point = nullptr;
    wxTextCtrl* m_x = nullptr;
    wxTextCtrl* m_y = nullptr;
    wxCheckBox* m_openEnd = nullptr;
    wxRadioButton* m_modes[3] = {};
    wxStaticText* m_firstLabel = nullptr;
    wxStaticText* m_secondLabel = nullptr;
    wxSlider* m_firstSlider = nullptr;
    wxSlider* m_secondSlider = nullptr;
    wxSlider* m_copiesSlider = nullptr;
    wxTextCtrl* m_firstValue = nullptr;
    wxTextCtrl* m_secondValue = nullptr;
    wxTextCtrl* m_copies = nullptr;
    wxCheckBox* m_linear = nullptr;
    wxButton* m_apply = nullptr;
    wxButton* m_restore = nullptr;
};
