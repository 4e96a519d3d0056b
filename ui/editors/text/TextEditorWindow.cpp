/*
 * Runs the text editor as a frame with a modal event loop of its own, passing events and state
 * between the rich edit control, the bars and menus, and a CTextEditSession that does the editing
 * work. Menus, tools and keys meet in DoCommand, which tests whether a command is enabled, runs it
 * on the session or the engine and usually refreshes the format state. The session calls back
 * through the host methods for dialogs, messages and control contents. m_setUp, m_filling and the
 * session's busy flag keep the window's own changes from being handled as the user's.
 */
#include "ui/editors/text/TextEditorWindow.h"

#include "app/editors/spelling/SpellingEngine.h"
#include "app/editors/spelling/SpellingSetup.h"
#include "app/editors/text/TextEditorCommands.h"
#include "app/editors/text/TextFiles.h"
#include "app/editors/text/TextSpellCheck.h"
#include "app/frame/LinkTargets.h"
#include "document/QELDoc.h"
#include "model/content/text/Text.h"
#include "model/object/QELObject.h"
#include "platform/system/Profile.h"
#include "platform/ui/UserInterface.h"
#include "ui/Pictures.h"
#include "ui/WxText.h"
#include "ui/dialogs/ColorDialog.h"
#include "ui/dialogs/ColorPicker.h"
#include "ui/editors/richtext/EditorBars.h"
#include "ui/editors/richtext/FontComboBox.h"
#include "ui/editors/richtext/RichEditCtrl.h"
#include "ui/editors/richtext/RichEditPrintout.h"
#include "ui/editors/spelling/SpellingDialogs.h"
#include "ui/editors/text/DateDialog.h"
#include "ui/editors/text/LinkEditorDialog.h"
#include "ui/editors/text/ReplaceTextDialog.h"
#include "ui/editors/text/TextFiltersDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/ViewPrint.h"
#include "ui/frame/WindowPlacement.h"
#include "ui/frame/XuToolBar.h"

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/control.h>
#include <wx/evtloop.h>
#include <wx/fdrepdlg.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <cstring>

using namespace textcmd;

namespace {

constexpr int kFontBoxWidth = 170;
constexpr int kBoxHeight = 21;
constexpr int kPickerWidth = 24;

// The colour picker as a control of the format bar (the bar places
// controls only).
class CPickerPlace : public wxControl {
public:
    explicit CPickerPlace(wxWindow* parent)
        : wxControl(parent, wxID_ANY, wxDefaultPosition, wxSize(kPickerWidth, 22), wxBORDER_NONE) {
        SetMinSize(wxSize(kPickerWidth, 22));
        picker = new CColorPicker(this, kColorPicker, wxPoint(1, 0), wxSize(22, 22));
    }
    // A child window of this control, which therefore deletes it; BuildBars keeps a second pointer
    // to it in m_picker.
    CColorPicker* picker;
};

// Turns a wxWidgets key code into the editor's own key number. Both Enter keys give the same
// number, and a key without a number gives 0, which OnCharHook passes on untouched.
int EditorKeyOf(const wxKeyEvent& event) {
    const int code = event.GetKeyCode();
    switch (code) {
    case WXK_TAB:
        return kEditorKeyTab;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        return kEditorKeyReturn;
    case WXK_ESCAPE:
        return kEditorKeyEscape;
    case WXK_F3:
        return kEditorKeyF3;
    default:
        break;
    }
    // Small letters are folded to capitals so that the key lookup sees one form: 'b' is 98, and 98
    // - 97 + 65 gives 66, 'B'.
    if (code >= 'a' && code <= 'z')
        return code - 'a' + 'A';
    if (code >= 'A' && code <= 'Z')
        return code;
    return 0;
}

// hasText tells an empty text on the clipboard from no text at all. It stays false when the
// clipboard cannot be opened, offers no text or fails to deliver it, and the returned string is
// then empty.
std::string ClipboardText(bool& hasText) {
    hasText = false;
    std::string text;
    if (wxTheClipboard->Open()) {
        if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) ||
            wxTheClipboard->IsSupported(wxDF_TEXT)) {
            wxTextDataObject data;
            if (wxTheClipboard->GetData(data)) {
                hasText = true;
                text = FromWx(data.GetText()).GetString();
            }
        }
        // Closed only after a successful Open, and on each path that follows one, because an open
        // clipboard is held back from other programs.
        wxTheClipboard->Close();
    }
    return text;
}

} // namespace

COBJTextsDialog::COBJTextsDialog(wxWindow* mainWindow, const TextEditorRequest& request)
    : wxFrame(mainWindow, wxID_ANY, "Text Editor", wxDefaultPosition,
              wxSize(kTextEditorWidth, kTextEditorHeight),
              wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT),
      m_mainWindow(mainWindow), m_request(request) {
    SetUp();
}

// Cuts the links that lead back into this object. The indicator callback captures this and reads
// the control, so it is stopped here.
COBJTextsDialog::~COBJTextsDialog() {
    if (m_findDialog)
        m_findDialog->Destroy();
    if (m_status)
        m_status->StopIndicators();
    // The control is a child window, deleted by the base class after this body has run and the
    // members are gone. A notification sent then would reach a half-destroyed object.
    if (m_control)
        m_control->SetNotify(nullptr);
}

// The order of the steps matters. The session works on the control's engine, so the control comes
// first; BuildBars uses both of them; and KindLayoutChanged uses the two bars without a null test,
// so the session may call it only once they exist.
void COBJTextsDialog::SetUp() {
    SetIcons(ApplicationIcons());
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    m_control = new CRichEditCtrlEx(this, 1161);
    CTextEditorHost& host = *this;
    m_session = std::make_unique<CTextEditSession>(m_control->Engine(), host);
    m_session->SetDocument(m_request.document);
    m_session->SetText(m_request.text);
    m_session->SetObject(m_request.object);
    m_session->SetObjectRect(m_request.rect);
    m_session->SetNewObjectPage(m_request.newObjectPage);
    m_session->SetNoPositioning(m_request.noPositioning);
    CRichEditNotify* notify = this;
    m_control->SetNotify(notify);
    m_session->PrepareControl();
    // While the session is busy, OnChange, OnSelectionChange and RefreshFormatState return at
    // once, so loading the text is not handled as typing. The flag is cleared again just before
    // the first RefreshFormatState, which would otherwise do nothing.
    m_session->SetBusy(true);
    m_session->ReadSettings();
    BuildMenus();
    BuildBars();
    m_ruler = new COBJTextDialogRuler(this, 400);
    m_ruler->onSetTextWidth = [this](int width) { ApplyTextWidth(width); };
    m_status = new CDlgStatusBar(this);
    m_status->onCommand = [this](int command) { DoCommand(command); };
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_fileBar, 0, wxEXPAND);
    column->Add(m_formatBar, 0, wxEXPAND);
    column->Add(m_ruler, 0, wxEXPAND);
    column->Add(m_control, 1, wxEXPAND);
    column->Add(m_status, 0, wxEXPAND);
    SetSizer(column);
    m_session->LoadText(false);
    // ApplyTextWidth reads the control's client height, so the window gets its size and layout
    // before the width is applied. The width is that of the object's rectangle: left 100 and right
    // 500 give 400.
    PlaceWindow();
    Layout();
    ApplyTextWidth(m_request.rect.right - m_request.rect.left);
    m_session->SetBusy(false);
    RefreshFormatState();
    m_session->RefreshAll();
    // The caret goes to the start, and what the loading left in the undo buffer and the modified
    // flag is cleared, so Undo cannot take the loaded text away and the text counts as unchanged.
    m_control->Engine().SetSel(0, 0);
    m_control->Engine().EmptyUndoBuffer();
    m_control->Engine().SetModify(false);
    m_status->SetPaneText(0, kIdlePromptText);
    m_status->StartIndicators([this] { return ReadIndicators(m_control->Engine()); });
    // From here on events count as the user's. Until now OnChange, OnSelectionChange, OnLink,
    // OnSize, OnIdle and the handlers of the name and size boxes have returned early.
    m_setUp = true;

    Bind(wxEVT_CHAR_HOOK, &COBJTextsDialog::OnCharHook, this);
    Bind(wxEVT_MENU, &COBJTextsDialog::OnMenu, this);
    Bind(wxEVT_CLOSE_WINDOW, &COBJTextsDialog::OnClose, this);
    Bind(wxEVT_IDLE, &COBJTextsDialog::OnIdle, this);
    Bind(wxEVT_MENU_HIGHLIGHT, &COBJTextsDialog::OnMenuHighlight, this);
    Bind(wxEVT_MENU_OPEN, &COBJTextsDialog::OnMenuOpen, this);
    Bind(wxEVT_MENU_CLOSE, &COBJTextsDialog::OnMenuClose, this);
    Bind(wxEVT_SIZE, &COBJTextsDialog::OnSize, this);
    // Skip lets the control handle the release itself, and CallAfter puts the refresh behind it,
    // so the state is read from the finished selection.
    m_control->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        event.Skip();
        CallAfter([this] { RefreshFormatState(); });
    });
}

