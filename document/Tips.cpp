/*
 * Shows the document's hints and remembers which of them may appear again. A hint's text is paired
 * with one bit in m_flags or m_tipFlags, and a set bit means the hint is still wanted. The tip
 * methods pass both to ShowTip, which displays the text and rewrites the bit from the user's
 * answer. Some of these methods test the bit first, while others leave that to their caller.
 * OnEnableAllTips sets the bits again in bulk.
 */
#include "document/QELDoc.h"
#include "platform/system/Profile.h"
#include "platform/ui/UserInterface.h"

namespace {

// Each option name is padded so that its dash is the ninth character, and continuation lines start
// with nine spaces to match. Keep both widths equal when editing, or the descriptions no longer
// line up.
constexpr const char* kTargetCopyText =
    "Objects have a Target Copy Option. The 4 options are:\n\nCOPY    -This is the default. W"
    "hen you copy and paste a page \n         each Copy Object will be copied and pasted with"
    " it. \n         A Copied Object is initially identical to its parent \n         but is a"
    " copy that can be changed in any way you wish.\n\nCLONE   -A Cloned Object is a new Obje"
    "ct that shares the same \n         components as its parent. A cloned Object can be move"
    "d,\n         scaled and rotated independently of its parent but \n         changes to it"
    "s components will also affect all clones.\n\nINCLUDE -An Include Object will be Included"
    " in the new page. An \n         Included Object is the same Object. Any modifications \n"
    "         to an Included Object will be reflected on every page \n         that it is Inc"
    "luded. Included Objects are commonly used\n         to create Banners or Navigation Bars"
    " that must have the\n         same appearance and location  on every page.\n\nPRIVATE -A"
    " Private Object is specific to its current page. A \n         private Object will not be"
    " copied, cloned or included\n         in a copied page.\n\nThese options can be set in t"
    "he Object Editor by right clicking the Object and selecting the option from the Copy Pag"
    "e drop box. These options are provided only as a convenience for the PAGE COPY and PASTE"
    " operation. Any Object can still be Copied, Pasted, Cloned or Included onto a new page t"
    "hrough the Edit Menu independently of these settings.";
// A bit of m_flags. ShowTipTargetCopy does not test it, so code that decides whether to call that
// method has to check this same value.
constexpr DWORD kTargetCopyBit = 0x4;
constexpr const char* kRenderText =
    "The Render option will cause an Image Object to be re-rendered at its current display si"
    "ze resolution. By scaling the image to a small size the program will generate a thumbnai"
    "l copy of the original image and automatically publish it with a unique name. \n\nWhen y"
    "ou rotate an image or apply transparency or other rendering effects including anti-alias"
    "ing, the image is automatically re-rendered with the chosen effects.\n\nWhen the Render "
    "option is applied to Vector Geometry, the Object will be rendered at the resolution of t"
    "he Geometry. By setting Vector Geometry to small dimensions in the Geometry Editor it is"
    " possible to create very small image files that are stretched to cover large areas. This"
    " works best with rectangles because they will not display jagged edges.\n\n If a rectang"
    "le has the Render option turned off and has no shading or flat shading and uses no effec"
    "ts, it will be created in HTML as a <div> rather then an image. This takes up less space"
    " than an image. Note: <div>'s, especially those with wide borders, may be sized slightly"
    " differently on different Browsers. If alignment is critical you may wish to leave the R"
    "ender option on.\n\nThe Render option applies primarily to HTML output. SVG can perform "
    "many of these operations directly on vector geometry or the original images.";
// Defined through the shared constant instead of a literal, so this tip and any code testing
// kFlagRenderTip keep using the same bit.
constexpr DWORD kRenderBit = kFlagRenderTip;
constexpr const char* kLockText =
    "When you select an Object, a Key or Lock will be displayed on the Component Toolbar and "
    "Quick Editor to indicate its lock state. You can change its lock state by clicking on th"
    "e Lock or Key.\n\nLocking an Object will disable all transform operations on it. This is"
    " a convenient way to prevent an Object from being accidentally moved, rotated or scaled "
    "once it is positioned the way you wish. To lock any Object select it and click on the To"
    "olbar or Quick Editor key button. To unlock an Object select the Lock button.\n\nNOTE: L"
    "ocked objects cannot be selected with the Select All or group select options. ";
constexpr DWORD kLockBit = kFlagLockTip;
constexpr const char* kPermanentGroupText =
    "A Permanent Group will keep all objects in the Group together. You can separate the obje"
    "cts again by pressing the 'UnGroup' button.\n\nIf you select the 'Render' option (in Qui"
    "ck Properties) for a group, the group will be rendered (in HTML) as a single image compo"
    "sed of all the objects it contains. It may have a single group link but the links of the"
    " objects will not be active.\n\nIf you de-select the 'Render' option, then each object i"
    "n the group will be rendered independantly (as images, text etc.) and each object will u"
    "se its own link.";
constexpr DWORD kPermanentGroupBit = 0x40;
constexpr const char* kFullJustifyText =
    "The Full Justify option will create fully justified text that will be justified only in "
    "newer HTML Browsers. In the text editor, work window and older browsers, the text will a"
    "ppear as left justfied.";
// Bits kept in the same word must stay distinct. If this one reused 0x40, the permanent group's
// bit, dismissing either tip would dismiss both.
constexpr DWORD kFullJustifyBit = 0x80;
constexpr const char* kFTPTabText =
    "\nThe FTP/FTPS tab information is only needed for FTP or FTPS transfers.\n\nYou do not n"
    "eed to add any information  here unless you want to use FTP to transfer pages to your we"
    "b host or to 'Browse' your web server\n";
constexpr DWORD kFTPTabBit = 0x400;
constexpr const char* kAutoScrollText =
    "The Auto-Scroll option will create a fixed size text box on your web page and will add s"
    "croll bars if the text exceeds the box boundary.\n\nThe Auto-Scroll option is not availa"
    "ble in older HTML Browsers like Netscape 4. In those the text will be truncated at the b"
    "ox boundary\n\nIf Auto-Scroll is not used, the text will use as much space as is require"
    "d to display it completely.";
constexpr DWORD kAutoScrollBit = 0x800;
// This text has no bit constant beside it, because ShowTipCodePlaceholder uses
// kFlagCodePlaceholderTip directly.
constexpr const char* kCodePlaceholderText =
    "When you create a 'Code' object, the text of the code will be displayed in the Work Wind"
    "ow as a place holder.\n\nThe code will be executed only when you preview or publish your"
    " page so the results of your code will not be visible until then.";
constexpr const char* kValidCodeText =
    "When you add 'Code' text, you must be sure that is is valid code.\n\n'Code' text will be"
    " stored 'as is' the text link and may cause a problem in the display of the link if, whe"
    "n added to the rest of the link code, it contains a syntax error.\n\nIf you see such a p"
    "roblem you can use the text editor's option 'Expand Hyperlinks' to make the link code vi"
    "sible. Once visible, it can be manually edited in place.";
constexpr DWORD kValidCodeBit = 0x2000;
constexpr const char* kOlderVersionText =
    "Important! The project you are opening now was created with an older version of the prog"
    "ram (version 2.7 or less).\n\nIf you save this project it will be saved in the new forma"
    "t. That means you will no longer be able to open it with older versions of the program.\n\n"
    "If you need to be able to open this file with older versions of the program, be sure to "
    "make a copy of it before saving or save it with a different file name.";
constexpr DWORD kOlderVersionBit = 0x4000;
constexpr const char* kUngroupCtrlText =
    "If you hold the CTRL key down when un-grouping a permanent group, the group will stay in"
    " place as a temporary group.\n\nThis allows you to use CTRL + mouseclick to add or remov"
    "e objects from the group (as you can do with temporary groups) without losing the group "
    "object's attributes (e.g FX, links, etc).\n\nBe sure to re-group afterwards, before de-s"
    "electing, or the temporary group will be lost.\n\nNOTE: A temporary group is deleted whe"
    "n only one object remains so always leave at least two objects if you plan to make the g"
    "roup permanent again. Otherwise your group's attributes will be lost.";
constexpr DWORD kUngroupCtrlBit = 0x8000;
constexpr const char* kWebSafeFontsText =
    "In most situations, only Web Safe fonts should be used in Text objects. They are guarant"
    "eed to be available to all viewers of your page.\n\nIf you use unsafe fonts and the pers"
    "on viewing does not have them installed, then different fonts will be substituted. This "
    "will result in an appearance that is different from what you intended. The text may also"
    " take more or less space which can cause misalignment.\n\nYou can use any font in a Titl"
    "e object because it will be converted to an image of the text when published.\n\nWeb Saf"
    "e fonts are marked with a 'WS' in the drop down font list.\n\n";
// Belongs to m_tipFlags, not m_flags, as does kDoctypeBit. The two words are numbered
// independently, so testing or changing this value in m_flags would touch an unrelated bit.
constexpr DWORD kWebSafeFontsBit = 0x8;
constexpr const char* kDoctypeText =
    "Selecting 'Doctype' in this code object will cause the contents of this object to replac"
    "e the standard doctype in the HTML output. It will not change any other code therefore y"
    "ou will have a doctype that may not match the rest of the generated HTML. This may cause"
    " unexpected behavior on the final HTML page.\n\nDo not use this option unless you fully "
    "understand the implications.\n\nRight-click with your mouse to choose a pre-defined doct"
    "ype or type in the text you want. The text will be used exactly as it is to replace the "
    "exiting doctype.";
constexpr DWORD kDoctypeBit = 0x10;
constexpr const char* kUniqueImagesText =
    "Every published image of an object is normally unique: its file name carries the page's "
    "number and the object's name.\n\nWhen an object is included or cloned on several pages, "
    "or several objects share the same components, clearing 'Unique images per page' or "
    "'Unique images per object' lets them share one image file. This makes the published site "
    "smaller and faster to load, as long as the objects really look the same.";
constexpr DWORD kUniqueImagesBit = kFlagUniqueImagesTip;

} // namespace

