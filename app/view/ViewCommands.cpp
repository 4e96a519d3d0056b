/*
 * Holds the logic behind view menu commands, apart from any window. The outline and display
 * functions work out new flag values, and GetViewCommandState reads the same bits to tell how a
 * menu item should look. The address functions map web commands to pages and decide which
 * addresses may be handed to the system to open. Nothing is kept between calls; the caller passes
 * in the state and stores the result.
 */
#include "app/view/ViewCommands.h"

#include "app/view/ViewSettings.h"
#include "model/core/FolderGlobals.h"
#include "platform/system/Launcher.h"

#include <cctype>
#include <string>

namespace {

inline constexpr int kViewModeZoom = 6;

std::string LowerScheme(const CString& address) {
    const std::string text = address.GetString();
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return {};
    std::string scheme = text.substr(0, colon);
    for (char& c : scheme) {
        // The cast matters because the character functions are undefined for negative values,
        // which a plain char can hold.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return {};
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    return scheme;
}

// A page of the program's own web site, empty without a home page.
// A page of the program's web site. The home page's own path and query
// stay out: appended to them the page's address would be no address.
CString ProgramSitePage(const char* page) {
    CString address = GetHomeSiteRoot();
    if (address.IsEmpty())
        return address;
    address += page;
    return address;
}

} // namespace

// Returns the new style and leaves storing it to the caller. Turning a single kind of outline on
// also sets kOutlineSwitch, while turning it off leaves that switch alone.
DWORD ApplyOutlineCommand(int command, DWORD style) {
    const DWORD both = kOutlineWithHandles | kOutlineHandles;
    switch (command) {
    case kCmdOutlineSwitch:
        return style ^ kOutlineSwitch;
    case kCmdShowZeroWidthOutlines:
        return (style & kOutlineZeroWidth) ? style & ~kOutlineZeroWidth
                                           : style | kOutlineZeroWidth | kOutlineSwitch;
    case kCmdShowSelectionOutline:
        // Counts as on only with both bits set, so from the handles-only state this command goes
        // to the full outline instead of switching off.
        return (style & both) == both ? style & ~both : style | both | kOutlineSwitch;
    case kCmdShowSelectionHandlesOnly: {
        // Read before the next line sets the handles bit, which would make the earlier state
        // unrecognisable. Repeating the command goes from handles only to both bits.
        const bool handlesOnly = (style & both) == kOutlineHandles;
        style |= kOutlineHandles;
        return handlesOnly ? style | kOutlineWithHandles
                           : (style & ~kOutlineWithHandles) | kOutlineSwitch;
    }
    case kCmdOutlineAll:
        // Sets the bits and never clears them, so a second call changes nothing.
        return style | kOutlineMask;
    default:
        return style;
    }
}

// The checks use the same bit tests as ApplyOutlineCommand, so a check mark and the effect of the
// next click agree. Commands not listed come back with `known` false.
ViewCommandState GetViewCommandState(int command, const ViewCommandContext& context) {
    ViewCommandState state;
    state.known = true;
    const DWORD both = kOutlineWithHandles | kOutlineHandles;
    switch (command) {
    case kCmdDisplayGuideBorder:
        state.checked = (context.displayFlags & kViewShowBorder) != 0;
        break;
    case kCmdDisplayGridGuide:
        state.checked = (context.displayFlags & kViewShowGrid) != 0;
        break;
    case kCmdEnableSnapGrid:
        state.checked = (context.displayFlags & kViewSnapToGrid) != 0;
        break;
    case kCmdDisplayAlignmentGuides:
        state.checked = (context.displayFlags & kViewShowGuides) != 0;
        break;
    case kCmdGuidesOnTop:
        // Disabled while the guides are hidden, though the check mark still shows the stored bit.
        state.enabled = (context.displayFlags & kViewShowGuides) != 0;
        state.checked = (context.displayFlags & kViewGuidesOnTop) != 0;
        break;
    case kCmdHighRenderWorkWindow:
        state.checked = (context.displayFlags & kViewHighRender) != 0;
        break;
    case kCmdShowZeroWidthOutlines:
        state.checked = (context.outlineStyle & kOutlineZeroWidth) != 0;
        break;
    case kCmdShowSelectionOutline:
        state.checked = (context.outlineStyle & both) == both;
        break;
    case kCmdShowSelectionHandlesOnly:
        state.checked = (context.outlineStyle & both) == kOutlineHandles;
        break;
    case kCmdZoomTool:
        state.checked = context.editMode == kViewModeZoom;
        break;
    case kCmdZoomedPage:
        state.checked = context.zoomed;
        break;
    case kCmdShowVertexEditor:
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
    // Compares whole schemes, so a drive path such as "c:\x", whose scheme reads as "c", is not a
    // web address.
    return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "ftp";
}

bool OpenWebAddress(const CString& address,
                    const std::function<bool(const CString&)>& confirmFile) {
    if (!IsWebAddress(address)) {
        // A file address needs the caller's consent, and a missing callback counts as a refusal;
        // it is tested first because calling an empty std::function throws. Other schemes are
        // turned down without asking.
        if (LowerScheme(address) != "file" || !confirmFile || !confirmFile(address))
            return false;
    }
    return OpenDocument(address.GetString(), "open") != FALSE;
}

// ---- Display toggles, shortcuts and web commands ------------------------------------

bool ApplyDisplayCommand(int command, DWORD& flags) {
    DWORD bit = 0;
    switch (command) {
    case kCmdDisplayGuideBorder:
        bit = kViewShowBorder;
        break;
    case kCmdDisplayGridGuide:
        bit = kViewShowGrid;
        break;
    case kCmdEnableSnapGrid:
        bit = kViewSnapToGrid;
        break;
    case kCmdDisplayAlignmentGuides:
        bit = kViewShowGuides;
        break;
    case kCmdGuidesOnTop:
        bit = kViewGuidesOnTop;
        break;
    case kCmdHighRenderWorkWindow:
        bit = kViewHighRender;
        break;
    default:
        return false;
    }
    // Flips just the chosen bit; an unknown command has already returned with the flags untouched.
    flags ^= bit;
    return true;
}

// Only looks the address up and opens nothing. The result is empty for other commands, and for the
// two site pages when there is no home site root, so callers should expect an empty string.
CString WebCommandAddress(int command) {
    switch (command) {
    case kCmdNewsletter:
        return GetNewsletterPageURL();
    case kCmdContact:
        return GetContactPageURL();
    case kCmdCommunityForums:
        return GetForumPageURL();
    case kCmdOnlineSupport:
        return GetSupportPageURL();
    case kCmdHomePage:
        return GetHomePageURL();
    case kCmdUpgradeInformation:
        return GetPurchasePageURL();
    case kCmdHostingOptions:
        // The hosting offers, on the program's own web site.
        return ProgramSitePage("referrer/host_offers.php?app=QELTobbinV2&ver=2");
    case kCmdCheckForUpdates:
        // The download page, which names the newest version.
        return ProgramSitePage("download/?app=QELTobbinV2&ver=2");
    default:
        return CString();
    }
}