// Gives null when there is no menu bar yet or the command has no item in it, so callers test the
// result. Menu ids come from ToolIdOf; OnMenu turns them back with CommandOfTool.
wxMenuItem* COBJTextsDialog::MenuItem(int command) {
    wxMenuBar* bar = GetMenuBar();
    return bar ? bar->FindItem(CXuToolBar::ToolIdOf(command)) : nullptr;
}

// Builds the menu bar from the command table. A menu is made when its first row turns up, and the
// EditorMenu value is the index into the array, so the values must stay below 8.
void COBJTextsDialog::BuildMenus() {
    auto* bar = new wxMenuBar();
    wxMenu* menus[8] = {};
    for (const EditorCommandRow& row : TextEditorMenuItems()) {
        const int index = int(row.menu);
        if (!menus[index])
            menus[index] = new wxMenu();
        wxString label = ToWx(row.label);
        // wxWidgets takes the part of a label after a tab as the item's shortcut, so the shortcut
        // text must be in a form it can read.
        if (row.shortcut)
            label += "\t" + ToWx(row.shortcut);
        menus[index]->Append(CXuToolBar::ToolIdOf(row.id), label, wxEmptyString,
                             (row.flags & kEditorCheck) ? wxITEM_CHECK : wxITEM_NORMAL);
        if (row.flags & kEditorSeparatorAfter)
            menus[index]->AppendSeparator();
    }
    // Justify sits inside Format, after Strike Through.
    wxMenu* format = menus[int(EditorMenu::Format)];
    // Insert places the new item before the given position, so the position is one past Strike
    // Through: with that item at index 5, Justify goes in at 6. Separators count as items here.
    const size_t justifyAt =
        size_t(format->GetMenuItems().IndexOf(format->FindItem(kStrikeThrough))) + 1;
    format->Insert(justifyAt, wxID_ANY, ToWx(EditorMenuTitle(EditorMenu::Justify)),
                   menus[int(EditorMenu::Justify)]);
    // Justify is missing from this list because it already hangs in Format as a submenu, and a
    // menu can have only one owner. A menu without rows was never made and is passed over.
    for (EditorMenu menu :
         {EditorMenu::File, EditorMenu::Edit, EditorMenu::Insert, EditorMenu::Format,
          EditorMenu::Tools, EditorMenu::Options, EditorMenu::Help})
        if (menus[int(menu)])
            bar->Append(menus[int(menu)], ToWx(EditorMenuTitle(menu)));
    SetMenuBar(bar);
}

// Creates the two bars and wires their controls to the session. m_nameBox and m_sizeBox are null
// when a bar gives no combo box under that number, so each later use tests them first.
void COBJTextsDialog::BuildBars() {
    m_fileBar = new CQELTextFileBar(this);
    m_fileBar->SetupButtons(kTextFileBarBitmap, 0, 15, TextFileBarButtons(),
                            CToolbarWnd(nullptr, 0, "Text:", 0, false, false));
    m_nameBox = wxDynamicCast(m_fileBar->ControlOf(kNameBox), wxComboBox);
    if (m_nameBox) {
        m_nameBox->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
            if (m_filling || !m_setUp)
                return;
            // The name is copied now but passed on only after the event has ended, so that a call
            // to FillNameBox by the session would not clear the box inside the box's own event.
            const CString chosen = FromWx(m_nameBox->GetStringSelection());
            CallAfter([this, chosen] { m_session->ChooseName(chosen); });
        });
        m_nameBox->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
            if (!m_filling && m_setUp)
                m_session->TypeName(FromWx(m_nameBox->GetValue()));
        });
    }
    m_formatBar = new CQELTextFormatBar(this);
    m_fontBox = new CFontComboBox();
    const wxRect place(0, 0, kFontBoxWidth, kBoxHeight);
    m_fontBox->Create(m_formatBar, kFontBox, &place, false, false, true);
    m_fontBox->SetMinSize(wxSize(kFontBoxWidth, -1));
    m_fontBox->SetOwnerEdit(m_control);
    // The list can change the web-safe setting from inside itself. The new value is copied into
    // the session, from which RefreshCommandStates sets the menu's check mark.
    m_fontBox->onSwitchUsed = [this] {
        m_session->WebSafeOnly() = m_fontBox->WebSafeOnly();
        if (m_request.document)
            m_request.document->ShowTipWebSafeFonts();
    };
    m_fontBox->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        CHARFORMAT2 face;
        // Some entries are switches rather than fonts and carry kFontEntrySwitch. They, and an
        // empty selection with a negative index, must not be applied to the text as a face.
        const int selected = m_fontBox->SelectedIndex();
        if (selected >= 0 &&
            !(m_fontBox->Items()[size_t(selected)].entry.flags & kFontEntrySwitch) &&
            m_fontBox->GetSelectedFace(face))
            m_session->ApplyFace(face);
    });
    m_formatBar->AdoptControl(kFontBox, m_fontBox);
    auto* pickerPlace = new CPickerPlace(m_formatBar);
    m_picker = pickerPlace->picker;
    // The picker keeps its colour in the session's defaults. kPickedColor reads the same field
    // when it applies the colour to the text, so both must go on using it.
    m_picker->SetGetter([this] { return m_session->Defaults().richColor; });
    m_picker->SetSetter([this](COLORREF colour) { m_session->Defaults().richColor = colour; });
    m_formatBar->AdoptControl(kColorPicker, pickerPlace);
    m_formatBar->SetupButtons(kTextFormatBarBitmap, 0, 16, TextFormatBarButtons(),
                              CToolbarWnd(nullptr, 0, "Format:", 0, false, false));
    m_sizeBox = wxDynamicCast(m_formatBar->ControlOf(kSizeBox), wxComboBox);
    if (m_sizeBox) {
        // Shared by two events: picking a size from the list applies it at once, and a typed size
        // is applied when the box loses the focus. The lambda is captured by value because this
        // local one ends with the method.
        auto apply = [this] {
            if (!m_filling && m_setUp)
                m_session->ApplySizeText(std::string(FromWx(m_sizeBox->GetValue()).GetString()));
        };
        m_sizeBox->Bind(wxEVT_COMBOBOX, [apply](wxCommandEvent&) { apply(); });
        m_sizeBox->Bind(wxEVT_KILL_FOCUS, [apply](wxFocusEvent& event) {
            event.Skip();
            apply();
        });
        // Once the list closes, the focus goes back to the text, so typing goes on there and not
        // in the size box.
        m_sizeBox->Bind(wxEVT_COMBOBOX_CLOSEUP, [this](wxCommandEvent& event) {
            event.Skip();
            m_control->SetFocus();
        });
    }
}

