/*
 * Runs the program's toolbars: a registry that finds a bar by window or command, the bar itself,
 * and bars that carry combos, edit fields and push buttons. Set-up copies the button descriptors,
 * chooses which are on the bar, builds the images and then fills the bar in Rebuild. m_buttons
 * holds indices into m_descriptors, with kAddedSeparator for added separators, and changes of
 * buttons, labels, image size or direction go through Rebuild, which ends by telling the layout
 * listener. Bars with controls must have them created before the first Rebuild, since it asks for
 * them by command.
 */
#include "ui/frame/XuToolBar.h"

#include "app/editors/text/TextEditorCommands.h"
#include "ui/WxText.h"
#include "ui/dialogs/CustomizeToolbarDialog.h"
#include "ui/frame/BarArtwork.h"
#include "ui/frame/FrameMenus.h"
#include "ui/frame/WxComboAccess.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <cstring>

namespace {

// Built on first use, so it is ready whichever bar registers first. The records hold plain
// pointers to the bars and do not own them.
std::list<CToolbarWnd>& Registry() {
    static std::list<CToolbarWnd> registry;
    return registry;
}

// The registry's size of a band of a band-less bar: client width by 29.
constexpr int kFixedBandHeight = 29;
// Controls keep to these heights where the toolkit lets them.
constexpr int kEditHeight = 21;
constexpr int kButtonHeight = 25;
// A combo box's list is at least this tall.
constexpr int kComboListHeight = 150;
// The alignment bits of a bar's style.
constexpr int kAlignTopBottom = 0xA000;

// Keeps the part before the first colon: "Draw: tools" becomes "Draw". A text without a colon
// stays whole, and null gives an empty title.
CString CutAtColon(const char* text) {
    CString title = text ? text : "";
    const int colon = title.Find(':');
    if (colon >= 0)
        title = title.Left(colon);
    return title;
}

// The overflow menu's art: it notes which commands the menu offers (the
// rebar's chevron lists the buttons that do not fit), then shows it as the
// default art does, bitmap and text.
class CChevronArt : public wxAuiDefaultToolBarArt {
public:
    // The list belongs to the bar; the art only writes to it, so the list must outlive the art.
    explicit CChevronArt(std::vector<int>* offered) : m_offered(offered) {}
    // The copy writes to the same list as the original, so the bar sees the commands whichever of
    // them shows the menu.
    wxAuiToolBarArt* Clone() override { return new CChevronArt(m_offered); }
    int ShowDropDown(wxWindow* window, const wxAuiToolBarItemArray& items) override {
        // Emptied first, so the list describes the latest menu only. It is filled before the menu
        // opens, while the default art still has to run it.
        m_offered->clear();
        for (size_t i = 0; i < items.GetCount(); ++i) {
            if (items[i].GetKind() != wxITEM_SEPARATOR)
                m_offered->push_back(CXuToolBar::CommandOfTool(items[i].GetId()));
        }
        return wxAuiDefaultToolBarArt::ShowDropDown(window, items);
    }

private:
    std::vector<int>* m_offered;
};

} // namespace

// ---- registry ----

CToolbarWnd::CToolbarWnd(CXuToolBar* bar_, int commandId_, const char* title_, int sizeMode_,
                         bool showLabel_, bool largeButtons_)
    : bar(bar_), hwnd(bar_), sizeMode(sizeMode_), commandId(commandId_),
      title(title_ ? title_ : ""), showLabel(showLabel_ ? 1 : 0),
      largeButtons(largeButtons_ ? 1 : 0) {
    // A record without a command takes the bar's window id, so it can still be found by id.
    if (commandId == 0 && bar)
        commandId = bar->GetId();
}

void CToolbarWnd::SetTitle(const char* text) {
    title = CutAtColon(text);
}

// Both out parameters may be null, and they are written only when the window is found.
CXuToolBar* FindToolbarWnd(const wxWindow* window, int* sizeMode, int* commandId) {
    if (!window)
        return nullptr;
    for (const CToolbarWnd& record : Registry()) {
        if (record.hwnd == window) {
            if (sizeMode)
                *sizeMode = record.sizeMode;
            if (commandId)
                *commandId = record.commandId;
            return record.bar;
        }
    }
    return nullptr;
}