// A tip closed with OK keeps its bit set unless "Do not display this message
// again" was ticked; closed any other way it changes nothing.
void CQELDoc::ShowTip(DWORD& bits, DWORD bit, const char* text) {
    // Starts as FALSE because the plain message box has no way to change it. On that path an OK
    // answer therefore always leaves the tip enabled.
    BOOL dontShowAgain = FALSE;
    // The installed dialogs are preferred because they can report the check box through
    // dontShowAgain. The message box is the fallback when m_dialogs is null.
    const int answer = m_dialogs ? m_dialogs->ShowTip(text, dontShowAgain)
                                 : GetUserInterface().MessageBox(text, "Did you know ...", MB_OK);
    if (answer != IDOK)
        return;
    // Only the given bit changes. With bits 0x2400 and bit 0x400, a ticked box leaves 0x2000,
    // while an unticked one leaves 0x2400. Since bits is a reference, the result lands directly in
    // the caller's m_flags or m_tipFlags.
    bits = dontShowAgain ? (bits & ~bit) : (bits | bit);
}

// Calling this while the bit is clear would display a dismissed tip, and a plain OK would then set
// the bit and enable the tip again.
void CQELDoc::ShowTipTargetCopy() {
    // The caller asks only while the bit is set.
    ShowTip(m_flags, kTargetCopyBit, kTargetCopyText);
}