// Uses the stored placement unless Ctrl is held while the editor opens or none can be loaded.
// Otherwise the place is worked out from the main window's rectangle, which is all zeros when
// there is no main window.
void COBJTextsDialog::PlaceWindow() {
    WINDOWPLACEMENT placement;
    const bool ctrl = wxGetKeyState(WXK_CONTROL);
    if (!ctrl && LoadWindowPlacement(kTextDialogKey, placement)) {
        const RECT& r = placement.rcNormalPosition;
        SetSize(r.left, r.top, r.right - r.left, r.bottom - r.top);
        return;
    }
    RECT main{0, 0, 0, 0};
    if (m_mainWindow) {
        const wxRect rect = m_mainWindow->GetScreenRect();
        // wxRect's right edge is the last pixel inside, while RECT's lies one past it, hence the +
        // 1: x 100 and width 800 give GetRight 899 and a RECT right of 900, so that right - left
        // is 800 again.
        main = RECT{rect.x, rect.y, rect.GetRight() + 1, rect.GetBottom() + 1};
    }
    const RECT r = DefaultTextEditorRect(main);
    SetSize(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void COBJTextsDialog::ApplyTextWidth(int width) {
    m_session->SetTextWidth(width, m_control->GetClientSize().y);
}

// Shows the frame and does not return until EndModal has stopped the loop. The return value is
// m_result, not the loop's exit code.
int COBJTextsDialog::RunModal() {
    Show();
    Raise();
    m_control->SetFocus();
    {
        // Disables the other top-level windows that exist now; the Find window is made later and
        // so stays usable. The disabler ends with this block, before Hide, so the main window is
        // enabled again and can become active when the editor disappears.
        wxWindowDisabler disabler(this);
        wxGUIEventLoop loop;
        // A set m_loop tells OnClose and EndModal that the editor runs modally. It points at a
        // local object, so it is cleared as soon as the loop has ended.
        m_loop = &loop;
        loop.Run();
        m_loop = nullptr;
    }
    // The place goes into the settings as the window closes.
    WINDOWPLACEMENT placement;
    const wxRect rect = GetScreenRect();
    placement.showCmd = SW_SHOWNORMAL;
    placement.rcNormalPosition = RECT{rect.x, rect.y, rect.GetRight() + 1, rect.GetBottom() + 1};
    SaveWindowPlacement(kTextDialogKey, placement);
    m_status->StopIndicators();
    Hide();
    return m_result;
}

// The result is stored before the loop is told to stop, because RunModal reads it afterwards.
// Without a running loop the call only records the result.
void COBJTextsDialog::EndModal(int result) {
    m_result = result;
    m_ended = true;
    if (m_loop && m_loop->IsRunning())
        m_loop->Exit(result);
}

// ---- Host ---------------------------------------------------------------------------------

int COBJTextsDialog::Ask(const char* question) {
    return ShowBox(question, MB_YESNOCANCEL | MB_ICONQUESTION);
}

void COBJTextsDialog::Tell(const char* message) {
    ShowBox(message, MB_OK | MB_ICONSTOP);
}

int COBJTextsDialog::AskYesNo(const char* question, bool questionIcon) {
    return ShowBox(question, MB_YESNO | (questionIcon ? MB_ICONQUESTION : 0));
}

void COBJTextsDialog::Inform(const char* message) {
    ShowBox(message, MB_OK);
}

// The message boxes of the host methods pass through here. The return value is the number of the
// button pressed, for the caller to compare with the ID constants of its style.
int COBJTextsDialog::ShowBox(const char* text, UINT style) {
    const int answer = AfxMessageBox(text, style);
    // The box belongs to the main window, which the desktop activates as
    // it closes: the keys go back to the text while the editor is up.
    if (IsShown()) {
        Raise();
        m_control->SetFocus();
    }
    return answer;
}

// The dialog works on the caller's fields by reference, and the result tells whether it was closed
// with OK. The focus returns to the text either way.
bool COBJTextsDialog::RunLinkEditor(LinkEditorFields& fields) {
    COBJTextAnchorDialog dialog(this, fields, m_request.document);
    const bool ok = dialog.ShowModal() == wxID_OK;
    m_control->SetFocus();
    return ok;
}

int COBJTextsDialog::AskOkCancel(const char* question) {
    return ShowBox(question, MB_OKCANCEL | MB_ICONEXCLAMATION);
}

void COBJTextsDialog::OpenLink(const char* address) {
    OpenLinkTarget(this, address, kLinkNone);
}

// Runs the command after the current event has been handled. It still goes through DoCommand, so a
// command that has become disabled by then does nothing.
void COBJTextsDialog::PostCommand(int command) {
    CallAfter([this, command] { DoCommand(command); });
}

void COBJTextsDialog::ShowLinkMenu(POINT where) {
    // Asked for on the press; it comes with the release, like the text's
    // own menu.
    m_linkMenuAt = wxPoint(where.x, where.y);
}

// PopupMenu blocks until the menu closes, so it is put off until the mouse release has been
// handled. The chosen item's event starts at the control and moves up to the frame, where OnMenu
// turns it into a command.
void COBJTextsDialog::PopUpLinkMenu(wxPoint where) {
    CallAfter([this, where] {
        wxMenu menu;
        menu.Append(kEditLink, "&Edit Link");
        menu.Append(kRemoveLink, "&Remove Link");
        menu.Append(kTestUrl, "&Test Url");
        menu.AppendSeparator();
        menu.Append(kCut, "Cu&t");
        menu.Append(kCopy, "&Copy");
        menu.Append(kPaste, "&Paste");
        menu.Append(kPastePlainText, "Paste Plain &Text");
        menu.Append(kDelete, "&Delete");
        const bool canPaste = m_control->Engine().CanPaste();
        menu.Enable(kPaste, canPaste);
        menu.Enable(kPastePlainText, canPaste);
        m_control->PopupMenu(&menu, where);
    });
}

void COBJTextsDialog::ShowLinkStatus(const char* text) {
    m_status->SetPaneText(0, text);
}

bool COBJTextsDialog::RunFiltersDialog(TextFilterChoices& choices) {
    CObjTextFiltersDialog dialog(this, choices);
    return dialog.ShowModal() == wxID_OK;
}

// Lets only the three action numbers through. Any other way of closing, such as Cancel with
// wxID_CANCEL, becomes IDCANCEL, so the session does not have to know the toolkit's ids.
int COBJTextsDialog::RunReplaceDialog(ReplaceChoices& choices) {
    COBJReplaceTextDialog dialog(this, choices);
    const int result = dialog.ShowModal();
    return result == kReplaceFindNext || result == kReplaceOne || result == kReplaceAll ? result
                                                                                        : IDCANCEL;
}

void COBJTextsDialog::Beep() {
    wxBell();
}

void COBJTextsDialog::RunSpellCheck(CTextSpellCheck& check) {
    // The line of the word the run stopped on, on the screen.
    CSpellCheckDialog dialog(this, check, [this, &check] {
        // A negative start means that there is no current word, and the empty rectangle tells the
        // dialog so.
        if (check.WordStart() < 0)
            return wxRect();
        const POINT at = m_control->Engine().PosFromChar(check.WordStart());
        const wxPoint screen = m_control->ClientToScreen(wxPoint(at.x, at.y));
        // The rectangle spans the control's width. Its height is one and a half characters but at
        // least 24 scaled pixels: a character height of 20 gives 30, while 14 would give 21 and is
        // raised to 24 at normal scaling.
        return wxRect(screen, wxSize(m_control->GetClientSize().GetWidth(),
                                     std::max(m_control->GetCharHeight() * 3 / 2, FromDIP(24))));
    });
    dialog.ShowModal();
    m_control->SetFocus();
}

bool COBJTextsDialog::RunSpellingPreferences(SpellingPreferenceChoices& choices) {
    CSpellingPreferencesDialog dialog(this, choices);
    const bool ok = dialog.ShowModal() == wxID_OK;
    m_control->SetFocus();
    return ok;
}

void COBJTextsDialog::RunDictionaries(CSpellingEngine& engine) {
    CDictionariesDialog dialog(this, engine);
    dialog.ShowModal();
    m_control->SetFocus();
}

// Links are handled in rich text only. For other kinds, and before set-up has finished, the event
// is reported as not handled.
bool COBJTextsDialog::OnLink(const RichMouseEvent& event, const CHARRANGE& link) {
    if (!m_setUp || m_session->Kind() != CQELText::kKindRichText)
        return false;
    return m_session->OnLinkNotify(event, link);
}

// Keeps one Find window at a time. A second call raises the open one, whose text stays as it is;
// BeginFind has run by then in both cases.
void COBJTextsDialog::OpenFind() {
    const std::string text = m_session->BeginFind();
    if (m_findDialog) {
        m_findDialog->Raise();
        m_findDialog->SetFocus();
        return;
    }
    const DWORD options = m_session->FindState().options;
    // The session stores Windows search flags and the dialog wants the wxWidgets ones, so they are
    // translated one by one. The dialog keeps a pointer to this data, which is why it is a member
    // and not a local.
    m_findData = std::make_unique<wxFindReplaceData>((options & FR_DOWN ? wxFR_DOWN : 0) |
                                                     (options & FR_WHOLEWORD ? wxFR_WHOLEWORD : 0) |
                                                     (options & FR_MATCHCASE ? wxFR_MATCHCASE : 0));
    m_findData->SetFindString(ToWx(text.c_str()));
    m_findDialog = new wxFindReplaceDialog(this, m_findData.get(), "Find");
    if (!m_findDialog) {
        wxBell();
        return;
    }
    // Enter finds, as the Find button does (the toolkit's dialog would
    // leave it to a default button that a window of its kind does not get).
    m_findDialog->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& key) {
        auto* find = wxDynamicCast(m_findDialog->FindWindow(wxID_FIND), wxButton);
        if ((key.GetKeyCode() != WXK_RETURN && key.GetKeyCode() != WXK_NUMPAD_ENTER) || !find ||
            !find->IsEnabled()) {
            key.Skip();
            return;
        }
        // The click is sent through the button's own handlers, so the search starts with the text
        // and options shown in the dialog, just as after a real click.
        wxCommandEvent click(wxEVT_BUTTON, wxID_FIND);
        click.SetEventObject(find);
        find->GetEventHandler()->ProcessEvent(click);
    });
    m_findDialog->Bind(wxEVT_FIND, &COBJTextsDialog::OnFindDialog, this);
    m_findDialog->Bind(wxEVT_FIND_NEXT, &COBJTextsDialog::OnFindDialog, this);
    m_findDialog->Bind(wxEVT_FIND_CLOSE, &COBJTextsDialog::OnFindDialog, this);
    m_findDialog->Show();
}