CXuToolBar* FindToolbarById(int commandId) {
    for (const CToolbarWnd& record : Registry()) {
        if (record.commandId == commandId)
            return record.bar;
    }
    return nullptr;
}

bool GetToolbarWndById(int commandId, CToolbarWnd& record) {
    for (const CToolbarWnd& entry : Registry()) {
        if (entry.commandId == commandId) {
            record = entry;
            return true;
        }
    }
    return false;
}

bool GetToolbarWndByHwnd(const wxWindow* window, CToolbarWnd& record) {
    for (const CToolbarWnd& entry : Registry()) {
        // The record is copied before the comparison, so on false it holds the last registry
        // entry, or is untouched when the registry is empty. Only the return value tells whether
        // it is the window's own.
        record = entry;
        if (window && entry.hwnd == window)
            return true;
    }
    return false;
}

// An unregistered window measures 0 x 0. A size mode other than 0 means the client width by 29;
// otherwise the bar's band size counts, with its sides swapped for a vertical bar: a column 60
// wide and 300 high gives 300 x 60.
wxSize GetToolbarWndSize(const wxWindow* window) {
    int sizeMode = 0;
    CXuToolBar* bar = FindToolbarWnd(window, &sizeMode);
    if (!bar)
        return wxSize(0, 0);
    if (sizeMode != 0)
        return wxSize(bar->GetClientSize().x, kFixedBandHeight);
    const wxSize size = bar->BandSize();
    // A band of a vertical rebar measures the bar turned.
    return bar->IsVertical() ? wxSize(size.y, size.x) : size;
}

bool SetToolbarLabelFlag(const wxWindow* window, bool flag) {
    for (CToolbarWnd& record : Registry()) {
        if (window && record.hwnd == window) {
            record.showLabel = flag ? 1 : 0;
            return true;
        }
    }
    return false;
}

// -1 means that the window is not registered, which differs from 0, a registered bar with the flag
// off.
int GetToolbarLabelFlag(const wxWindow* window) {
    for (const CToolbarWnd& record : Registry()) {
        if (window && record.hwnd == window)
            return record.showLabel ? 1 : 0;
    }
    return -1;
}

bool RegisterToolbarWnd(const CToolbarWnd& record) {
    if (!record.bar)
        return false;
    CToolbarWnd copy = record;
    // The window is always the bar itself, whatever the caller's record says, because
    // unregistering and the lookups by window compare against this field.
    copy.hwnd = record.bar;
    if (copy.commandId == 0)
        copy.commandId = record.bar->GetId();
    Registry().push_back(copy);
    return true;
}

void UnregisterToolbarWnd(const CXuToolBar* bar) {
    auto& registry = Registry();
    for (auto it = registry.begin(); it != registry.end(); ++it) {
        if (it->hwnd && it->hwnd == bar) {
            // Erasing makes the iterator invalid, so the loop must end here.
            registry.erase(it);
            return;
        }
    }
}

const std::list<CToolbarWnd>& ToolbarRegistry() {
    return Registry();
}

// ---- the bar ----

CXuToolBar::CXuToolBar(wxWindow* parent)
    : wxAuiToolBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                   wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_OVERFLOW | wxAUI_TB_HORZ_LAYOUT) {
    // The toolbar takes ownership of the art and deletes it; the command list it writes to stays a
    // member of the bar.
    SetArtProvider(new CChevronArt(&m_chevronCommands));
    Bind(wxEVT_MOTION, &CXuToolBar::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &CXuToolBar::OnLeave, this);
    Bind(wxEVT_RIGHT_UP, &CXuToolBar::OnRightUp, this);
    Bind(wxEVT_LEFT_DCLICK, &CXuToolBar::OnDoubleClick, this);
}

