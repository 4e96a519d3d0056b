// The toolbar base of every bar of the main window and the text editor, and
// the registry of live bars. A bar is a wxAuiToolBar: the toolbar control's
// button list becomes its tools (rebuilt whole when the list changes, since
// the AUI bar cannot insert), the image list the strip's slices, the
// rebar's chevron the bar's overflow menu, and the platform's customisation
// dialog our own (ui/dialogs/CustomizeToolbarDialog).
#pragma once

#include "app/ToolbarButtons.h"
#include "platform/base/CString.h"

#include <wx/aui/auibar.h>

class wxControl;

#include <functional>
#include <list>
#include <vector>

class CXuToolBar;

// A registry record: one per live bar.
struct CToolbarWnd {
    CToolbarWnd() = default;
    CToolbarWnd(CXuToolBar* bar, int commandId, const char* title, int sizeMode, bool showLabel,
                bool largeButtons);
    // Stores the text cut at its first colon.
    void SetTitle(const char* text);

    CXuToolBar* bar = nullptr;
    wxWindow* hwnd = nullptr; // the bar's window when the record was made
    int sizeMode = 0;         // 0: the bar's fixed layout; else the client width by 29
    int commandId = 0;
    CString title; // with its colon
    unsigned char showLabel = 1;
    unsigned char largeButtons = 0;
};

CXuToolBar* FindToolbarWnd(const wxWindow* window, int* sizeMode = nullptr,
                           int* commandId = nullptr);
CXuToolBar* FindToolbarById(int commandId);
bool GetToolbarWndById(int commandId, CToolbarWnd& record);
bool GetToolbarWndByHwnd(const wxWindow* window, CToolbarWnd& record);
wxSize GetToolbarWndSize(const wxWindow* window);
bool SetToolbarLabelFlag(const wxWindow* window, bool flag);
int GetToolbarLabelFlag(const wxWindow* window);
bool RegisterToolbarWnd(const CToolbarWnd& record);
void UnregisterToolbarWnd(const CXuToolBar* bar);
const std::list<CToolbarWnd>& ToolbarRegistry();

class CXuToolBar : public wxAuiToolBar {
public:
    explicit CXuToolBar(wxWindow* parent);
    ~CXuToolBar() override;

    // The sizes of the two modes.
    virtual int GetSmallImageWidth() const { return 16; }
    virtual int GetSmallImageHeight() const { return 16; }
    virtual int GetSmallButtonWidth() const { return 32; }
    virtual int GetSmallButtonHeight() const { return 29; }
    virtual int GetLargeImageWidth() const { return 32; }
    virtual int GetLargeImageHeight() const { return 32; }
    virtual int GetLargeButtonWidth() const { return 42; }
    virtual int GetLargeButtonHeight() const { return 42; }
    virtual bool WantsTwoColumns() const { return false; }
    virtual bool HasTwoColumns() const { return false; }
    // Stores the mode and its four sizes; changes nothing on screen.
    virtual void SetLargeButtons(bool large);

    // Set-up from a descriptor list (see the .cpp); returns 1.
    int SetupToolbarButtons(int smallBitmapId, int largeBitmapId, int imageCount,
                            const TBBUTTON* descriptors, const CToolbarWnd& record);
    // The images the bar's strips hold, before the set-up: a button whose
    // picture changes with a state (Lock/Unlock) takes slots no descriptor
    // names, and every one of them must exist.
    void SetStripImages(int images) { m_stripImages = images; }
    // The images the bar holds now.
    int ImageCount() const { return int(m_images.size()); }
    // Small or large buttons, rebuilding the images only when needed.
    void SetButtonImages(bool large);
    // The bar's own size switch (the bars with controls re-place them).
    virtual void SetButtonSize(bool large);
    void ApplyButtonSizes();
    // Text under the buttons ("ToolBars" "Label").
    void ShowButtonLabels(bool show);
    bool ButtonLabelsShown() const { return m_labels; }
    void SetCheckButtonImage(int command, int image);
    // Horizontal in the top and bottom docks, vertical in the side ones.
    void SetBarAlignmentStyle(int style);
    bool IsVertical() const { return m_vertical; }
    // The size its band needs.
    wxSize BandSize() const;
    // Opens the customisation dialog (also on a double click on the bar).
    void Customize();
    // Per-bar hooks: the main window keeps the bar settings.
    void SaveBarState() {}
    void RestoreBarState() {}
    void ResetBarState() {}
    void ResetBarLayout() {}