void COBJTextsDialog::OnFindDialog(wxFindDialogEvent& event) {
    // An event from a Find window other than the current one is dropped, since the code below
    // works on m_findDialog.
    if (event.GetDialog() != m_findDialog)
        return;
    if (event.GetEventType() == wxEVT_FIND_CLOSE) {
        // With the pointer cleared, the next OpenFind builds a new window and new data rather than
        // raising one that is about to go.
        m_findDialog->Destroy();
        m_findDialog = nullptr;
        return;
    }
    std::string text = FromWx(event.GetFindString()).GetString();
    // A longer search text is cut to the limit rather than refused. The limit counts the bytes of
    // the converted string.
    if (text.size() > kMaxFindDialogText)
        text.resize(kMaxFindDialogText);
    const int flags = event.GetFlags();
    m_session->FindNext(text, flags & wxFR_MATCHCASE, flags & wxFR_WHOLEWORD, flags & wxFR_DOWN);
    m_control->Refresh();
}

void COBJTextsDialog::FillNameBox(const std::vector<CString>& names, const char* selected) {
    if (!m_nameBox)
        return;
    // Clearing and filling the boxes can raise the same events as the user's choices. Their
    // handlers return while this flag is set, so it must be cleared on the way out.
    m_filling = true;
    m_nameBox->Clear();
    for (const CString& name : names)
        m_nameBox->Append(ToWx(name));
    // The search is case-sensitive, so "Title" does not select "title". A name that is not in the
    // list is shown as typed text, with ChangeValue because it sends no text event.
    const int index = m_nameBox->FindString(ToWx(selected), true);
    if (index != wxNOT_FOUND)
        m_nameBox->SetSelection(index);
    else
        m_nameBox->ChangeValue(ToWx(selected));
    // The size box too: its sixteen sizes, "14" chosen.
    if (m_sizeBox) {
        m_sizeBox->Clear();
        for (int size : kEditorFontSizes)
            m_sizeBox->Append(wxString::Format("%d", size));
        m_sizeBox->SetSelection(kDefaultFontSizeEntry);
        m_sizeBox->SetMaxLength(kSizeBoxTypedLimit);
    }
    m_filling = false;
}

CString COBJTextsDialog::NameBoxText() {
    return m_nameBox ? FromWx(m_nameBox->GetValue()) : CString();
}

// Looks the face up in the font box's list and fills the three outputs only on success; on false
// they are untouched. A null face is searched as an empty name, and an entry marked as the default
// does not count as a match.
bool COBJTextsDialog::FindListedFace(const char* face, CString& listed, BYTE& charSet,
                                     BYTE& pitchAndFamily) {
    if (!m_fontBox)
        return false;
    const int index = FindFontExact(m_fontBox->Items(), face ? face : "");
    if (index < 0)
        return false;
    const FontEntry& entry = m_fontBox->Items()[size_t(index)].entry;
    if (entry.flags & kFontEntryDefault)
        return false;
    listed = entry.face.c_str();
    charSet = entry.charSet;
    pitchAndFamily = entry.pitchAndFamily;
    return true;
}