// Relies on the caller's test in the same way as ShowTipTargetCopy, so a new call site needs its
// own check of kFlagRenderTip.
void CQELDoc::ShowTipRender() {
    // The caller asks only while the bit is set.
    ShowTip(m_flags, kRenderBit, kRenderText);
}

// Does no test of kFlagLockTip itself; the check has to come before the call.
void CQELDoc::ShowTipLock() {
    // The caller asks only while the bit is set.
    ShowTip(m_flags, kLockBit, kLockText);
}

// Tests nothing itself, so the caller must check 0x40 in m_flags first.
void CQELDoc::ShowTipPermanentGroup() {
    // The caller asks only while the bit is set.
    ShowTip(m_flags, kPermanentGroupBit, kPermanentGroupText);
}

// The last of the group without a guard of its own; the caller must check 0x80 in m_flags.
void CQELDoc::ShowTipFullJustify() {
    // The caller asks only while the bit is set.
    ShowTip(m_flags, kFullJustifyBit, kFullJustifyText);
}

void CQELDoc::ShowTipFTPTab() {
    // From here on the tip methods that use ShowTip do their own test, so they can be called
    // unconditionally. The guard also protects the user's choice: without it, OK on a dismissed
    // tip would set the bit again.
    if (!(m_flags & kFTPTabBit))
        return;
    ShowTip(m_flags, kFTPTabBit, kFTPTabText);
}