    const CString& Title() const { return m_title; }
    bool LargeButtons() const { return m_largeButtons; }
    wxSize ImageSize() const { return wxSize(m_imageWidth, m_imageHeight); }
    wxSize ButtonSize() const { return wxSize(m_buttonWidth, m_buttonHeight); }
    const std::vector<TBBUTTON>& Descriptors() const { return m_descriptors; }
    // The bar's buttons: descriptor indexes, kAddedSeparator for an extra
    // separator.
    const std::vector<int>& Buttons() const { return m_buttons; }
    // After the user changed the buttons: the new list, the controls
    // re-placed and the docks told.
    void SetButtons(const std::vector<int>& buttons);
    bool HasCommand(int command) const;
    // The command of a tool id and back (ids above 0x7FFF are remapped).
    static int ToolIdOf(int command);
    static int CommandOfTool(int toolId);
    int ImageListBuilds() const { return m_imageListBuilds; }
    // The commands the overflow menu offered last, in order.
    const std::vector<int>& LastChevronCommands() const { return m_chevronCommands; }

    // The prompt of a button ("status prompt\ntooltip"): the main window's
    // command table's; the text editor's bars have their own.
    virtual CString PromptOf(int command) const;

    // Where the bar reports the status prompt of the button under the
    // pointer (empty when it leaves), and that its size changed.
    std::function<void(const CString&)> onStatusPrompt;
    std::function<void(CXuToolBar&)> onLayoutChanged;

protected:
    // The bars with embedded controls: the control that replaces a
    // command's button, null for none.
    virtual wxWindow* EmbeddedControlOf(int /*command*/) const { return nullptr; }
    virtual void PlaceEmbeddedControls() {}
    void Rebuild();
    void NotifyLayoutChanged();

private:
    void BuildImages();
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnDoubleClick(wxMouseEvent& event);

    int m_imageWidth = 16;
    int m_imageHeight = 16;
    int m_buttonWidth = 32;
    int m_buttonHeight = 29;
    std::vector<TBBUTTON> m_descriptors;
    std::vector<int> m_buttons;
    std::vector<wxBitmap> m_images;
    bool m_hasImages = false;
    CString m_title;
    bool m_largeButtons = false;
    int m_imageCount = 0;
    int m_stripImages = 0;
    int m_smallBitmapId = 0;
    int m_largeBitmapId = 0;
    bool m_labels = false;
    bool m_vertical = false;
    int m_hoverTool = -1;
    int m_imageListBuilds = 0;
    std::vector<int> m_chevronCommands;
};

// The kinds of embedded control.
inline constexpr int kEmbeddedCombo = 0;
inline constexpr int kEmbeddedEdit = 1;
inline constexpr int kEmbeddedButton = 2;
// A control its owner made and handed to the bar, kept at its own size.
inline constexpr int kEmbeddedOwn = 3;
inline constexpr const char* kHelpButtonCaption = "Publish To Web (free)";

struct EmbeddedControl {
    int command;
    wxWindow* control; // owned by the bar's window once created
    int kind;
    bool editable; // a combo box with an edit field
    wxRect rect;   // where it was placed; empty when its command is not on the bar
};