// Fits the window to the kind of text. Layout comes last, because hiding or showing the format bar
// changes the room left for the text control.
void COBJTextsDialog::KindLayoutChanged() {
    const int kind = m_session->Kind();
    SetTitle(ToWx(TextEditorCaption(kind)));
    m_fileBar->SetButtons(FileBarShownButtons(kind));
    m_formatBar->SetButtons(FormatBarShownButtons(kind));
    m_formatBar->Show(TextKindOf(kind).formatBar);
    m_control->Refresh();
    Layout();
}

// The ruler methods test the pointer because SetUp makes the ruler only after the session and the
// bars, and the session may call its host before that. Without a ruler the position is 0 and the
// width counts as unchanged.
void COBJTextsDialog::SetRulerPosition(int width) {
    if (m_ruler)
        m_ruler->SetRulerPosition(width);
}

int COBJTextsDialog::RulerPosition() {
    return m_ruler ? m_ruler->Drag().Committed() : 0;
}

bool COBJTextsDialog::RulerWidthChanged() {
    return m_ruler && m_ruler->Drag().WidthChanged();
}

void COBJTextsDialog::ClearRulerWidthChanged() {
    if (m_ruler)
        m_ruler->Drag().ClearWidthChanged();
}

// The object itself is not needed, because the main frame fills its whole list anew. With a main
// window of another type nothing happens.
void COBJTextsDialog::AddObjectToList(CQELObject*) {
    if (auto* frame = wxDynamicCast(m_mainWindow, CMainFrame))
        frame->FillObjectList();
}

void COBJTextsDialog::UpdateAllViews() {
    if (m_request.document && m_request.document->GetView())
        m_request.document->GetView()->UpdateAllViews(0, nullptr);
}

void COBJTextsDialog::ShowTipFullJustify() {
    if (m_request.document)
        m_request.document->ShowTipFullJustify();
}

// ---- The control's notifications ------------------------------------------------------------

void COBJTextsDialog::OnChange() {
    if (m_setUp && !m_session->IsBusy())
        m_session->CheckTypedWord();
}

// The typed word is checked here as well as in OnChange, so that moving the caret without changing
// the text also leads to a check. Selection changes made while the session is busy are ignored.
void COBJTextsDialog::OnSelectionChange(const CHARRANGE& selection, WORD type) {
    if (!m_setUp || m_session->IsBusy())
        return;
    m_session->CheckTypedWord();
    if (selection == m_lastSelection && type == m_lastSelectionType) {
        RefreshFormatState();
        return;
    }
    m_lastSelection = selection;
    m_lastSelectionType = type;
    RefreshFormatState();
}

// Sees the control's mouse events first; true means that the window has dealt with the event. A
// right press off a link stores its place in m_rightPress, and the release opens the context menu.
// A press on a link goes on to the control, whose link notification can lead to ShowLinkMenu, and
// the release then opens the link menu. wxDefaultPosition stands for no menu waiting.
bool COBJTextsDialog::OnMouseFilter(const RichMouseEvent& event) {
    CRichEditCore& engine = m_control->Engine();
    const int under = engine.CharUnderPoint(event.point);
    // CharUnderPoint is negative when no character lies under the point, so that test has to come
    // before FormatAt.
    const bool onLink = m_session->Kind() == CQELText::kKindRichText && under >= 0 &&
                        engine.Story().FormatAt(under).Has(CFE_LINK);
    // The menu comes with the button's release: shown on the press, the
    // release that follows closes it again when the program is slow to
    // show it.
    if (event.message == RichMouseMessage::RightDown) {
        // Each right press starts afresh, so a place left from an earlier press cannot open the
        // link menu on this release.
        m_linkMenuAt = wxDefaultPosition;
        // Link text has its own menu.
        m_rightPress = onLink ? wxDefaultPosition : wxPoint(event.point.x, event.point.y);
        if (!onLink)
            return true;
    }
    if (event.message == RichMouseMessage::RightUp && m_linkMenuAt != wxDefaultPosition) {
        PopUpLinkMenu(m_linkMenuAt);
        m_linkMenuAt = wxDefaultPosition;
        return true;
    }
    if (event.message == RichMouseMessage::RightUp && m_rightPress != wxDefaultPosition) {
        // The place is copied and cleared before the menu is queued, so one press opens one menu
        // even if another release follows.
        const wxPoint where = m_rightPress;
        m_rightPress = wxDefaultPosition;
        CallAfter([this, where] { ShowContextMenu(where); });
        return true;
    }
    // Off link text the link's status text goes; on it, the link's own
    // notification shows it.
    if (event.message == RichMouseMessage::Move && !onLink) {
        m_status->ReleaseLinkStatus();
        m_session->ForgetLinkStatus();
    }
    return false;
}

// Only single-byte printable characters are looked at, because the session gets a char: 0xE9
// passes, while a tab (0x09) or 0x20AC goes straight to the control. True means that the session
// has put the character in itself, and the control must not insert it a second time.
bool COBJTextsDialog::OnKeyFilter(const RichKeyEvent& event) {
    // A character typed right after protected text (a link's hidden tag)
    // goes in after it, in plain form.
    // Alt and Ctrl with a letter are the menus' and the keys' (Alt+E opens
    // the Edit menu even with the caret after a link).
    if (event.message != RichKeyMessage::Char || event.character < 0x20 || event.character > 0xFF ||
        event.alt || event.control)
        return false;
    if (m_session->TypeAfterProtected(char(event.character)))
        return true;
    // A blank after an address turns it into a link once the engine has
    // taken the blank.
    if (event.character == ' ')
        CallAfter([this] { m_session->AfterTyped(' '); });
    return false;
}

// The busy flag keeps the focus and selection changes made here from refreshing the bars. Each way
// out has to clear it, and before PopupMenu, since a command chosen from the menu ends in
// RefreshFormatState, which does nothing while the session is busy.
void COBJTextsDialog::ShowContextMenu(const wxPoint& where) {
    m_session->SetBusy(true);
    m_control->SetFocus();
    const int under = m_control->Engine().CharUnderPoint(POINT{where.x, where.y});
    // For a click with no character under it, the start of the selection is used instead.
    const SpellingMenuChoice choice =
        m_session->PrepareRightClick(under >= 0 ? under : m_control->Engine().GetSel().cpMin);
    if (choice.menu == 0) {
        m_session->SetBusy(false);
        return;
    }
    if (choice.menu == kSpellingMenu) {
        // The session is still busy at this point; ShowSpellingMenu clears the flag before it
        // opens its menu.
        ShowSpellingMenu(where, choice);
        return;
    }
    wxMenu menu;
    if (m_session->Kind() == CQELText::kKindRichText) {
        menu.Append(kInsertLink, "&Create Link");
        menu.AppendSeparator();
    }
    if (m_session->Text() && m_session->Text()->IsCodeDoctype()) {
        // FindDoctype's result is used without a test, so each id in the order list must be known
        // to it. The ids must also lie between kDoctypeFirst and kDoctypeLast for OnMenu and
        // DoCommand to accept them.
        for (int id : DoctypeMenuOrder())
            menu.Append(id, ToWx(FindDoctype(id)->label));
        menu.AppendSeparator();
    }
    menu.Append(kCut, "Cu&t");
    menu.Append(kCopy, "&Copy");
    menu.Append(kPaste, "&Paste");
    menu.Append(kPastePlainText, "Paste Plain &Text");
    menu.Append(kDelete, "&Delete");
    const bool canPaste = m_control->Engine().CanPaste();
    menu.Enable(kPaste, canPaste);
    menu.Enable(kPastePlainText, canPaste);
    m_session->SetBusy(false);
    m_control->PopupMenu(&menu, where);
}