CXuToolBar::~CXuToolBar() {
    // The registry keeps a plain pointer to this bar, which would dangle if the record outlived
    // it.
    UnregisterToolbarWnd(this);
}

int CXuToolBar::ToolIdOf(int command) {
    return MenuItemId(command);
}

int CXuToolBar::CommandOfTool(int toolId) {
    return CommandOfMenuItem(toolId);
}

// Only records the mode and its measurements. The tools on the bar change when the caller sets the
// bitmap size and calls Rebuild.
void CXuToolBar::SetLargeButtons(bool large) {
    m_largeButtons = large;
    m_imageWidth = large ? GetLargeImageWidth() : GetSmallImageWidth();
    m_imageHeight = large ? GetLargeImageHeight() : GetSmallImageHeight();
    m_buttonWidth = large ? GetLargeButtonWidth() : GetSmallButtonWidth();
    m_buttonHeight = large ? GetLargeButtonHeight() : GetSmallButtonHeight();
}

// The order matters: descriptors and m_buttons must be ready before SetButtonImages, because its
// Rebuild reads both. Registration comes last, after the bar has its final id, and is left out
// when the record names no bar.
int CXuToolBar::SetupToolbarButtons(int smallBitmapId, int largeBitmapId, int imageCount,
                                    const TBBUTTON* descriptors, const CToolbarWnd& record) {
    m_title = CutAtColon(record.title);
    const int count = CountDescriptors(descriptors);
    m_smallBitmapId = smallBitmapId;
    m_largeBitmapId = largeBitmapId;
    m_imageCount = imageCount;
    m_descriptors.clear();
    for (int i = 0; i < count; ++i) {
        TBBUTTON copy = descriptors[i];
        // The stored copy loses the hidden bit, so a button that customisation puts on the bar
        // later is not marked hidden. SetUpButtons below still gets the caller's descriptors,
        // where the bit is intact.
        copy.fsState &= uint8_t(~TBSTATE_HIDDEN);
        copy.iString = -1;
        m_descriptors.push_back(copy);
    }
    // The hidden ones are declared, so that customisation offers them, but
    // set-up takes them off the bar again.
    m_buttons = SetUpButtons(descriptors);
    if (record.commandId != 0)
        SetId(record.commandId);
    SetButtonImages(record.largeButtons != 0);
    if (record.bar)
        RegisterToolbarWnd(record);
    return 1;
}

void CXuToolBar::BuildImages() {
    // Without a large strip the small one serves for large buttons too.
    const int bitmapId = m_largeButtons && m_largeBitmapId ? m_largeBitmapId : m_smallBitmapId;
    int images = 0;
    for (const TBBUTTON& button : m_descriptors)
        images = std::max(images, int(button.iBitmap) + 1);
    // The widest need wins. With a highest image index of 11, a declared count of 10 and 0 strip
    // images, 12 slots are asked for, so that index 11 still has its picture.
    images = std::max({images, m_imageCount, m_stripImages});
    // Our strips hold every slot of the strip and any wider index.
    m_images = SplitToolbarStrip(LoadToolbarStrip(bitmapId, images, m_imageHeight, m_descriptors),
                                 m_imageWidth);
    m_hasImages = true;
    ++m_imageListBuilds;
}

void CXuToolBar::SetButtonImages(bool large) {
    // Must be worked out before SetLargeButtons, which overwrites the mode being compared. The
    // same size with images already present needs no new images and no rebuild.
    const bool rebuild = !(m_largeButtons == large && m_hasImages);
    SetLargeButtons(large);
    if (!rebuild)
        return;
    m_hasImages = false;
    // The bar must know the new bitmap size before Rebuild adds tools and lays them out.
    SetToolBitmapSize(wxSize(m_imageWidth, m_imageHeight));
    BuildImages();
    Rebuild();
}

void CXuToolBar::SetButtonSize(bool large) {
    SetButtonImages(large);
}

// Reads the measurements again for the current mode and lays the bar out anew, but keeps the
// images already split, unlike SetButtonImages.
void CXuToolBar::ApplyButtonSizes() {
    SetLargeButtons(m_largeButtons);
    SetToolBitmapSize(wxSize(m_imageWidth, m_imageHeight));
    Rebuild();
}