// A bar whose table of embedded controls puts live controls in place of
// some buttons. The controls are child windows that the AUI bar lays out
// as tools of their own, so the Windows bar's trick of saving and restoring
// the pixels under them around its custom drawing has nothing to do here.
class CQELComboToolbar : public CXuToolBar {
public:
    explicit CQELComboToolbar(wxWindow* parent);
    // Creates the table's controls, then the bar's buttons; 0 when a
    // control could not be created.
    int SetupButtons(int smallBitmapId, int largeBitmapId, int imageCount,
                     const TBBUTTON* descriptors, const CToolbarWnd& record);
    void SetButtonSize(bool large) override;
    // Sizes and shows the controls whose command is on the bar, hides the
    // others; 0 when a control could not be created.
    int PositionEmbeddedControls();
    // Plain (0) or default (1) push-button look for the control of
    // `command`; the number of entries looked at when it is not there.
    int ResetEmbeddedButton(int command);
    int SetEmbeddedButtonDefault(int command);
    // The separator width a command's control takes.
    virtual int EmbeddedControlWidth(int command) const;
    const std::vector<EmbeddedControl>& ControlTable() const { return m_controls; }
    // Puts a control the owner made (a child of the bar) in the place of
    // `command`; before the set-up.
    void AdoptControl(int command, wxControl* control);
    wxWindow* ControlOf(int command) const { return EmbeddedControlOf(command); }

protected:
    void AddControlEntry(int command, int kind, bool editable = false);
    wxWindow* EmbeddedControlOf(int command) const override;
    void PlaceEmbeddedControls() override { PositionEmbeddedControls(); }
    bool CreateControl(EmbeddedControl& entry);
    int SetButtonStyle(int command, bool isDefault);

    std::vector<EmbeddedControl> m_controls;
};

class CQELEditStatus : public CQELComboToolbar {
public:
    explicit CQELEditStatus(wxWindow* parent);
};

class CQELDisplayStatus : public CQELComboToolbar {
public:
    explicit CQELDisplayStatus(wxWindow* parent);
};

class CQELSceneStatus : public CQELComboToolbar {
public:
    explicit CQELSceneStatus(wxWindow* parent);
    int EmbeddedControlWidth(int command) const override;
};

// The Publish bar. Its drop-down menu (22547) is left out: no button of
// the bar has the drop-down style.
class CQELPreviewStatus : public CQELComboToolbar {
public:
    explicit CQELPreviewStatus(wxWindow* parent);
};

class CQELToolButtonsBar : public CQELComboToolbar {
public:
    explicit CQELToolButtonsBar(wxWindow* parent) : CQELComboToolbar(parent) {}
    bool WantsTwoColumns() const override;
    bool HasTwoColumns() const override;

protected:
    int m_twoColumns = 0; // never set: the bar does not wrap into two columns
};

class CQELToolBigButtonsBar : public CQELToolButtonsBar {
public:
    explicit CQELToolBigButtonsBar(wxWindow* parent) : CQELToolButtonsBar(parent) {}
};

// The text editor's two bars (their editor constructs and sets them up).
class CQELTextFileBar : public CQELComboToolbar {
public:
    explicit CQELTextFileBar(wxWindow* parent);
    CString PromptOf(int command) const override;
    int GetSmallButtonWidth() const override { return 23; }
    int GetSmallButtonHeight() const override { return 23; }
    int GetLargeButtonWidth() const override { return 39; }
    int GetLargeButtonHeight() const override { return 39; }
    int EmbeddedControlWidth(int command) const override;
};

class CQELTextFormatBar : public CQELComboToolbar {
public:
    static constexpr int kSizeBoxWidth = 72;
    explicit CQELTextFormatBar(wxWindow* parent);
    CString PromptOf(int command) const override;
    int GetSmallButtonWidth() const override { return 23; }
    int GetSmallButtonHeight() const override { return 23; }
    int GetLargeButtonWidth() const override { return 39; }
    int GetLargeButtonHeight() const override { return 39; }
    int EmbeddedControlWidth(int command) const override;
};
