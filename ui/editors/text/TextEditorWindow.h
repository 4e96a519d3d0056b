// The Text Editor: a frame run modally over the main window (a wxFrame so
// that it holds its menu bar), with the file and format bars, the width
// ruler, the rich-edit control and the status bar. It moves values between
// its controls and the edit session (app/editors/text/TextEditSession),
// which holds the rules; every key goes through one routing table.
#pragma once

#include "app/editors/richtext/RichEditEvents.h"
#include "app/editors/text/TextEditSession.h"

#include <wx/frame.h>

#include <memory>

class CColorPicker;
class CDlgStatusBar;
class CFontComboBox;
class COBJTextDialogRuler;
class CQELDoc;
class CQELObject;
class CQELScene;
class CQELText;
class CQELTextFileBar;
class CQELTextFormatBar;
class CRichEditCtrlEx;
class CRichEditPrintout;
class wxComboBox;
class wxFindDialogEvent;
class wxFindReplaceData;
class wxFindReplaceDialog;
class wxGUIEventLoop;
class wxMenuItem;

struct TextEditorRequest {
    CQELDoc* document = nullptr;
    CQELText* text = nullptr;
    CQELObject* object = nullptr;
    RECT rect{0, 0, 400, 400};
    CQELScene* newObjectPage = nullptr;
    bool noPositioning = false;
};

class COBJTextsDialog : public wxFrame, private CTextEditorHost, private CRichEditNotify {
public:
    COBJTextsDialog(wxWindow* mainWindow, const TextEditorRequest& request);
    ~COBJTextsDialog() override;

    // Shows the window with the rest of the program disabled until it
    // closes: 1 (OK) or 2 (Cancel).
    int RunModal();
    // Ends the modal run with the result.
    void EndModal(int result);
    // The result the window ended with (2 until it ends).
    int Result() const { return m_result; }
    bool Ended() const { return m_ended; }

    CTextEditSession& Session() { return *m_session; }
    CRichEditCtrlEx* Control() const { return m_control; }
    CFontComboBox* FontBox() const { return m_fontBox; }
    CDlgStatusBar* StatusBar() const { return m_status; }
    COBJTextDialogRuler* Ruler() const { return m_ruler; }
    // Runs a command as its menu item, button or key does.
    void DoCommand(int command);
    bool IsCommandEnabled(int command);
    // The printout File > Print hands to the printer: the control's text,
    // named after the object ("Untitled" without one).
    std::unique_ptr<CRichEditPrintout> MakePrintout();

private:
    // CTextEditorHost
    int Ask(const char* question) override;
    void Tell(const char* message) override;
    int AskYesNo(const char* question, bool questionIcon) override;
    void Inform(const char* message) override;
    void FillNameBox(const std::vector<CString>& names, const char* selected) override;
    CString NameBoxText() override;
    bool FindListedFace(const char* face, CString& listed, BYTE& charSet,
                        BYTE& pitchAndFamily) override;
    void KindLayoutChanged() override;
    void SetRulerPosition(int width) override;
    int RulerPosition() override;
    bool RulerWidthChanged() override;
    void ClearRulerWidthChanged() override;
    void AddObjectToList(CQELObject* object) override;
    void UpdateAllViews() override;
    void ShowTipFullJustify() override;
    bool RunLinkEditor(LinkEditorFields& fields) override;
    int AskOkCancel(const char* question) override;
    void OpenLink(const char* address) override;
    void PostCommand(int command) override;
    void ShowLinkMenu(POINT where) override;
    void ShowLinkStatus(const char* text) override;
    bool RunFiltersDialog(TextFilterChoices& choices) override;
    int RunReplaceDialog(ReplaceChoices& choices) override;
    void Beep() override;
    void RunSpellCheck(CTextSpellCheck& check) override;
    bool RunSpellingPreferences(SpellingPreferenceChoices& choices) override;
    void RunDictionaries(CSpellingEngine& engine) override;
    // A message box over the main window, the keys given back to the text
    // afterwards.
    int ShowBox(const char* text, UINT style);
    void PopUpLinkMenu(wxPoint where);

public:
    // The Find window while it is open.
    wxFindReplaceDialog* FindDialog() const { return m_findDialog; }

private:
    // CRichEditNotify
    void OnChange() override;
    void OnSelectionChange(const CHARRANGE& selection, WORD type) override;
    bool OnProtected(const CHARRANGE&) override { return true; }
    bool OnLink(const RichMouseEvent& event, const CHARRANGE& link) override;
    bool OnMouseFilter(const RichMouseEvent& event) override;
    bool OnKeyFilter(const RichKeyEvent& event) override;
    void OnRequestResize(const RECT&) override {}

    void ShowSpellingMenu(const wxPoint& where, const SpellingMenuChoice& choice);
    void SetUp();
    void BuildMenus();
    wxMenuItem* MenuItem(int command);
    void BuildBars();
    void PlaceWindow();
    void ApplyTextWidth(int width);
    void RefreshFormatState();
    void RefreshCommandStates();
    void ShowPrompt(int id);
    void ShowContextMenu(const wxPoint& where);
    void CloseBy(TextClosePath path);
    void OpenFind();
    void OnFindDialog(wxFindDialogEvent& event);
    void Print();

    void OnCharHook(wxKeyEvent& event);
    void OnMenu(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnIdle(wxIdleEvent& event);
    void OnMenuHighlight(wxMenuEvent& event);
    void OnMenuOpen(wxMenuEvent& event);
    void OnMenuClose(wxMenuEvent& event);
    void OnSize(wxSizeEvent& event);

    wxWindow* m_mainWindow;
    TextEditorRequest m_request;
    CRichEditCtrlEx* m_control = nullptr;
    std::unique_ptr<CTextEditSession> m_session;
    CQELTextFileBar* m_fileBar = nullptr;
    CQELTextFormatBar* m_formatBar = nullptr;
    CFontComboBox* m_fontBox = nullptr;
    CColorPicker* m_picker = nullptr;
    wxComboBox* m_nameBox = nullptr;
    wxComboBox* m_sizeBox = nullptr;
    COBJTextDialogRuler* m_ruler = nullptr;
    CDlgStatusBar* m_status = nullptr;
    wxGUIEventLoop* m_loop = nullptr;
    int m_result = 2;
    bool m_ended = false;
    bool m_filling = false;
    bool m_setUp = false;
    int m_shownPrompt = -1;
    int m_pendingPrompt = -1;
    bool m_menuOpen = false;
    CHARRANGE m_lastSelection{-1, -1};
    WORD m_lastSelectionType = 0;
    // Where the right button went down off link text, until it comes up.
    wxPoint m_rightPress = wxDefaultPosition;
    // Where the link menu goes once the right button is released.
    wxPoint m_linkMenuAt = wxDefaultPosition;
    wxFindReplaceDialog* m_findDialog = nullptr;
    std::unique_ptr<wxFindReplaceData> m_findData;
};