void CXuToolBar::ShowButtonLabels(bool show) {
    // An unchanged setting returns early, which spares a rebuild and a call to the layout
    // listener.
    if (show == m_labels)
        return;
    m_labels = show;
    long style = GetWindowStyleFlag();
    style = show ? style | wxAUI_TB_TEXT : style & ~long(wxAUI_TB_TEXT);
    SetWindowStyleFlag(style);
    Rebuild();
}

void CXuToolBar::SetCheckButtonImage(int command, int image) {
    for (TBBUTTON& button : m_descriptors) {
        // Separators are passed over even if they carry the command, and the first button with it
        // decides.
        if (button.idCommand == command && !(button.fsStyle & BTNS_SEP)) {
            // The old style, state and picture are noted before they are overwritten; the test
            // below needs them to tell whether anything visible changed.
            const bool wasCheck = button.fsStyle == BTNS_CHECK;
            const bool wasEnabled = (button.fsState & TBSTATE_ENABLED) != 0;
            const bool samePicture = button.iBitmap == image;
            button.fsStyle = BTNS_CHECK;
            button.iBitmap = image;
            button.fsState |= TBSTATE_ENABLED;
            // The descriptor is already updated here. A button that is not on the bar needs no
            // more than that, because a later Rebuild reads the descriptor when the button is
            // added.
            if (!HasCommand(command) || (wasCheck && wasEnabled && samePicture))
                return;
            // A button that becomes a check button or shows another picture
            // (the lock button follows every selection, from the first one
            // at start-up on) keeps its place and size: the bar is not built
            // and laid out again.
            wxAuiToolBarItem* item = FindTool(ToolIdOf(command));
            if (item && (item->GetKind() == wxITEM_CHECK || item->GetKind() == wxITEM_NORMAL)) {
                item->SetKind(wxITEM_CHECK);
                // An image index outside the list gives an empty bitmap, the same rule as in
                // Rebuild.
                SetToolBitmap(item->GetId(), image >= 0 && size_t(image) < m_images.size()
                                                 ? m_images[size_t(image)]
                                                 : wxBitmap());
                if (!wasEnabled)
                    EnableTool(item->GetId(), true);
                Refresh(false);
                return;
            }
            // Reached when the tool is missing from the bar or is of another kind, so it cannot be
            // changed in place.
            Rebuild();
            return;
        }
    }
}

void CXuToolBar::SetBarAlignmentStyle(int style) {
    // The bar is vertical when neither bit of 0xA000 is set: 0x1000 gives a vertical bar, 0x2000
    // or 0x8000 a horizontal one.
    const bool vertical = (style & kAlignTopBottom) == 0;
    if (vertical == m_vertical)
        return;
    m_vertical = vertical;
    // Labels go beside the images in a row, under them in a column.
    long flags = GetWindowStyleFlag();
    flags = vertical ? flags & ~long(wxAUI_TB_HORZ_LAYOUT) : flags | wxAUI_TB_HORZ_LAYOUT;
    SetWindowStyleFlag(flags);
    SetOrientation(vertical ? wxVERTICAL : wxHORIZONTAL);
    Rebuild();
}

void CXuToolBar::Customize() {
    CCustomizeToolbarDialog dialog(this);
    dialog.ShowModal();
}

// Tells whether the command is on the bar now, not whether a descriptor for it exists: a button
// removed by customisation gives false. Negative entries are no descriptor indices and are
// skipped.
bool CXuToolBar::HasCommand(int command) const {
    for (int button : m_buttons) {
        if (button >= 0 && m_descriptors[size_t(button)].idCommand == command)
            return true;
    }
    return false;
}

void CXuToolBar::SetButtons(const std::vector<int>& buttons) {
    std::vector<int> sound;
    // The list goes through its text form and back, so the parser, told the number of descriptors,
    // decides what reaches m_buttons. Rebuild uses those entries as indices without checking them
    // again, so each must be kAddedSeparator or a valid index.
    ParseButtonList(FormatButtonList(buttons), int(m_descriptors.size()), sound);
    m_buttons = sound;
    Rebuild();
}

