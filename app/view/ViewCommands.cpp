#include "app/view/ViewCommands.h"

#include "app/view/ViewSettings.h"
#include "model/core/FolderGlobals.h"
#include "platform/system/Launcher.h"

#include <cctype>
#include <string>

namespace {

inline constexpr int kZoomToolCommand = 22828;
inline constexpr int kZoomedPageCommand = 22845;
inline constexpr int kVertexEditorCommand = 23790;
inline constexpr int kGuidesOnTopCommand = 23210;
inline constexpr int kViewModeZoom = 6;

std::string LowerScheme(const CString& address) {
    const std::string text = address.GetString();
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return {};
    std::string scheme = text.substr(0, colon);
    for (char& c : scheme) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return {};
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    return scheme;
}

} // namespace

DWORD ApplyOutlineCommand(int command, DWORD style) {
    const DWORD both = kOutlineWithHandles | kOutlineHandles;
    switch (command) {
    case ID_OUTLINE_SWITCH:
        return style ^ kOutlineSwitch;
    case ID_OUTLINE_ZERO_WIDTH:
        return (style & kOutlineZeroWidth) ? style & ~kOutlineZeroWidth
                                           : style | kOutlineZeroWidth | kOutlineSwitch;
    case ID_OUTLINE_SELECTION:
        return (style & both) == both ? style & ~both : style | both | kOutlineSwitch;
    case ID_OUTLINE_HANDLES_ONLY: {
        const bool handlesOnly = (style & both) == kOutlineHandles;
        style |= kOutlineHandles;
        return handlesOnly ? style | kOutlineWithHandles
                           : (style & ~kOutlineWithHandles) | kOutlineSwitch;
    }
    case ID_OUTLINE_ALL:
        return style | kOutlineMask;
    default:
        return style;
    }
}

ViewCommandState GetViewCommandState(int command, const ViewCommandContext& context) {
    ViewCommandState state;
    state.known = true;
    const DWORD both = kOutlineWithHandles | kOutlineHandles;
    switch (command) {
    case 22908:
        state.checked = (context.displayFlags & kViewShowBorder) != 0;
        break;
    case 22909:
        state.checked = (context.displayFlags & kViewShowGrid) != 0;
        break;
    case 22947:
        state.checked = (context.displayFlags & kViewSnapToGrid) != 0;
        break;
    case 23200:
        state.checked = (context.displayFlags & kViewShowGuides) != 0;
        break;
    case kGuidesOnTopCommand:
        state.enabled = (context.displayFlags & kViewShowGuides) != 0;
        state.checked = (context.displayFlags & kViewGuidesOnTop) != 0;
        break;
    case 23311:
        state.checked = (context.displayFlags & kViewHighRender) != 0;
        break;
    case ID_OUTLINE_ZERO_WIDTH:
        state.checked = (context.outlineStyle & kOutlineZeroWidth) != 0;
        break;
    case ID_OUTLINE_SELECTION:
        state.checked = (context.outlineStyle & both) == both;
        break;
    case ID_OUTLINE_HANDLES_ONLY:
        state.checked = (context.outlineStyle & both) == kOutlineHandles;
        break;
    case kZoomToolCommand:
        state.checked = context.editMode == kViewModeZoom;
        break;
    case kZoomedPageCommand:
        state.checked = context.zoomed;
        break;
    case kVertexEditorCommand:
        state.checked = context.showVertexEditor;
        break;
    default:
        state.known = false;
        break;
    }
    return state;
}

bool IsWebAddress(const CString& address) {
    const std::string scheme = LowerScheme(address);
    return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "ftp";
}

bool OpenWebAddress(const CString& address,
                    const std::function<bool(const CString&)>& confirmFile) {
    if (!IsWebAddress(address)) {
        if (LowerScheme(address) != "file" || !confirmFile || !confirmFile(address))
            return false;
    }
    return OpenDocument(address.GetString(), "open") != FALSE;
}

// ---- Display toggles, shortcuts and web commands ------------------------------------

bool ApplyDisplayCommand(int command, DWORD& flags) {
    DWORD bit = 0;
    switch (command) {
    case 22908:
        bit = kViewShowBorder;
        break;
    case 22909:
        bit = kViewShowGrid;
        break;
    case 22947:
        bit = kViewSnapToGrid;
        break;
    case 23200:
        bit = kViewShowGuides;
        break;
    case kGuidesOnTopCommand:
        bit = kViewGuidesOnTop;
        break;
    case 23311:
        bit = kViewHighRender;
        break;
    default:
        return false;
    }
    flags ^= bit;
    return true;
}

int ShortcutCommand(int key, bool ctrl, bool alt, bool shift) {
    if (shift)
        return 0;
    if (key == kShortcutF5 && !alt)
        return ctrl ? 23864 : 23839;
    if (ctrl && !alt) {
        switch (key) {
        case 'B':
            return 22908;
        case 'D':
            return 22909;
        case 'M':
            return 22947;
        case 'P':
            return 22993;
        default:
            return 0;
        }
    }
    if (alt && !ctrl) {
        switch (key) {
        case '1':
            return ID_OUTLINE_SELECTION;
        case '2':
            return ID_OUTLINE_HANDLES_ONLY;
        case '3':
            return ID_OUTLINE_ZERO_WIDTH;
        case 'Q':
            return 23277;
        default:
            return 0;
        }
    }
    return 0;
}

bool IsInertViewCommand(int command) {
    static constexpr int kInert[] = {22973, 22784, 22785, 22786, 22791, 22794,
                                     22809, 23061, 57856, 23635, 23839, 23864};
    for (int inert : kInert)
        if (inert == command)
            return true;
    return false;
}

CString WebCommandAddress(int command) {
    switch (command) {
    case 23082:
        return GetNewsletterPageURL();
    case 22955:
        return GetContactPageURL();
    case 23098:
        return GetForumPageURL();
    case 22963:
        return GetSupportPageURL();
    case 22971:
        return GetHomePageURL();
    case 22954:
        return GetPurchasePageURL();
    case 23863: {
        // The hosting offers, on the program's own web site.
        CString address = GetHomePageURL();
        if (address.IsEmpty())
            return address;
        if (address.Right(1) != "/")
            address += "/";
        address += "referrer/host_offers.php?app=QELTobbinV2&ver=2";
        return address;
    }
    default:
        return CString();
    }
}