void COBJTextsDialog::ShowSpellingMenu(const wxPoint& where, const SpellingMenuChoice& choice) {
    wxBusyCursor wait;
    wxMenu menu;
    menu.Append(kInsertLink, "&Create Link");
    menu.AppendSeparator();
    menu.Append(kCut, "Cu&t");
    menu.Append(kCopy, "&Copy");
    menu.Append(kPaste, "&Paste");
    menu.Append(kPastePlainText, "Paste as Plain &Text");
    menu.Append(kDelete, "&Delete");
    menu.AppendSeparator();
    menu.Append(kSpellDialog, "&Spelling...");
    // A suggestion's id carries its index: the third one has i = 2 and id kSpellSuggestionFirst +
    // 2, from which DoCommand subtracts the first id to get 2 back. The cap must keep the ids from
    // passing kSpellSuggestionLast.
    for (size_t i = 0; i < choice.suggestions.size() && i < kMaxSuggestions; ++i)
        menu.Append(kSpellSuggestionFirst + int(i), ToWx(choice.suggestions[i].c_str()));
    menu.AppendSeparator();
    menu.Append(kSpellIgnoreAll, "I&gnore All");
    menu.Append(kSpellAdd, "&Add");
    const bool canPaste = m_control->Engine().CanPaste();
    menu.Enable(kPaste, canPaste);
    menu.Enable(kPastePlainText, canPaste);
    // ShowContextMenu set the flag and relies on this method to clear it.
    m_session->SetBusy(false);
    m_control->PopupMenu(&menu, where);
}

// ---- Commands ------------------------------------------------------------------------------

std::unique_ptr<CRichEditPrintout> COBJTextsDialog::MakePrintout() {
    const std::string name =
        PrintDocumentName(m_request.object ? m_request.object->GetName() : nullptr);
    return std::make_unique<CRichEditPrintout>(m_control->Engine(), ToWx(name.c_str()));
}

void COBJTextsDialog::Print() {
    // All pages: no page numbers, no selection, no printing to a file.
    wxPrintDialogData data(ProgramPrintData());
    data.SetAllPages(true);
    data.EnablePageNumbers(false);
    data.EnableSelection(false);
    data.SetSelection(false);
    data.EnablePrintToFile(false);
    data.SetPrintToFile(false);
    wxPrinter printer(&data);
    std::unique_ptr<CRichEditPrintout> printout = MakePrintout();
    // The printer settings go back to the program's shared data only after a successful run, so a
    // cancelled print dialog leaves them alone. The printout stays owned here, as wxPrinter does
    // not delete it.
    if (printer.Print(this, printout.get(), true))
        ProgramPrintData().SetPrintData(printer.GetPrintDialogData().GetPrintData());
}

// Gathers the current facts anew on each call and leaves the decision to EditorCommandEnabled.
// RefreshCommandStates calls this for menu rows and tools in idle time, so whatever is added here
// runs very often.
bool COBJTextsDialog::IsCommandEnabled(int command) {
    EditorCommandFacts facts;
    facts.kind = m_session->Kind();
    facts.placement = m_session->Placement();
    facts.canUndo = m_control->Engine().CanUndo();
    facts.canRedo = m_control->Engine().CanRedo();
    facts.spellingAvailable = LoadSpellingEngine() == kSpellingAvailable;
    return EditorCommandEnabled(command, facts);
}