void CXuToolBar::Rebuild() {
    // Check marks survive the rebuild.
    std::vector<std::pair<int, bool>> checks;
    // The marks must be read before Clear, which drops the tools together with their state. They
    // are kept by tool id, as positions may change.
    for (size_t i = 0; i < GetToolCount(); ++i) {
        const wxAuiToolBarItem* item = FindToolByIndex(int(i));
        if (item && item->GetKind() == wxITEM_CHECK)
            checks.emplace_back(item->GetId(), GetToolToggled(item->GetId()));
    }
    std::vector<wxWindow*> placed;
    // Drops the tools but not the windows of embedded controls, so the same controls can be added
    // again below.
    Clear();
    for (int button : m_buttons) {
        // Must come first, since this value is not an index into m_descriptors.
        if (button == kAddedSeparator) {
            AddSeparator();
            continue;
        }
        const TBBUTTON& descriptor = m_descriptors[size_t(button)];
        // Tested before the separator style, so a descriptor styled as a separator but with a
        // control for its command shows the control. The base for this is EmbeddedControlOf, which
        // gives null for ordinary buttons.
        if (auto* control = wxDynamicCast(EmbeddedControlOf(descriptor.idCommand), wxControl)) {
            AddControl(control);
            placed.push_back(control);
            continue;
        }
        if (descriptor.fsStyle & BTNS_SEP) {
            AddSeparator();
            continue;
        }
        const CString prompt = PromptOf(descriptor.idCommand);
        const wxString tip = ToWx(ToolTipFromPrompt(prompt));
        const wxBitmap bitmap =
            descriptor.iBitmap >= 0 && size_t(descriptor.iBitmap) < m_images.size()
                ? m_images[size_t(descriptor.iBitmap)]
                : wxBitmap();
        // The tip serves as both the label and the short help, so a bar with labels switched on
        // shows the same text as its tooltip.
        wxAuiToolBarItem* item =
            AddTool(ToolIdOf(descriptor.idCommand), tip, bitmap, tip,
                    (descriptor.fsStyle & BTNS_CHECK) ? wxITEM_CHECK : wxITEM_NORMAL);
        // New tools start enabled, so only the disabled ones need a call.
        if (item && !(descriptor.fsState & TBSTATE_ENABLED))
            EnableTool(item->GetId(), false);
    }
    for (const auto& [id, checked] : checks) {
        // A tool that was taken off the bar has no place for its mark and is passed over.
        if (FindTool(id))
            ToggleTool(id, checked);
    }
    PlaceEmbeddedControls();
    Realize();
    // The new tools make a new size.
    InvalidateBestSize();
    // Comes last, so that a listener asking for BandSize gets the size of the new tools.
    NotifyLayoutChanged();
}

// For a row the best size is the answer. For a column the width may grow: a tool 40 wide with a
// border padding of 3 asks for 40 + 6 + 8 = 54, and the widest one decides. The height stays that
// of the best size.
wxSize CXuToolBar::BandSize() const {
    wxSize size = GetBestSize();
    if (!m_vertical)
        return size;
    // A column is as wide as its widest tool, label included.
    wxClientDC dc(const_cast<CXuToolBar*>(this));
    // The art measures labels with the font set in this device context, so the bar's own font must
    // be selected first.
    dc.SetFont(GetFont());
    for (size_t i = 0; i < GetToolCount(); ++i) {
        wxAuiToolBarItem* item = const_cast<CXuToolBar*>(this)->FindToolByIndex(int(i));
        if (!item || item->GetKind() == wxITEM_SEPARATOR)
            continue;
        // An embedded control counts with its actual width; other tools are measured by the art.
        const int width =
            item->GetWindow()
                ? item->GetWindow()->GetSize().x
                : GetArtProvider()->GetToolSize(dc, const_cast<CXuToolBar*>(this), *item).x;
        size.x = std::max(size.x, width + 2 * GetToolBorderPadding() + 8);
    }
    return size;
}

