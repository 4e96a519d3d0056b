// The "Title Editor": a title's text in a rich-edit field over the page's
// (or table cell's) colour, with its font box, size box, Pixel/Point box,
// style boxes, colour button and eyedropper sample, Anti-Alias and the
// three alignment buttons; every change works on the whole text. The rules
// are the session's (app/editors/title/TitleSession).
//
// Keys go through the dialog's own table only: Esc is Cancel, Alt+Enter OK,
// Tab and Shift+Tab move between the controls; Enter starts a new line.
#pragma once

#include "app/editors/title/TitleSession.h"

#include <wx/dialog.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <optional>

class CFontComboBox;
class CQELObject;
class CQELText;
class CRichEditCtrlEx;
class wxBitmapToggleButton;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxKeyEvent;

class COBJObjectTitleDialog : public wxDialog, public CTitleEditorHost {
public:
    static constexpr int kIdFont = 2162;
    static constexpr int kIdSize = 2171;
    static constexpr int kIdFormat = 2173;
    static constexpr int kIdBold = 1974;
    static constexpr int kIdItalic = 1975;
    static constexpr int kIdUnderline = 1976;
    static constexpr int kIdColor = 2142;
    static constexpr int kIdSample = 2573;
    static constexpr int kIdAntiAlias = 2397;
    static constexpr int kIdLeft = 2400;
    static constexpr int kIdCenter = 2401;
    static constexpr int kIdRight = 2402;
    static constexpr int kIdEdit = 2403;
    static constexpr int kPickTimerId = 111;
    static constexpr int kPickPeriod = 10;

    // `colourOverride`: the shading's first colour, CLR_INVALID for none.
    COBJObjectTitleDialog(wxWindow* parent, CQELText* text, CQELObject* object,
                          COLORREF colourOverride);
    ~COBJObjectTitleDialog() override;

    CTitleSession& Session() { return *m_session; }
    CRichEditCtrlEx* Edit() const { return m_edit; }
    CFontComboBox* FontBox() const { return m_fontBox; }
    wxComboBox* SizeBox() const { return m_size; }
    wxWindow* Sample() const { return m_sample; }
    // Where the pick reads the screen; tests put their own reader here.
    void SetScreenReader(std::function<std::optional<COLORREF>()> reader) {
        m_reader = std::move(reader);
    }
    // One tick of the pick's timer.
    void PickTick();
    // The sample's click and the button's release.
    void StartPick();
    void EndPick(bool keep);

private:
    bool SelectFontBoxFace(const char* face, BYTE charSet, CHARFORMAT2& record) override;
    void ShowControls();
    void OnOk();
    void OnCancel();
    void OnCharHook(wxKeyEvent& event);
    void OnSizeFocusLost();
    void OnFontTyped();
    void PaintSample();

    std::unique_ptr<CTitleSession> m_session;
    CFontComboBox* m_fontBox = nullptr;
    wxComboBox* m_size = nullptr;
    wxChoice* m_format = nullptr;
    wxCheckBox* m_bold = nullptr;
    wxCheckBox* m_italic = nullptr;
    wxCheckBox* m_underline = nullptr;
    wxCheckBox* m_antiAlias = nullptr;
    wxBitmapToggleButton* m_align[3] = {};
    wxWindow* m_sample = nullptr;
    CRichEditCtrlEx* m_edit = nullptr;
    wxTimer m_pickTimer;
    std::function<std::optional<COLORREF>()> m_reader;
    bool m_showing = false;
};