// Carries out a command, whether it comes from a menu, a tool, a key or a posted call.
// EditorHandlerOf first maps the number to the one handled here, and a disabled command is
// dropped, except for the four keys that are exempt from the test. Cases that end with break
// refresh the format state afterwards; those that return, such as the closing ones, do not.
void COBJTextsDialog::DoCommand(int command) {
    const int id = EditorHandlerOf(command);
    if (!IsCommandEnabled(id) && id != kKeyTab && id != kKeyEnter && id != kKeyAltEnter &&
        id != kKeyEscape)
        return;
    CRichEditCore& engine = m_control->Engine();
    // Read before the switch, because several cases move the focus to the text and would spoil the
    // answer.
    const bool inControl = wxWindow::FindFocus() == m_control;
    bool hasText = false;
    switch (id) {
    // In the text the key types a tab character. Elsewhere in the window it moves the focus on, or
    // back with Shift held.
    case kKeyTab:
        if (inControl)
            engine.TypeText("\t");
        else
            Navigate(wxGetKeyState(WXK_SHIFT) ? wxNavigationKeyEvent::IsBackward
                                              : wxNavigationKeyEvent::IsForward);
        return;
    case kKeyEnter:
        m_control->SetFocus();
        return;
    case kKeyAltEnter:
        // Taking the focus from the size box raises its kill-focus event, whose handler applies a
        // size that is still being typed.
        m_control->SetFocus();
        CloseBy(TextClosePath::SaveAndClose);
        return;
    case kKeyEscape:
        // The first Escape outside the text only returns the focus to it; from within the text,
        // Escape closes the editor.
        if (!inControl) {
            m_control->SetFocus();
            return;
        }
        CloseBy(TextClosePath::Escape);
        return;
    case kOk:
        CloseBy(TextClosePath::SaveAndClose);
        return;
    case kCancel:
        CloseBy(TextClosePath::Cancel);
        return;
    case kNew:
        m_session->NewText();
        break;
    case kSaveObject:
        m_control->SetFocus();
        m_session->SaveObject();
        break;
    case kSaveObjectAndProject:
        // The object is saved before the main window gets its command. ProcessEvent runs that
        // command at once, so it is over before the format state is refreshed.
        m_session->SaveObject();
        if (m_mainWindow) {
            wxCommandEvent save(wxEVT_MENU, 57603);
            m_mainWindow->GetEventHandler()->ProcessEvent(save);
        }
        break;
    case kUndo:
        engine.Undo();
        break;
    case kRedo:
        engine.Redo();
        break;
    case kDelete:
        engine.Clear();
        break;
    case kCut:
        engine.Cut();
        break;
    case kCopy:
        engine.Copy();
        break;
    case kPaste: {
        const std::string text = ClipboardText(hasText);
        m_session->Paste(hasText, text);
        break;
    }
    case kPastePlainText: {
        const std::string text = ClipboardText(hasText);
        m_session->PastePlainText(text);
        break;
    }
    case kSelectAll:
        m_session->SelectAll();
        m_control->Refresh();
        break;
    case kBold:
        m_session->ToggleEffect(CFE_BOLD);
        break;
    case kUnderline:
        m_session->ToggleEffect(CFE_UNDERLINE);
        break;
    case kItalic:
        m_session->ToggleEffect(CFE_ITALIC);
        break;
    case kStrikeThrough:
        m_session->ToggleEffect(CFE_STRIKEOUT);
        break;
    case kJustifyLeft:
        m_session->Justify(PFA_LEFT);
        break;
    case kJustifyCenter:
        m_session->Justify(PFA_CENTER);
        break;
    case kJustifyRight:
        m_session->Justify(PFA_RIGHT);
        break;
    case kJustifyFull:
        m_session->Justify(PFA_JUSTIFY);
        break;
    case kBulleted:
        m_session->ToggleNumbering(PFN_BULLET);
        break;
    case kNumbered:
        m_session->ToggleNumbering(PFN_ARABIC);
        break;
    case kPickedColor:
        m_session->ApplyColor(m_session->Defaults().richColor);
        break;
    case kOpenFile: {
        wxBusyCursor wait;
        // A file that was opened may have changed the object's rectangle, so the text width is
        // taken from the session again and not from the request.
        if (m_session->OpenFile())
            ApplyTextWidth(m_session->ObjectRect().right - m_session->ObjectRect().left);
        m_control->SetFocus();
        break;
    }
    case kSaveAsFile: {
        wxBusyCursor wait;
        m_session->SaveAsFile();
        m_control->SetFocus();
        break;
    }
    case kPrint:
        Print();
        m_control->SetFocus();
        break;
    case kWordProcessor:
        // The text is not written into the file; a failure ends quietly.
        OpenWordProcessor();
        break;
    case kDateAndTime:
    case kKeyDate: {
        // The chosen text replaces the selection as one step to undo.
        std::string date;
        // An empty date is left out because replacing the selection with nothing would delete it.
        if (ChooseDateText(this, id == kKeyDate, date) && !date.empty())
            engine.ReplaceSel(date, true);
        m_control->SetFocus();
        break;
    }
    case kColor: {
        // The picker starts from the selection's present colour and changes the variable in place;
        // a cancelled picker applies nothing.
        COLORREF colour = engine.GetCharFormat(SCF_SELECTION).crTextColor;
        if (PickColor(this, colour))
            m_session->ApplyColor(colour);
        break;
    }
    case kNoCssPositioning:
        m_session->ToggleNoPositioning();
        break;
    case kInsertLink:
        m_session->CreateLink();
        m_control->SetFocus();
        break;
    case kEditLink:
        m_session->EditLink();
        m_control->SetFocus();
        break;
    case kTestUrl:
        m_session->TestUrl();
        break;
    case kRemoveLink:
        m_session->RemoveLinkCommand();
        break;
    case kOptionsAndFilters:
        m_session->OptionsAndFilters();
        m_control->SetFocus();
        break;
    case kExpandHyperlinks:
        m_session->ExpandHyperlinks();
        m_control->SetFocus();
        break;
    case kFind:
        OpenFind();
        return;
    case kFindNext:
        m_session->FindNextKey();
        break;
    case kReplace:
        m_session->Replace();
        m_control->SetFocus();
        break;
    case kShowCharsets:
        // The session returns a reference to its setting, so this flips the stored value itself.
        // The font box has its own copy and must be told each time; the two cases below work the
        // same way.
        m_session->ShowCharsets() = !m_session->ShowCharsets();
        m_fontBox->SetShowCharsets(m_session->ShowCharsets(), true);
        m_fontBox->SelectFont(engine.GetCharFormat(SCF_SELECTION));
        break;
    case kWebSafeOnly:
        m_session->WebSafeOnly() = !m_session->WebSafeOnly();
        m_fontBox->SetWebSafeOnly(m_session->WebSafeOnly(), true);
        break;
    case kShowActualFont:
        m_session->ShowActualFont() = !m_session->ShowActualFont();
        m_fontBox->SetShowActualFont(m_session->ShowActualFont(), true);
        break;
    case kSpellIgnoreAll:
        // The argument is what separates the two commands: false for Ignore All here, true for Add
        // below.
        m_session->AcceptWordAtRightClick(false);
        break;
    case kSpellAdd:
        m_session->AcceptWordAtRightClick(true);
        break;
    case kSpellDialog:
        m_session->SpellDialogAtRightClick();
        break;
    case kSpelling:
        m_session->SpellingChecker();
        break;
    case kSpellingPreferences:
        m_session->SpellingPreferences();
        break;
    case kDictionaries:
        m_session->Dictionaries();
        break;
    default:
        // Doctypes and suggestions are recognised by their id ranges rather than one by one. An id
        // outside both ranges returns without a refresh.
        if (id >= kDoctypeFirst && id <= kDoctypeLast)
            m_session->InsertDoctype(id, wxGetKeyState(WXK_CONTROL));
        else if (id >= kSpellSuggestionFirst && id <= kSpellSuggestionLast)
            m_session->ApplySuggestion(size_t(id - kSpellSuggestionFirst));
        else
            return;
        break;
    }
    RefreshFormatState();
}

// A result of 0 means that the text stays open, and nothing else happens. Any other value ends the
// loop and becomes RunModal's result.
void COBJTextsDialog::CloseBy(TextClosePath path) {
    const int result = m_session->Close(path);
    if (result != 0)
        EndModal(result);
}

// Brings the tools, the check marks, the font box, the picker and the size box in line with the
// selection. It does nothing while the session is busy, so code that clears the busy flag has to
// call it afterwards if the bars should follow.
void COBJTextsDialog::RefreshFormatState() {
    if (!m_session || m_session->IsBusy())
        return;
    const TextFormatState state = m_session->RefreshFormatState();
    auto check = [this](CXuToolBar* bar, int id, bool on) {
        // The tools shown depend on the kind of text, so a missing tool is passed over. Check is
        // valid only for checkable menu items, which is why the item is tested too.
        if (bar->FindTool(CXuToolBar::ToolIdOf(id)))
            bar->ToggleTool(CXuToolBar::ToolIdOf(id), on);
        if (wxMenuItem* item = MenuItem(id); item && item->IsCheckable())
            item->Check(on);
    };
    check(m_formatBar, kBold, state.bold);
    check(m_formatBar, kUnderline, state.underline);
    check(m_formatBar, kItalic, state.italic);
    check(m_formatBar, kStrikeThrough, state.strikeOut);
    check(m_formatBar, kJustifyLeft, state.alignment == PFA_LEFT);
    check(m_formatBar, kJustifyCenter, state.alignment == PFA_CENTER);
    check(m_formatBar, kJustifyRight, state.alignment == PFA_RIGHT);
    check(m_formatBar, kJustifyFull, state.alignment == PFA_JUSTIFY);
    check(m_formatBar, kNumbered, state.numbered);
    check(m_formatBar, kBulleted, state.bulleted);
    check(m_formatBar, kExpandHyperlinks, state.expandHyperlinks);
    m_formatBar->Refresh();
    // The box is left alone while the user types in it, or the refresh would overwrite the
    // half-typed name. The size box below is spared for the same reason.
    if (m_fontBox && wxWindow::FindFocus() != m_fontBox->GetTextCtrl())
        m_fontBox->SelectFont(state.format);
    // A selection with several colours has no single one to show, so the picker keeps its last
    // colour.
    if (m_picker && state.colorUniform)
        m_picker->PutColor(state.color);
    if (m_sizeBox && wxWindow::FindFocus() != m_sizeBox) {
        m_filling = true;
        // A size from the list selects its entry, and one that is not listed but known is written
        // into the box. With neither, the selection is cleared.
        if (state.sizeEntry >= 0)
            m_sizeBox->SetSelection(state.sizeEntry);
        else if (state.typedSize > 0)
            m_sizeBox->ChangeValue(wxString::Format("%d", state.typedSize));
        else
            m_sizeBox->SetSelection(wxNOT_FOUND);
        m_filling = false;
    }
}