void CXuToolBar::NotifyLayoutChanged() {
    if (onLayoutChanged)
        onLayoutChanged(*this);
}

CString CXuToolBar::PromptOf(int command) const {
    return CommandPrompt(command);
}

void CXuToolBar::OnMotion(wxMouseEvent& event) {
    // The toolbar's own handling still has to run, as it draws the highlight.
    event.Skip();
    wxAuiToolBarItem* item = FindToolByPosition(event.GetX(), event.GetY());
    // Separators, controls and empty space all count as no tool, -1. Moving onto them from a
    // button therefore clears the status text.
    const int tool =
        item && item->GetKind() != wxITEM_SEPARATOR && !item->GetWindow() ? item->GetId() : -1;
    // Motion events come in quick succession; the prompt is sent only when the pointer reaches
    // another tool.
    if (tool == m_hoverTool)
        return;
    m_hoverTool = tool;
    if (onStatusPrompt)
        onStatusPrompt(tool >= 0 ? StatusPromptFromPrompt(PromptOf(CommandOfTool(tool)))
                                 : CString());
}

void CXuToolBar::OnLeave(wxMouseEvent& event) {
    event.Skip();
    if (m_hoverTool < 0)
        return;
    // Forgetting the tool lets the prompt appear again when the pointer comes back to the same
    // button.
    m_hoverTool = -1;
    if (onStatusPrompt)
        onStatusPrompt(CString());
}

void CXuToolBar::OnRightUp(wxMouseEvent& event) {
    event.Skip();
    // The main window opens the Toolbar Options.
    if (wxWindow* frame = wxGetTopLevelParent(this)) {
        wxCommandEvent options(wxEVT_MENU, kCmdToolbarOptions);
        options.SetEventObject(frame);
        // Queued rather than handled at once, so the mouse event is finished before the options
        // open.
        frame->GetEventHandler()->AddPendingEvent(options);
    }
}

// On a button, the double click goes on to the toolbar as usual. On a separator or empty space it
// opens customisation and is not passed on.
void CXuToolBar::OnDoubleClick(wxMouseEvent& event) {
    const wxAuiToolBarItem* item = FindToolByPosition(event.GetX(), event.GetY());
    if (item && item->GetKind() != wxITEM_SEPARATOR) {
        event.Skip();
        return;
    }
    Customize();
}

// ---- bars with embedded controls ----

CQELComboToolbar::CQELComboToolbar(wxWindow* parent) : CXuToolBar(parent) {}

// For a control made elsewhere. Its kind, kEmbeddedOwn, keeps PositionEmbeddedControls from
// changing its size.
void CQELComboToolbar::AdoptControl(int command, wxControl* control) {
    m_controls.push_back(EmbeddedControl{command, control, kEmbeddedOwn, false, wxRect()});
}

// Only notes what is wanted. The control is made later by CreateControl, so a constructor may call
// this while the width still comes from the finished object's own EmbeddedControlWidth.
void CQELComboToolbar::AddControlEntry(int command, int kind, bool editable) {
    m_controls.push_back(EmbeddedControl{command, nullptr, kind, editable, wxRect()});
}

int CQELComboToolbar::EmbeddedControlWidth(int command) const {
    switch (command) {
    case kCmdToolbarHelpButton:
    case 23869:
    case 23895:
        return 100;
    case ID_OBJECT_LIST:
        return 92;
    case ID_OUTPUT_FORMAT_LIST:
    case 23894:
        return 65;
    case ID_BROWSER_LIST:
        return 70;
    default:
        return 90;
    }
}