void CQELDoc::ShowTipAutoScroll() {
    if (!(m_flags & kAutoScrollBit))
        return;
    ShowTip(m_flags, kAutoScrollBit, kAutoScrollText);
}

void CQELDoc::ShowTipCodePlaceholder() {
    // The guard and the ShowTip call must name the same bit. Otherwise dismissing the tip would
    // clear one bit while the guard went on reading another, and the tip would keep coming back.
    if (!(m_flags & kFlagCodePlaceholderTip))
        return;
    ShowTip(m_flags, kFlagCodePlaceholderTip, kCodePlaceholderText);
}

void CQELDoc::ShowTipValidCode() {
    if (!(m_flags & kValidCodeBit))
        return;
    ShowTip(m_flags, kValidCodeBit, kValidCodeText);
}

void CQELDoc::ShowTipOlderVersion() {
    // Tests only whether the tip is wanted, not how old the project is. Deciding that the opened
    // file comes from an older version is up to the caller.
    if (!(m_flags & kOlderVersionBit))
        return;
    ShowTip(m_flags, kOlderVersionBit, kOlderVersionText);
}

void CQELDoc::ShowTipUngroupCtrl() {
    if (!(m_flags & kUngroupCtrlBit))
        return;
    ShowTip(m_flags, kUngroupCtrlBit, kUngroupCtrlText);
}

void CQELDoc::ShowTipWebSafeFonts() {
    // Reads and updates m_tipFlags. The guard and the ShowTip argument must both use that word,
    // since 0x8 in m_flags is a different bit.
    if (!(m_tipFlags & kWebSafeFontsBit))
        return;
    ShowTip(m_tipFlags, kWebSafeFontsBit, kWebSafeFontsText);
}

void CQELDoc::ShowTipDoctype() {
    // Uses m_tipFlags as well, so a dismissal here leaves m_flags unchanged.
    if (!(m_tipFlags & kDoctypeBit))
        return;
    ShowTip(m_tipFlags, kDoctypeBit, kDoctypeText);
}

// Bypasses ShowTip because the dialog brings its own content, so no text is passed. It does not
// test kFlagNewObjectTips, so a caller that wants to respect an earlier dismissal has to check it
// first.
void CQELDoc::ShowNewObjectTips() {
    BOOL dontShowAgain = FALSE;
    if (m_dialogs)
        m_dialogs->ShowNewObjectTips(dontShowAgain);
    // The flag is rewritten whatever happened above, with no OK test as in ShowTip. When m_dialogs
    // is null, nothing is shown, dontShowAgain stays FALSE and the flag ends up set.
    m_flags = dontShowAgain ? (m_flags & ~kFlagNewObjectTips) : (m_flags | kFlagNewObjectTips);
}

void CQELDoc::OnEnableAllTips() {
    // Adds the tip bits with OR, so bits of m_flags outside kFlagAllTips keep their values.
    m_flags |= kFlagAllTips;
    // A plain assignment, unlike the OR above: the whole word is replaced, and any bit not in
    // kDefaultTipFlags is lost. A new tip kept in m_tipFlags has to be part of that constant to be
    // enabled again here.
    m_tipFlags = kDefaultTipFlags;
    // These four entries live in the profile, not in the document's flag words, so they are reset
    // separately. Note the opposite polarity: they are written as 0, whereas tip bits are enabled
    // by being set.
    WriteProfileInt("Settings", "ShowDeleteMsg", 0);
    WriteProfileInt("Settings", "ShowDeletePageMsg", 0);
    WriteProfileInt("Document", "WarnAboutBaseUrl", 0);
    WriteProfileInt("Document", "WarnAboutBadChars", 0);
}

// Safe to call at any time in the sense that a clear bit makes it do nothing; the test and the
// update both use kFlagUniqueImagesTip through its local alias.
void CQELDoc::ShowTipUniqueImages() {
    if (m_flags & kUniqueImagesBit)
        ShowTip(m_flags, kUniqueImagesBit, kUniqueImagesText);
}