void COBJTextsDialog::RefreshCommandStates() {
    wxMenuBar* bar = GetMenuBar();
    for (const EditorCommandRow& row : TextEditorMenuItems()) {
        // Paste follows the clipboard, set as the menu opens.
        if (row.id == kPaste || row.id == kPastePlainText)
            continue;
        const bool enabled = IsCommandEnabled(row.id);
        // Items are touched only when their state differs, because this runs again and again in
        // idle time.
        if (wxMenuItem* item = MenuItem(row.id); item && item->IsEnabled() != enabled)
            item->Enable(enabled);
    }
    if (wxMenuItem* item = MenuItem(kNoCssPositioning))
        item->Check(m_session->NoPositioningApplicable() && m_session->NoPositioning());
    if (wxMenuItem* item = MenuItem(kShowCharsets))
        item->Check(m_session->ShowCharsets());
    if (wxMenuItem* item = MenuItem(kWebSafeOnly))
        item->Check(m_session->WebSafeOnly());
    if (wxMenuItem* item = MenuItem(kShowActualFont))
        item->Check(m_session->ShowActualFont());
    for (CXuToolBar* toolbar :
         {static_cast<CXuToolBar*>(m_fileBar), static_cast<CXuToolBar*>(m_formatBar)}) {
        bool changed = false;
        for (size_t i = 0; i < toolbar->GetToolCount(); ++i) {
            wxAuiToolBarItem* item = toolbar->FindToolByIndex(int(i));
            // Separators have no state, and items that hold a window, such as the font box, are
            // not commands to enable here.
            if (!item || item->GetKind() == wxITEM_SEPARATOR || item->GetWindow())
                continue;
            const bool enabled = IsCommandEnabled(CXuToolBar::CommandOfTool(item->GetId()));
            if (toolbar->GetToolEnabled(item->GetId()) != enabled) {
                toolbar->EnableTool(item->GetId(), enabled);
                changed = true;
            }
        }
        if (m_fileBar == toolbar && toolbar->FindTool(kNoCssPositioning) &&
            toolbar->GetToolToggled(kNoCssPositioning) != m_session->NoPositioning()) {
            toolbar->ToggleTool(kNoCssPositioning, m_session->NoPositioning());
            changed = true;
        }
        // One repaint for each bar after all its tools are done, and none when nothing changed.
        if (changed)
            toolbar->Refresh();
    }
}

// ---- Events ----------------------------------------------------------------------------------

void COBJTextsDialog::OnCharHook(wxKeyEvent& event) {
    // Keys of the Find window (a window of its own over the editor) are its
    // own.
    auto* source = wxDynamicCast(event.GetEventObject(), wxWindow);
    if (source && wxGetTopLevelParent(source) != this) {
        event.Skip();
        return;
    }
    const int key = EditorKeyOf(event);
    const bool inControl = wxWindow::FindFocus() == m_control;
    const bool ctrl = event.ControlDown();
    const bool shift = event.ShiftDown();
    const bool alt = event.AltDown();
    // Enter in the control is the control's own.
    if (key == kEditorKeyReturn && !alt && inControl) {
        event.Skip();
        return;
    }
    // A key without a number, or a combination without a command, is passed on for normal
    // handling.
    const int command = key ? EditorKeyCommand(key, ctrl, shift, alt) : 0;
    if (!command) {
        event.Skip();
        return;
    }
    // The event is not skipped, so the key does not reach the control as well. That holds even
    // when DoCommand finds the command disabled.
    DoCommand(command);
}

void COBJTextsDialog::OnMenu(wxCommandEvent& event) {
    const int id = CXuToolBar::CommandOfTool(event.GetId());
    // Besides the commands of the table, this admits those found only on the bars or in the
    // context menus. A new command that is neither in the table nor in one of the ranges must be
    // added here, or its event passes through without effect.
    if (FindEditorCommand(id) || id == kBulleted || id == kNumbered || id == kPickedColor ||
        id == kEditLink || id == kTestUrl || id == kRemoveLink ||
        (id >= kDoctypeFirst && id <= kDoctypeLast) ||
        (id >= kSpellSuggestionFirst && id <= kSpellSuggestionLast) || id == kSpellIgnoreAll ||
        id == kSpellAdd || id == kSpellDialog) {
        DoCommand(id);
        return;
    }
    event.Skip();
}

// Without a modal loop the event goes on to the frame's default handling, which destroys the
// window. In a loop the session decides: 0 vetoes the closing, and another result ends the loop.
// The event is not skipped then, so the frame is only hidden by RunModal and the object remains
// valid.
void COBJTextsDialog::OnClose(wxCloseEvent& event) {
    if (!m_loop) {
        event.Skip();
        return;
    }
    const int result = m_session->Close(TextClosePath::CloseBox);
    if (result == 0) {
        event.Veto();
        return;
    }
    EndModal(result);
}

void COBJTextsDialog::OnIdle(wxIdleEvent& event) {
    event.Skip();
    if (!m_setUp)
        return;
    RefreshCommandStates();
    if (m_menuOpen && m_pendingPrompt >= 0 && m_pendingPrompt != m_shownPrompt)
        ShowPrompt(m_pendingPrompt);
}

void COBJTextsDialog::ShowPrompt(int id) {
    m_shownPrompt = id;
    const CString prompt = TextEditorPrompt(id);
    m_status->SetPaneText(0, StatusPromptText(id, std::string(prompt.GetString())));
}

void COBJTextsDialog::OnMenuHighlight(wxMenuEvent& event) {
    const int id = CXuToolBar::CommandOfTool(event.GetMenuId());
    // An entry that is no command, such as a menu title, comes down to 0, so its prompt replaces
    // that of the item highlighted before.
    m_pendingPrompt = id > 0 && FindEditorCommand(id) ? id : 0;
    ShowPrompt(m_pendingPrompt);
}

void COBJTextsDialog::OnMenuOpen(wxMenuEvent& event) {
    m_menuOpen = true;
    event.Skip();
    // Paste and Paste Plain Text only when the control can paste.
    const bool canPaste = m_control->Engine().CanPaste();
    if (wxMenuItem* item = MenuItem(kPaste))
        item->Enable(canPaste);
    if (wxMenuItem* item = MenuItem(kPastePlainText))
        item->Enable(canPaste);
}

void COBJTextsDialog::OnMenuClose(wxMenuEvent& event) {
    event.Skip();
    m_menuOpen = false;
    // The value -1 means that no prompt is waiting; 0 is already taken by entries that are no
    // command.
    m_pendingPrompt = -1;
    m_shownPrompt = kIdlePromptId;
    m_status->SetPaneText(0, kIdlePromptText);
}

void COBJTextsDialog::OnSize(wxSizeEvent& event) {
    event.Skip();
    if (!m_setUp)
        return;
    // Put off until the resize has been handled, with Layout first, because ApplyTextWidth reads
    // the control's new height. The width still comes from the object's rectangle: resizing the
    // window does not change how wide the text is set.
    CallAfter([this] {
        Layout();
        ApplyTextWidth(m_session->ObjectRect().right - m_session->ObjectRect().left);
    });
}