bool CQELComboToolbar::CreateControl(EmbeddedControl& entry) {
    // An adopted control or one made earlier is kept, so set-up and positioning can both call this
    // freely.
    if (entry.control)
        return true;
    const int width = EmbeddedControlWidth(entry.command);
    switch (entry.kind) {
    case kEmbeddedCombo:
        if (entry.editable)
            entry.control = new wxComboBox(this, entry.command, wxEmptyString, wxDefaultPosition,
                                           wxSize(width, -1));
        else
            entry.control = new wxChoice(this, entry.command, wxDefaultPosition, wxSize(width, -1));
        break;
    case kEmbeddedEdit:
        entry.control = new wxTextCtrl(this, entry.command, wxEmptyString, wxDefaultPosition,
                                       wxSize(width, kEditHeight));
        // The field shows text but takes no input until something enables it.
        entry.control->Disable();
        break;
    case kEmbeddedButton:
        entry.control = new wxButton(this, entry.command, kHelpButtonCaption, wxDefaultPosition,
                                     wxSize(width, kButtonHeight));
        break;
    default:
        // An entry of kind kEmbeddedOwn gets here only if it was adopted without a control. The
        // false result makes SetupButtons and PositionEmbeddedControls return 0.
        return false;
    }
    if (!entry.control)
        return false;
    entry.control->SetMinSize(entry.control->GetSize());
    if (entry.kind == kEmbeddedCombo) {
        WxComboAccess combo(entry.control);
        FillEmbeddedCombo(combo, entry.command, -1, 0);
        // The filling code can change the width through the access object, so the bar's width is
        // set once more afterwards.
        entry.control->SetSize(width, -1);
        entry.control->SetMinSize(wxSize(width, -1));
    }
    return true;
}

int CQELComboToolbar::SetupButtons(int smallBitmapId, int largeBitmapId, int imageCount,
                                   const TBBUTTON* descriptors, const CToolbarWnd& record) {
    // All controls must exist before the base set-up, whose Rebuild looks them up by command; one
    // still missing would be added as a plain button or separator. If any cannot be made, the
    // result is 0 and the bar is neither filled nor registered.
    for (EmbeddedControl& entry : m_controls) {
        if (!CreateControl(entry))
            return 0;
    }
    return SetupToolbarButtons(smallBitmapId, largeBitmapId, imageCount, descriptors, record);
}

void CQELComboToolbar::SetButtonSize(bool large) {
    SetButtonImages(large);
    // Needed even when the size stays the same, because SetButtonImages then returns without a
    // rebuild.
    PositionEmbeddedControls();
}

wxWindow* CQELComboToolbar::EmbeddedControlOf(int command) const {
    for (const EmbeddedControl& entry : m_controls) {
        if (entry.command == command)
            return entry.control;
    }
    return nullptr;
}

// Brings every control in line with the buttons now on the bar and notes its rectangle. Returns 1
// when all are done, or 0 at the first control that cannot be created, with the later entries left
// as they were.
int CQELComboToolbar::PositionEmbeddedControls() {
    for (EmbeddedControl& entry : m_controls) {
        if (!CreateControl(entry))
            return 0;
        if (!HasCommand(entry.command)) {
            entry.rect = wxRect();
            // The control is a child window of its own, so leaving it out of the tools does not
            // make it disappear. The emptied rectangle goes with the hidden state.
            entry.control->Hide();
            continue;
        }
        if (entry.kind == kEmbeddedOwn) {
            entry.control->Show();
            entry.rect = entry.control->GetRect();
            continue;
        }
        const int width = EmbeddedControlWidth(entry.command);
        // Edit fields and buttons get fixed heights, 21 and 25; for a combo, -1 leaves the height
        // to the toolkit.
        const int height = entry.kind == kEmbeddedEdit     ? kEditHeight
                           : entry.kind == kEmbeddedButton ? kButtonHeight
                                                           : -1;
        entry.control->SetSize(width, height);
        entry.control->SetMinSize(wxSize(width, height));
        entry.control->Show();
        if (auto* combo = wxDynamicCast(entry.control, wxComboBox))
            combo->SetInsertionPointEnd();
        else if (auto* edit = wxDynamicCast(entry.control, wxTextCtrl))
            edit->ShowPosition(edit->GetInsertionPoint());
        entry.rect = entry.control->GetRect();
    }
    return 1;
}

// Returns 0 when an entry with the command is found, even if its control is no push button.
// Otherwise it returns the number of entries looked at, at most 200: a bar with two other controls
// gives 2, and one with no controls gives 0.
int CQELComboToolbar::SetButtonStyle(int command, bool isDefault) {
    int looked = 0;
    for (const EmbeddedControl& entry : m_controls) {
        if (looked >= 200)
            break;
        ++looked;
        if (entry.command != command)
            continue;
        if (auto* button = wxDynamicCast(entry.control, wxButton)) {
            if (isDefault)
                button->SetDefault();
            else if (auto* top = wxDynamicCast(wxGetTopLevelParent(button), wxTopLevelWindow);
                     top && top->GetDefaultItem() == button)
                top->SetDefaultItem(nullptr);
            button->Refresh();
        }
        return 0;
    }
    return looked;
}

int CQELComboToolbar::ResetEmbeddedButton(int command) {
    return SetButtonStyle(command, false);
}

int CQELComboToolbar::SetEmbeddedButtonDefault(int command) {
    return SetButtonStyle(command, true);
}

CQELEditStatus::CQELEditStatus(wxWindow* parent) : CQELComboToolbar(parent) {
    // The Edit bar has no button 124: its push button stays hidden.
    AddControlEntry(kCmdToolbarHelpButton, kEmbeddedButton);
    // Objects are renamed in its edit field.
    AddControlEntry(ID_OBJECT_LIST, kEmbeddedCombo, true);
}

CQELDisplayStatus::CQELDisplayStatus(wxWindow* parent) : CQELComboToolbar(parent) {
    AddControlEntry(kCmdToolbarHelpButton, kEmbeddedButton);
}

CQELSceneStatus::CQELSceneStatus(wxWindow* parent) : CQELComboToolbar(parent) {
    AddControlEntry(ID_PAGE_LIST, kEmbeddedCombo, true);
}

// Every control of this bar has the same width, so the command is ignored.
int CQELSceneStatus::EmbeddedControlWidth(int) const {
    return 90;
}

CQELPreviewStatus::CQELPreviewStatus(wxWindow* parent) : CQELComboToolbar(parent) {
    // Neither combo is editable, so CreateControl makes plain drop-down lists here, unlike the
    // editable page list above.
    AddControlEntry(ID_BROWSER_LIST, kEmbeddedCombo);
    AddControlEntry(ID_OUTPUT_FORMAT_LIST, kEmbeddedCombo);
}

bool CQELToolButtonsBar::WantsTwoColumns() const {
    return m_twoColumns && LargeButtons() && IsVertical();
}

bool CQELToolButtonsBar::HasTwoColumns() const {
    return false;
}

CQELTextFileBar::CQELTextFileBar(wxWindow* parent) : CQELComboToolbar(parent) {
    AddControlEntry(1192, kEmbeddedCombo, true);
    AddControlEntry(23184, kEmbeddedCombo);
    AddControlEntry(23871, kEmbeddedCombo);
}

// Text editor commands have their own prompts. This one override serves both the tooltips and
// labels set in Rebuild and the status text sent on hovering.
CString CQELTextFileBar::PromptOf(int command) const {
    return TextEditorPrompt(command);
}

CString CQELTextFormatBar::PromptOf(int command) const {
    return TextEditorPrompt(command);
}

int CQELTextFileBar::EmbeddedControlWidth(int command) const {
    return command == 23184 ? 70 : 100;
}

CQELTextFormatBar::CQELTextFormatBar(wxWindow* parent) : CQELComboToolbar(parent) {
    // The font combo (1171) is the text editor's own class; it creates it.
    AddControlEntry(1173, kEmbeddedCombo, true);
}

int CQELTextFormatBar::EmbeddedControlWidth(int command) const {
    // The size box is wider than the platform's 50 pixels: the toolkit's
    // drop button alone takes more than half of those, and three digits
    // must stay readable beside it.
    return command == 1171 ? 170 : command == 1173 ? kSizeBoxWidth : 100;
}
