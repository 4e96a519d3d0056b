// The command table itself: one row per command, in menu order.
#include "app/Commands.h"

namespace {

using Owner = CommandOwner;
using Menu = CommandMenu;

// The short names keep a table row to two or three lines. This owner has every row of the Edit and
// Insert menus and none of the View menu, whose rows are split between the view and the frame.
constexpr Owner kDoc = Owner::kDocument;
// Has both "&Print...", which has no key, and "&Publish Project...", which has Ctrl+P. Giving
// Ctrl+P to printing as well would make FindTableFaults report a key taken twice, and
// CommandOfShortcut would return whichever row comes first, which is the one in the File menu.
constexpr Owner kViewOwner = Owner::kView;
// Has the rows that show and hide the tool bars and the rulers, nearly all of the Options menu,
// and "E&xit". The three help ids without a menu (kCmdHelp, kCmdContextHelp and kCmdDefaultHelp)
// are here as well, next to "Help &Topics", which holds F1.
constexpr Owner kFrameOwner = Owner::kFrame;
// In the table below only "&Open..." and "Print Set&up..." use it. The recent-file rows that
// WithRecentFiles adds have the same owner, so opening a project by dialog and opening it from the
// recent list are both commands of the application.
constexpr Owner kApp = Owner::kApplication;
// Rows with this owner make an id known without giving it an effect: FindCommand finds them and
// IsInertCommand is true for them. FindTableFaults does not ask them for a way in, but reports one
// that stands in a menu, so they all use Menu::kNone. They may still hold keys, as F5 and Ctrl+F5
// do, and those keys are then taken for other commands.
constexpr Owner kNothing = Owner::kInert;

// The flags are bits and are joined with '|', as in kCheck | kSep. This one is on rows whose state
// is on or off, such as the bars, the guides and the hide settings, and also on internal rows such
// as the layout presets.
constexpr unsigned kCheck = kRowCheck;
// Set on the row that begins a new group within its menu or cascade: "&Save" carries it after the
// rows for opening and appending, and "All &Above" after the next and previous object. A row put
// in front of such a row, as the new head of the group, has to take the flag over, or the group is
// split in the wrong place.
constexpr unsigned kSep = kRowSeparator;
// Carried by the "Check &Links" row alone, together with kSep. Code that wants to know about it
// asks IsPendingCommand, which looks the row up by id.
constexpr unsigned kPending = kRowPending;
// For commands that have no place in a menu; each row that has it uses Menu::kNone. It counts as a
// way in for FindTableFaults, so without it a row such as "Print Directly", which has no key
// either, would be reported unless its id were on a tool bar.
constexpr unsigned kInside = kRowInternal;
// Used by the rows that end, continue, close or open a drawing. They have neither a menu nor a
// key, so this flag is what satisfies the way-in check. The two rows that choose between a closed
// and an open line combine it with kCheck.
constexpr unsigned kPopup = kRowContextMenu;
// Carried by "Edit Object" alone, which acts on the object under the pointer. As with kInside and
// kPopup, it tells FindTableFaults that the missing menu and key are intended.
constexpr unsigned kMouse = kRowMouse;

// Cascading menus.
constexpr const char* kToolbars = "&Toolbars";
// Rows belong to one cascade when they have the same menu and the same submenu text, so these
// constants are used in place of repeated literals. The mnemonic counts in the parent menu: here
// 'L' stands beside U, R, T, C, P, O, I, D, A and N of the Edit menu, and a new Edit entry needs a
// letter outside these eleven.
constexpr const char* kSelect = "Se&lect";
// This and the cascades below hang in the Object menu, which is nearly out of letters. Its own
// entries and the five cascade titles take twenty-two, all different, and leave only F, J, Q and
// W. A new entry with any other letter is reported by FindTableFaults.
constexpr const char* kOrder = "&Order";
// Its entries take L, H, R, T, V and B. Several of these are also used in the Object menu itself,
// as 'L' is by "&Lock/Unlock", but the two do not clash: one is entered under "&Object/&Align" and
// the other under "&Object/".
constexpr const char* kAlign = "&Align";
// The title takes 'Z' in the Object menu, and "Space Evenly Hori&zontally" takes 'Z' again inside
// the cascade. Both are allowed because the title is checked with its parent menu and the entry
// with its siblings, which use W, H, A and E.
constexpr const char* kSizing = "Si&ze and Spacing";
// The entries are worded to follow the title, as in "Hide" and then "on Mouse Over". Taken alone
// such a label says little, which is why the second half of each row's text repeats the word, as
// in "Hide on Mouseover".
constexpr const char* kHide = "&Hide";
// The title takes 'Y', since 'L' belongs to "&Lock/Unlock" and 'A' to "&Align" in the same menu.
// Inside, the entries use H, V, S, I, D, M and C; the two size entries differ only by 'S' and 'I'
// within the same word.
constexpr const char* kLayout = "La&yout";

// A row gives id, owner, menu, cascade, label, shortcut, flags, text and, optionally, a picture
// name. The text is a sentence, '\n' and a short title; most inert rows leave it empty. Order
// matters: it is the order within each menu, and the first row wins when an id or key is repeated.
// A row without menu, key or way-in flag passes the check only if its id is on a tool bar, as "Get
// Help" has to be. Shortcuts must be spelled as ParseShortcut reads them: "Ctrl+Shift+S", "Del".
const std::vector<CommandRow> kTable = {
    // ---- File ----
    {kCmdFileNew, kDoc, Menu::kFile, nullptr, "&New", "Ctrl+N", 0,
     "Create a new project\nNew Project", "document-new"},
    {kCmdFileOpen, kApp, Menu::kFile, nullptr, "&Open...", "Ctrl+O", 0,
     "Open an existing project\nOpen Project", "document-open"},
    {kCmdOpenTemplate, kDoc, Menu::kFile, nullptr, "Open as &Template...", nullptr, 0,
     "Open a copy of a project to start a new one from it\nOpen Template"},
    {kCmdAppendProject, kDoc, Menu::kFile, nullptr, "Appen&d Project...", nullptr, 0,
     "Add the pages of another project to this one\nAppend Project"},
    {kCmdFileSave, kDoc, Menu::kFile, nullptr, "&Save", "Ctrl+S", kSep,
     "Save the active project\nSave", "document-save"},
    {kCmdFileSaveAs, kDoc, Menu::kFile, nullptr, "Save &As...", "Ctrl+Shift+S", 0,
     "Save the active project under a new name\nSave As", "document-save-as"},
    {kCmdRestoreLast, kDoc, Menu::kFile, nullptr, "&Restore Last Saved", nullptr, kSep,
     "Open the project again as it was last saved\nRestore Last", "document-revert"},
    {kCmdRecoverPrevious, kDoc, Menu::kFile, nullptr, "Re&cover Previous", nullptr, 0,
     "Open the backup copy of the project saved before the last save\nRecover Previous"},
    {kCmdLoadIntroduction, kDoc, Menu::kFile, nullptr, "Load &Introduction", nullptr, kSep,
     "Open the introduction project\nLoad Introduction"},
    {kCmdLoadTutorials, kDoc, Menu::kFile, nullptr, "Load Tutoria&ls", nullptr, 0,
     "Open the how-to project\nLoad Tutorials"},
    {kCmdLoadTutorialProject, kDoc, Menu::kFile, nullptr, "Online Tutorial Pro&jects", nullptr, 0,
     "Open the tutorial projects' page in the browser\nTutorial Projects"},
    {kCmdFilePrint, kViewOwner, Menu::kFile, nullptr, "&Print...", nullptr, kSep,
     "Print the current page\nPrint", "document-print"},
    {kCmdFilePrintPreview, kViewOwner, Menu::kFile, nullptr, "Print Pre&view", nullptr, 0,
     "Show the current page as it will be printed\nPrint Preview", "document-print-preview"},
    {kCmdFilePrintSetup, kApp, Menu::kFile, nullptr, "Print Set&up...", nullptr, 0,
     "Choose the printer and its paper\nPrint Setup", "document-page-setup"},
    {kCmdFilePrintDirect, kViewOwner, Menu::kNone, nullptr, "Print Directly", nullptr, kInside,
     "Print the current page without asking\nPrint"},
    // (the recent files, kCmdRecentFileFirst to kCmdRecentFileLast, are added below)
    {kCmdAppExit, kFrameOwner, Menu::kFile, nullptr, "E&xit", nullptr, kSep,
     "Quit the program, asking to save the project\nExit", "application-exit"},

    // ---- Edit ----
    {kCmdUndo, kDoc, Menu::kEdit, nullptr, "&Undo", "Ctrl+Z", 0, "Undo the last action\nUndo",
     "edit-undo"},
    {kCmdRedo, kDoc, Menu::kEdit, nullptr, "&Redo", "Ctrl+Y", 0,
     "Redo the previously undone action\nRedo", "edit-redo"},
    {kCmdCut, kDoc, Menu::kEdit, nullptr, "Cu&t", "Ctrl+X", kSep,
     "Cut the selection and put it on the Clipboard\nCut", "edit-cut"},
    {kCmdCopy, kDoc, Menu::kEdit, nullptr, "&Copy", "Ctrl+C", 0,
     "Copy the selection and put it on the Clipboard\nCopy", "edit-copy"},
    {kCmdPaste, kDoc, Menu::kEdit, nullptr, "&Paste", "Ctrl+V", 0,
     "Insert Clipboard contents\nPaste", "edit-paste"},
    {kCmdPasteClone, kDoc, Menu::kEdit, nullptr, "Paste Cl&one", nullptr, 0,
     "Paste an object that shares the copied object's shape and settings\nPaste Clone"},
    {kCmdDuplicate, kDoc, Menu::kEdit, nullptr, "Dupl&icate", nullptr, 0,
     "Place a copy of the selection beside it\nDuplicate"},
    {kCmdDelete, kDoc, Menu::kEdit, nullptr, "&Delete", "Del", 0,
     "Delete the selected objects\nDelete", "edit-delete"},
    {kCmdSelectAll, kDoc, Menu::kEdit, nullptr, "Select &All Objects", "Ctrl+A", kSep,
     "Select every object of the page\nSelect All", "edit-select-all"},
    {kCmdNextObject, kDoc, Menu::kEdit, kSelect, "&Next Object", nullptr, 0,
     "Select the next object\nNext Object", "object-next"},
    {kCmdPreviousObject, kDoc, Menu::kEdit, kSelect, "&Previous Object", nullptr, 0,
     "Select the previous object\nPrevious Object", "object-previous"},
    {kCmdSelectAbove, kDoc, Menu::kEdit, kSelect, "All &Above", nullptr, kSep,
     "Select the objects above the current one\nAll Above"},
    {kCmdSelectBelow, kDoc, Menu::kEdit, kSelect, "All &Below", nullptr, 0,
     "Select the objects below the current one\nAll Below"},
    {kCmdSelectLeft, kDoc, Menu::kEdit, kSelect, "All &Left", nullptr, 0,
     "Select the objects left of the current one\nAll Left"},
    {kCmdSelectRight, kDoc, Menu::kEdit, kSelect, "All &Right", nullptr, 0,
     "Select the objects right of the current one\nAll Right"},
    {kCmdSelectAboveRight, kDoc, Menu::kEdit, kSelect, "Above and Ri&ght", nullptr, 0,
     "Select the objects above and right of the current one\nAbove and Right"},
    {kCmdSelectAboveLeft, kDoc, Menu::kEdit, kSelect, "Above and L&eft", nullptr, 0,
     "Select the objects above and left of the current one\nAbove and Left"},
    {kCmdSelectBelowRight, kDoc, Menu::kEdit, kSelect, "Below and R&ight", nullptr, 0,
     "Select the objects below and right of the current one\nBelow and Right"},
    {kCmdSelectBelowLeft, kDoc, Menu::kEdit, kSelect, "Below and Le&ft", nullptr, 0,
     "Select the objects below and left of the current one\nBelow and Left"},
    {kCmdCleanComponents, kDoc, Menu::kEdit, nullptr, "Clea&n Components...", nullptr, kSep,
     "Remove the objects, components and pictures nothing uses\nClean Components"},

    // ---- View ----
    {kCmdFileBar, kFrameOwner, Menu::kView, kToolbars, "&File Bar", nullptr, kCheck,
     "Show or hide the File bar\nFile Bar"},
    {kCmdPageBar, kFrameOwner, Menu::kView, kToolbars, "&Page Bar", nullptr, kCheck,
     "Show or hide the Page bar\nPage Bar"},
    {kCmdToolsBar, kFrameOwner, Menu::kView, kToolbars, "&Tools Bar", nullptr, kCheck,
     "Show or hide the Tools bar\nTools Bar"},
    {kCmdEditBar, kFrameOwner, Menu::kView, kToolbars, "&Edit Bar", nullptr, kCheck,
     "Show or hide the Edit bar\nEdit Bar"},
    {kCmdArrangeBar, kFrameOwner, Menu::kView, kToolbars, "&Arrange Bar", nullptr, kCheck,
     "Show or hide the Arrange bar\nArrange Bar"},
    {kCmdPublishBar, kFrameOwner, Menu::kView, kToolbars, "P&ublish Bar", nullptr, kCheck,
     "Show or hide the Publish bar\nPublish Bar"},
    {kCmdDisplayBar, kFrameOwner, Menu::kView, kToolbars, "&Display Bar", nullptr, kCheck,
     "Show or hide the Display bar\nDisplay Bar"},
    {kCmdRulers, kFrameOwner, Menu::kView, nullptr, "&Rulers", nullptr, kCheck,
     "Show or hide the rulers\nRulers", "rulers"},
    {kCmdToolbarOptions, kFrameOwner, Menu::kView, nullptr, "Toolbar &Options ...", nullptr, 0,
     "Choose the bars, their buttons and where they stand\nToolbar Options"},
    {kCmdDisplayGuideBorder, kViewOwner, Menu::kView, nullptr, "Display Guide &Border", "Ctrl+B",
     kCheck | kSep, "Show or hide the page's guide border\nDisplay Guide Border", "guide-border"},
    {kCmdDisplayGridGuide, kViewOwner, Menu::kView, nullptr, "Display &Grid Guide", "Ctrl+D",
     kCheck, "Show or hide the grid\nDisplay Grid Guide", "grid-guide"},
    {kCmdEnableSnapGrid, kViewOwner, Menu::kView, nullptr, "Enable S&nap Grid", "Ctrl+M", kCheck,
     "Snap objects to the grid\nEnable Snap Grid", "snap-grid"},
    {kCmdDisplayAlignmentGuides, kViewOwner, Menu::kView, nullptr, "Display &Alignment Guides",
     nullptr, kCheck, "Show or hide the alignment guides\nDisplay Alignment Guides",
     "alignment-guides"},
    {kCmdGuidesOnTop, kViewOwner, Menu::kView, nullptr, "Alignment Guides on To&p", nullptr, kCheck,
     "Draw the alignment guides above the objects\nGuides on Top"},
    {kCmdClearAlignmentTabs, kViewOwner, Menu::kView, nullptr, "&Clear All Alignment Tabs", nullptr,
     0, "Remove every tab stop of both rulers\nClear All Alignment Tabs"},
    {kCmdShowSelectionOutline, kViewOwner, Menu::kView, nullptr, "Show &Selection Outline", "Alt+1",
     kCheck | kSep, "Outline the selected object with its handles\nSelection Outline"},
    {kCmdShowSelectionHandlesOnly, kViewOwner, Menu::kView, nullptr, "Show Selection &Handles Only",
     "Alt+2", kCheck, "Show only the handles of the selected object\nSelection Handles Only"},
    {kCmdShowZeroWidthOutlines, kViewOwner, Menu::kView, nullptr, "Show &Zero Width Outlines",
     "Alt+3", kCheck, "Outline objects that have no outline of their own\nZero Width Outlines"},
    {kCmdOutlineSwitch, kViewOwner, Menu::kNone, nullptr, "Outline Switch", nullptr, kInside,
     "Switch the selection outlines on or off\nOutline Switch"},
    {kCmdOutlineAll, kViewOwner, Menu::kNone, nullptr, "All Outlines", nullptr, kInside,
     "Show every selection outline\nAll Outlines"},
    {kCmdZoomTool, kViewOwner, Menu::kView, nullptr, "Change the Zoom &Level", nullptr,
     kCheck | kSep, "Click to zoom in, right-click to zoom out\nZoom", "zoom-in"},
    {kCmdZoomedPage, kViewOwner, Menu::kView, nullptr, "Zoomed Pag&e", nullptr, kCheck,
     "Show the page zoomed, or at its normal size\nZoomed Page"},
    {kCmdQuickProperties, kFrameOwner, Menu::kView, nullptr, "&Quick Properties Editor", "Alt+Q",
     kCheck | kSep, "Show the Quick Properties Editor\nQuick Properties Editor",
     "quick-properties"},
    {kCmdShowVertexEditor, kViewOwner, Menu::kView, nullptr,
     "Show &Vertex Editor when Path or Polygon is selected", nullptr, kCheck,
     "Open the vertex editor for a selected path or polygon\nVertex Editor"},

    // ---- Insert ----
    {kCmdRectangle, kDoc, Menu::kInsert, nullptr, "&Rectangle", nullptr, 0,
     "Draw a rectangle\nRectangle", "tool-rectangle"},
    {kCmdEllipse, kDoc, Menu::kInsert, nullptr, "&Ellipse", nullptr, 0, "Draw an ellipse\nEllipse",
     "tool-ellipse"},
    {kCmdPolygon, kDoc, Menu::kInsert, nullptr, "&Polygon", nullptr, 0, "Draw a polygon\nPolygon",
     "tool-polygon"},
    {kCmdCurve, kDoc, Menu::kInsert, nullptr, "&Curve", nullptr, 0, "Draw a curve\nCurve",
     "tool-curve"},
    {kCmdInsertText, kDoc, Menu::kInsert, nullptr, "&Text", nullptr, kSep, "Draw a text box\nText",
     "tool-text"},
    {kCmdInsertTitle, kDoc, Menu::kInsert, nullptr, "Tit&le", nullptr, 0, "Draw a title\nTitle",
     "tool-title"},
    {kCmdInsertCode, kDoc, Menu::kInsert, nullptr, "C&ode Text", nullptr, 0,
     "Enter code text\nEnter Code Text", "tool-code"},
    {kCmdEnterHtml, kDoc, Menu::kInsert, nullptr, "Enter &HTML", nullptr, 0,
     "Enter HTML for the page's body\nEnter HTML"},
    {kCmdImportHtml, kDoc, Menu::kInsert, nullptr, "&Import HTML...", nullptr, 0,
     "Place the text of an HTML file\nImport HTML"},
    {kCmdInsertImage, kDoc, Menu::kInsert, nullptr, "Ima&ge...", nullptr, kSep,
     "Place an image\nImage", "tool-image"},
    {kCmdEmbedMedia, kDoc, Menu::kInsert, nullptr, "Em&bed a File or Media...", nullptr, 0,
     "Embed a file, a sound or a video\nEmbed a File or Media", "tool-media"},

    // ---- Object ----
    {kCmdObjectEditMode, kDoc, Menu::kObject, nullptr, "&Select", nullptr, 0,
     "Select and move objects\nSelect", "tool-select"},
    {kCmdPageLayoutMode, kDoc, Menu::kObject, nullptr, "&Page Layout Mode", nullptr, 0,
     "Select objects by their place on the page\nPage Layout"},
    {kCmdEditVertices, kDoc, Menu::kObject, nullptr, "Edit &Vertices", nullptr, 0,
     "Move, add and delete the points of a shape\nEdit Vertices", "tool-vertices"},
    {kCmdGroup, kDoc, Menu::kObject, nullptr, "&Group", nullptr, kSep,
     "Group the selected objects\nGroup", "group"},
    {kCmdUngroup, kDoc, Menu::kObject, nullptr, "&Ungroup", nullptr, 0,
     "Ungroup the selected group\nUngroup", "ungroup"},
    {kCmdMergeIntoPath, kDoc, Menu::kObject, nullptr, "&Merge into Path", nullptr, 0,
     "Join the shapes of a group into one path\nMerge into Path"},
    {kCmdTextToPath, kDoc, Menu::kObject, nullptr, "Te&xt to Path", nullptr, 0,
     "Turn the text's letters into a path\nText to Path"},
    {kCmdToFront, kDoc, Menu::kObject, kOrder, "To &Front", nullptr, 0,
     "Bring the object to the front\nTo Front", "order-to-front"},
    {kCmdForward, kDoc, Menu::kObject, kOrder, "For&ward", nullptr, 0,
     "Bring the object forward\nForward", "order-forward"},
    {kCmdBack, kDoc, Menu::kObject, kOrder, "&Back", nullptr, 0, "Send the object back\nBack",
     "order-back"},
    {kCmdToBack, kDoc, Menu::kObject, kOrder, "To Bac&k", nullptr, 0,
     "Send the object to the back\nTo Back", "order-to-back"},
    {kCmdAlignLeft, kDoc, Menu::kObject, kAlign, "&Left", nullptr, 0,
     "Align the objects' left edges\nAlign Left", "align-left"},
    {kCmdAlignCentreHorizontal, kDoc, Menu::kObject, kAlign, "Center &Horizontal", nullptr, 0,
     "Center the objects horizontally\nAlign Center Horizontal", "align-centre-horizontal"},
    {kCmdAlignRight, kDoc, Menu::kObject, kAlign, "&Right", nullptr, 0,
     "Align the objects' right edges\nAlign Right", "align-right"},
    {kCmdAlignTop, kDoc, Menu::kObject, kAlign, "&Top", nullptr, kSep,
     "Align the objects' top edges\nAlign Top", "align-top"},
    {kCmdAlignCentreVertical, kDoc, Menu::kObject, kAlign, "Center &Vertical", nullptr, 0,
     "Center the objects vertically\nAlign Center Vertical", "align-centre-vertical"},
    {kCmdAlignBottom, kDoc, Menu::kObject, kAlign, "&Bottom", nullptr, 0,
     "Align the objects' bottom edges\nAlign Bottom", "align-bottom"},
    {kCmdSameWidth, kDoc, Menu::kObject, kSizing, "Same &Width", nullptr, 0,
     "Give the selected objects the width of the first\nSame Width"},
    {kCmdSameHeight, kDoc, Menu::kObject, kSizing, "Same &Height", nullptr, 0,
     "Give the selected objects the height of the first\nSame Height"},
    {kCmdSameSize, kDoc, Menu::kObject, kSizing, "Same Width &and Height", nullptr, 0,
     "Give the selected objects the size of the first\nSame Size"},
    {kCmdSpaceEvenlyHorizontally, kDoc, Menu::kObject, kSizing, "Space Evenly Hori&zontally",
     nullptr, kSep, "Give the selected objects equal gaps side by side\nSpace Horizontally"},
    {kCmdSpaceEvenlyVertically, kDoc, Menu::kObject, kSizing, "Space Evenly V&ertically", nullptr,
     0, "Give the selected objects equal gaps one above the other\nSpace Vertically"},
    {kCmdLockUnlock, kDoc, Menu::kObject, nullptr, "&Lock/Unlock", nullptr, kSep,
     "Lock or unlock the selected object\nLock/Unlock", "lock-unlocked"},
    {kCmdLockAll, kDoc, Menu::kObject, nullptr, "Loc&k All Objects", nullptr, 0,
     "Lock every object of the project\nLock All", "lock-locked"},
    {kCmdUnlockAll, kDoc, Menu::kObject, nullptr, "U&nlock All Objects", nullptr, 0,
     "Unlock every object of the project\nUnlock All"},
    {kCmdHideOnMouseOver, kDoc, Menu::kObject, kHide, "on Mouse &Over", nullptr, kCheck,
     "Hide the object while the mouse is over it\nHide on Mouseover"},
    {kCmdHideOnMouseLeave, kDoc, Menu::kObject, kHide, "on Mouse &Leave", nullptr, kCheck,
     "Hide the object when the mouse leaves it\nHide on Mouse Leave"},
    {kCmdHideWhileLoading, kDoc, Menu::kObject, kHide, "&While Loading", nullptr, kCheck,
     "Hide the object while the page loads\nHide While Loading"},
    {kCmdHideAfterLoading, kDoc, Menu::kObject, kHide, "&After Loading", nullptr, kCheck,
     "Hide the object once the page has loaded\nHide After Loading"},
    {kCmdRelativeHorizontalPosition, kDoc, Menu::kObject, kLayout, "Relative &Horizontal Position",
     nullptr, kCheck,
     "Place the object relative to the window's width\nRelative Horizontal Position"},
    {kCmdRelativeVerticalPosition, kDoc, Menu::kObject, kLayout, "Relative &Vertical Position",
     nullptr, kCheck,
     "Place the object relative to the window's height\nRelative Vertical Position"},
    {kCmdRelativeHorizontalSize, kDoc, Menu::kObject, kLayout, "Relative Horizontal &Size", nullptr,
     kCheck, "Size the object relative to the window's width\nRelative Horizontal Size"},
    {kCmdRelativeVerticalSize, kDoc, Menu::kObject, kLayout, "Relative Vertical S&ize", nullptr,
     kCheck, "Size the object relative to the window's height\nRelative Vertical Size"},
    {kCmdToggleHiddenDesktop, kDoc, Menu::kObject, kLayout, "Hidden in the &Desktop Layout",
     nullptr, kSep, "Show or hide the object in the desktop layout\nHidden in Desktop Layout"},
    {kCmdToggleHiddenMobile, kDoc, Menu::kObject, kLayout, "Hidden in the &Mobile Layout", nullptr,
     0, "Show or hide the object in the mobile layout\nHidden in Mobile Layout"},
    {kCmdCopyLayoutTransform, kDoc, Menu::kObject, kLayout, "&Copy Placement to the Other Layout",
     nullptr, 0, "Give the other layout the object's placement in this one\nCopy Layout"},
    {kCmdAttach, kDoc, Menu::kObject, nullptr, "A&ttach...", nullptr, kSep,
     "Attach the object to the next object you select\nAttach two Objects"},
    {kCmdUnattach, kDoc, Menu::kObject, nullptr, "Unatta&ch", nullptr, 0,
     "Detach the object attached to this one\nUnattach"},
    {kCmdColorEnhance, kDoc, Menu::kObject, nullptr, "Color &Enhance...", nullptr, kSep,
     "Adjust the colours of the selected image\nColor Enhance"},
    {kCmdLinks, kFrameOwner, Menu::kObject, nullptr, "L&inks...", nullptr, 0,
     "Edit the links of the object\nLinks", "tool-links"},
    {kCmdTextEditor, kDoc, Menu::kObject, nullptr, "Text Edito&r...", nullptr, 0,
     "Edit the text of the selected text object\nText Editor"},
    {kCmdEditMedia, kDoc, Menu::kObject, nullptr, "Edit Em&bedded Media...", nullptr, 0,
     "Edit the selected embedded file or media\nEdit Media"},
    {kCmdPageEditor, kViewOwner, Menu::kObject, nullptr, "Page E&ditor...", nullptr, 0,
     "Opens the page properties editor\nEdit Page Properties"},
    {kCmdObjectEditor, kFrameOwner, Menu::kNone, nullptr, "Object Editor", nullptr, kInside,
     "Edit the properties of the selected object\nObject Editor"},
    {kCmdEditCurrentObject, kFrameOwner, Menu::kNone, nullptr, "Edit Object", nullptr, kMouse,
     "Edit the object under the pointer\nEdit Object"},

    // ---- Page ----
    {kCmdPageAdd, kDoc, Menu::kPage, nullptr, "&Add New Page", nullptr, 0,
     "Add a page after the last one\nAdd New Page"},
    {kCmdPageInsert, kDoc, Menu::kPage, nullptr, "&Insert New Page", nullptr, 0,
     "Insert a page before the current one\nInsert New Page"},
    {kCmdPageCut, kDoc, Menu::kPage, nullptr, "Cu&t Page", nullptr, kSep,
     "Remove the current page and keep a copy of it\nCut Page"},
    {kCmdPageCopy, kDoc, Menu::kPage, nullptr, "&Copy Page", nullptr, 0,
     "Keep a copy of the current page\nCopy Page"},
    {kCmdPagePaste, kDoc, Menu::kPage, nullptr, "&Paste Page", nullptr, 0,
     "Add a page made from the copied page\nPaste Page"},
    {kCmdPageDelete, kDoc, Menu::kPage, nullptr, "&Delete Page", nullptr, 0,
     "Delete the current page\nDelete Page"},
    {kCmdNextPage, kDoc, Menu::kPage, nullptr, "&Next Page", nullptr, kSep,
     "Show the next page\nNext Page", "go-next"},
    {kCmdPreviousPage, kDoc, Menu::kPage, nullptr, "Pre&vious Page", nullptr, 0,
     "Show the previous page\nPrevious Page", "go-previous"},
    {kCmdPageListOrder, kDoc, Menu::kPage, nullptr, "Page List &Order...", nullptr, kSep,
     "Order, rename and delete the pages\nPage List Order"},
    {kCmdIncludeObject, kDoc, Menu::kPage, nullptr, "Include the Ob&ject", nullptr, kSep,
     "Show the last selected object on this page too\nInclude the Object"},
    {kCmdIncludeOnAllPages, kDoc, Menu::kPage, nullptr, "Include on A&ll Pages", nullptr, 0,
     "Show the last selected object on every page\nInclude on all Pages"},
    {kCmdIncludeOnSelectedPages, kDoc, Menu::kPage, nullptr, "Include on &Selected Pages...",
     nullptr, 0,
     "'Includes' the selected object on a selection of pages.\nInclude on "
     "selected pages"},
    {kCmdPageBackground, kViewOwner, Menu::kPage, nullptr, "Page &Background...", nullptr, kSep,
     "Lets you edit the page's background properties\nPage Background", "page-background"},

    // ---- Publish ----
    {kCmdPublishProject, kViewOwner, Menu::kPublish, nullptr, "&Publish Project...", "Ctrl+P", 0,
     "Publish the project\nPublish Project", "publish-project"},
    {kCmdPublishToWeb, kDoc, Menu::kPublish, nullptr, "Publish to &Web", nullptr, 0,
     "Publish to free web server\nPublish to Web"},
    {kCmdUpgradeAccount, kDoc, Menu::kPublish, nullptr, "&Upgrade Account...", nullptr, 0,
     "Create or update your hosting account\nUpgrade Account"},
    {kCmdViewYourWebsite, kDoc, Menu::kPublish, nullptr, "View Your Web&site", nullptr, 0,
     "Open your published site in the browser\nView Your Website"},
    {kCmdPreviewHtmlPage, kDoc, Menu::kPublish, nullptr, "Preview &HTML", "F7", kSep,
     "Previews current page in browser\nPreview HTML", "preview-page"},
    {kCmdPreviewHtmlProject, kDoc, Menu::kPublish, nullptr, "Preview HTML Pro&ject", nullptr, 0,
     "Previews project in browser\nPreview HTML Project"},
    {kCmdPreviewSvgPage, kDoc, Menu::kPublish, nullptr, "Preview S&VG", "F9", 0,
     "Previews the current page in SVG\nPreview SVG"},
    {kCmdPreviewSvgProject, kDoc, Menu::kPublish, nullptr, "Preview SVG Projec&t", nullptr, 0,
     "Previews the entire project in SVG\nPreview SVG Project"},
    {kCmdPreviewPageInBrowser, kDoc, Menu::kPublish, nullptr,
     "Preview the Current Page in the Selected &Browser", nullptr, kSep,
     "Preview the current page in the selected browser\nPreview the current page", "preview-page"},
    {kCmdPreviewAllInBrowser, kDoc, Menu::kPublish, nullptr,
     "Preview &All Pages in the Selected Browser", nullptr, 0,
     "Preview all pages in the selected browser\nPreview all pages"},
    {kCmdCheckLinks, kViewOwner, Menu::kPublish, nullptr, "Check &Links", nullptr, kSep | kPending,
     "Check the project's links\nCheck Links"},

    // ---- Options ----
    {kCmdGuideDisplayOptions, kFrameOwner, Menu::kOptions, nullptr, "&Guide/Display Options...",
     nullptr, 0, "Set the guides, grid and display of the editing view\nGuide/Display Options"},
    {kCmdProjectOptions, kFrameOwner, Menu::kOptions, nullptr, "&Project Options...", nullptr, 0,
     "Set the options of the open project\nProject Options"},
    {kCmdWorkspaceOptions, kFrameOwner, Menu::kOptions, nullptr, "&Workspace Options...", nullptr,
     kSep, "Set the program's options\nWorkspace Options"},
    {kCmdPreviewFolderOptions, kFrameOwner, Menu::kOptions, nullptr,
     "Preview &Temporary Directory...", nullptr, 0,
     "Set the Preview temporary directory\nPreview Folder"},
    {kCmdLinkListManager, kFrameOwner, Menu::kOptions, nullptr, "&Link List Manager...", nullptr, 0,
     "Link List Manager\nLink List Manager"},
    {kCmdHighRenderWorkWindow, kViewOwner, Menu::kOptions, nullptr, "&High Render Work Window",
     nullptr, kCheck | kSep, "Draw the editing view in high quality\nHigh Render Work Window"},
    {kCmdSaveLinksListOnExit, kDoc, Menu::kOptions, nullptr, "&Save the Links List on Program Exit",
     nullptr, kCheck,
     "Keep the list of links you used "
     "for the next start\nSave Links "
     "List"},

    // ---- Help ----
    {kCmdHelpIndex, kFrameOwner, Menu::kHelp, nullptr, "Help &Topics", "F1", 0,
     "Open the program's help pages\nHelp Topics", "help-contents"},
    {kCmdStartupScreen, kViewOwner, Menu::kHelp, nullptr, "&Startup Screen", nullptr, 0,
     "Show the start screen\nStartup Screen"},
    {kCmdEnableAllPopupTips, kDoc, Menu::kHelp, nullptr, "Enable all &Popup Tips", nullptr, 0,
     "Show every tip again\nEnable all Popup Tips"},
    {kCmdReadmeFile, kViewOwner, Menu::kHelp, nullptr, "&Readme File", nullptr, kSep,
     "Open the read-me file\nReadme"},
    {kCmdCommunityForums, kViewOwner, Menu::kHelp, nullptr, "Community &Forums", nullptr, 0,
     "Open the community forums in the browser\nCommunity Forums"},
    {kCmdOnlineSupport, kViewOwner, Menu::kHelp, nullptr, "Online S&upport", nullptr, 0,
     "Open the support pages in the browser\nOnline Support"},
    {kCmdHomePage, kViewOwner, Menu::kHelp, nullptr, "Ho&me Page", nullptr, 0,
     "Open the program's home page in the browser\nHome Page"},
    {kCmdNewsletter, kViewOwner, Menu::kHelp, nullptr, "&Newsletter", nullptr, 0,
     "Open the newsletter page in the browser\nNewsletter"},
    {kCmdContact, kViewOwner, Menu::kHelp, nullptr, "&Contact", nullptr, 0,
     "Open the contact page in the browser\nContact"},
    {kCmdCheckForUpdates, kViewOwner, Menu::kHelp, nullptr, "Check for Up&dates...", nullptr, kSep,
     "Look for a newer version of the program\nCheck for Updates"},
    {kCmdHostingOptions, kViewOwner, Menu::kHelp, nullptr, "Hosting &Options...", nullptr, 0,
     "Open the hosting offers in the browser\nHosting Options"},
    {kCmdUpgradeInformation, kViewOwner, Menu::kHelp, nullptr, "Upgrade &Information", nullptr, 0,
     "Information on upgrading\nUpgrade Information", "upgrade-information"},
    {kCmdAppAbout, kFrameOwner, Menu::kHelp, nullptr, "&About Plenwick...", nullptr, kSep,
     "Show the program's version and maker\nAbout", "help-about"},
    {kCmdHelp, kFrameOwner, Menu::kNone, nullptr, "Help", nullptr, kInside,
     "Open the program's help pages\nHelp"},
    {kCmdContextHelp, kFrameOwner, Menu::kNone, nullptr, "Context Help", nullptr, kInside,
     "Open the program's help pages\nHelp"},
    {kCmdDefaultHelp, kFrameOwner, Menu::kNone, nullptr, "Default Help", nullptr, kInside,
     "Open the program's help pages\nHelp"},

    // ---- tool bar buttons, keys, context menus and posted commands ----
    {kCmdToolbarHelpButton, kFrameOwner, Menu::kNone, nullptr, "Get Help", nullptr, 0,
     "Get help on the toolbars\nHelp Button", "help-browser"},
    {kCmdDeleteVertexOrObject, kDoc, Menu::kNone, nullptr, "Delete Point or Object", nullptr,
     kInside, "Delete the current point, or the object\nDelete"},
    {kCmdEndDrawing, kViewOwner, Menu::kNone, nullptr, "End Drawing", nullptr, kInside,
     "End the drawing of the path\nEnd Drawing"},
    {kCmdEndDrawingOpen, kViewOwner, Menu::kNone, nullptr, "End Drawing - Open Ended", nullptr,
     kPopup, "End the path where it stands\nEnd Drawing - Open Ended"},
    {kCmdEndDrawingClosed, kViewOwner, Menu::kNone, nullptr, "End Drawing - Closed", nullptr,
     kPopup, "End the path with a line back to its start\nEnd Drawing - Closed"},
    {kCmdContinueDrawing, kViewOwner, Menu::kNone, nullptr, "Continue Drawing", nullptr, kPopup,
     "Go on drawing the path\nContinue Drawing"},
    {kCmdCloseLine, kViewOwner, Menu::kNone, nullptr, "Draw line from last point to first point",
     nullptr, kPopup | kCheck, "Close the curve\nClose"},
    {kCmdNoCloseLine, kViewOwner, Menu::kNone, nullptr,
     "Do not draw line from last point to first point", nullptr, kPopup | kCheck,
     "Leave the curve open\nOpen"},
    {kCmdPathMove, kViewOwner, Menu::kNone, nullptr, "Path: Move", nullptr, kInside,
     "Move to a new point\nMove"},
    {kCmdPathLines, kViewOwner, Menu::kNone, nullptr, "Path: Lines", nullptr, kInside,
     "Draw lines\nLines"},
    {kCmdPathRectangle, kViewOwner, Menu::kNone, nullptr, "Path: Rectangle", nullptr, kInside,
     "Draw a rectangle\nRectangle"},
    {kCmdPathEllipse, kViewOwner, Menu::kNone, nullptr, "Path: Ellipse", nullptr, kInside,
     "Draw an ellipse\nEllipse"},
    {kCmdPathSpline, kViewOwner, Menu::kNone, nullptr, "Path: Spline", nullptr, kInside,
     "Draw a spline\nSpline"},
    {kCmdPathNothing, kViewOwner, Menu::kNone, nullptr, "Path: Nothing", nullptr, kInside,
     "Draw nothing\nNothing"},
    {kCmdViewPresetCombined, kFrameOwner, Menu::kNone, nullptr, "Combined Layout", nullptr,
     kInside | kCheck, "Show both layouts\nCombined"},
    {kCmdViewPresetDesktop, kFrameOwner, Menu::kNone, nullptr, "Desktop Layout", nullptr,
     kInside | kCheck, "Show the desktop layout\nDesktop"},
    {kCmdViewPresetMobile, kFrameOwner, Menu::kNone, nullptr, "Mobile Layout", nullptr,
     kInside | kCheck, "Show the mobile layout\nMobile"},
    {kCmdViewOptionA, kFrameOwner, Menu::kNone, nullptr, "View Option A", nullptr, kInside | kCheck,
     "View option\nOption"},
    {kCmdViewOptionB, kFrameOwner, Menu::kNone, nullptr, "View Option B", nullptr, kInside | kCheck,
     "View option\nOption"},
    {kCmdViewOptionC, kFrameOwner, Menu::kNone, nullptr, "View Option C", nullptr, kInside | kCheck,
     "View option\nOption"},
    {kCmdViewOptionD, kFrameOwner, Menu::kNone, nullptr, "View Option D", nullptr, kInside | kCheck,
     "View option\nOption"},
    {kCmdViewOptionNone, kFrameOwner, Menu::kNone, nullptr, "No View Option", nullptr,
     kInside | kCheck, "View option\nOption"},
    {kCmdViewOptionE, kFrameOwner, Menu::kNone, nullptr, "View Option E", nullptr, kInside | kCheck,
     "View option\nOption"},

    // ---- commands the program takes and leaves without effect ----
    {kCmdNewsletterTips, kNothing, Menu::kNone, nullptr, "Newsletter Tips", nullptr, 0, ""},
    {kCmdDefineSound, kNothing, Menu::kNone, nullptr, "Define Sound", nullptr, 0, ""},
    {kCmdDefineAction, kNothing, Menu::kNone, nullptr, "Define Action", nullptr, 0, ""},
    {kCmdDefineBehaviors, kNothing, Menu::kNone, nullptr, "Define Behaviors", nullptr, 0, ""},
    {kCmdShading, kNothing, Menu::kNone, nullptr, "Shading", nullptr, 0, ""},
    {kCmdPageMusic, kNothing, Menu::kNone, nullptr, "Page Music", nullptr, 0, ""},
    {kCmdGeometryEditor, kNothing, Menu::kNone, nullptr, "Geometry Editor", nullptr, 0, ""},
    {kCmdInert23061, kNothing, Menu::kNone, nullptr, "Unnamed", nullptr, 0, ""},
    {kCmdNewExternalObject, kNothing, Menu::kNone, nullptr, "New External Object", nullptr, 0, ""},
    {kCmdInertF5, kNothing, Menu::kNone, nullptr, "F5", "F5", 0, ""},
    {kCmdInertCtrlF5, kNothing, Menu::kNone, nullptr, "Ctrl+F5", "Ctrl+F5", 0, ""},
    {kCmdInert23866, kNothing, Menu::kNone, nullptr, "Unnamed", nullptr, 0, ""},
    {kCmdInert23259, kNothing, Menu::kNone, nullptr, "Unnamed", nullptr, 0, ""},
    {kCmdInert23890, kNothing, Menu::kNone, nullptr, "Unnamed", nullptr, 0, ""},
    {kCmdInertFrame114, kNothing, Menu::kNone, nullptr, "Unnamed", nullptr, 0, ""},
    {kCmdObjectBar, kNothing, Menu::kNone, nullptr, "Object Bar", nullptr, 0, ""},
    {kCmdExportIntoBitmap, kNothing, Menu::kNone, nullptr, "Export into Bitmap", nullptr, 0, ""},
    {kCmdDrawTable, kNothing, Menu::kNone, nullptr, "Draw a Table", nullptr, 0, ""},
    {kCmdMouseTriggerEffect, kNothing, Menu::kNone, nullptr, "Mouse Trigger Effect", nullptr, 0,
     ""},
    {kCmdNavigationBarEditor, kNothing, Menu::kNone, nullptr, "Navigation Bar Editor", nullptr, 0,
     ""},
    {kCmdHtmlOrSvgMode, kNothing, Menu::kNone, nullptr, "HTML or SVG mode", nullptr, 0,
     "Choose HTML or SVG output\nHTML or SVG mode", "output-format"},
    {kCmdInert23834, kNothing, Menu::kNone, nullptr, "Unnamed", nullptr, 0, ""},
    {kCmdInert23930, kNothing, Menu::kNone, nullptr, "Unnamed", nullptr, 0, ""},
    {kCmdTableFrameSwitch, kNothing, Menu::kNone, nullptr, "Table Frame Switch", nullptr, 0, ""},
    {kCmdDisplaySwitchBit1, kNothing, Menu::kNone, nullptr, "Display Switch 1", nullptr, 0, ""},
    {kCmdDisplaySwitchBit2, kNothing, Menu::kNone, nullptr, "Display Switch 2", nullptr, 0, ""},
};

// The table with the recent-file entries before File > Exit.
std::vector<CommandRow> WithRecentFiles() {
    // Indexed by the distance from the first recent-file id, so the fourth id takes element 3,
    // "Recent File 4". The rows keep only the pointers, which is sound because string literals
    // last as long as the program. None of the labels has an '&', so they claim no letter in the
    // File menu.
    static const char* const kLabels[] = {
        "Recent File 1",  "Recent File 2",  "Recent File 3",  "Recent File 4",
        "Recent File 5",  "Recent File 6",  "Recent File 7",  "Recent File 8",
        "Recent File 9",  "Recent File 10", "Recent File 11", "Recent File 12",
        "Recent File 13", "Recent File 14", "Recent File 15", "Recent File 16"};
    // Ties the number of labels to the id range. If the range grew by one id without a new label,
    // the loop below would read past the end of the array; with this check the build stops
    // instead.
    static_assert(sizeof kLabels / sizeof kLabels[0] ==
                  kCmdRecentFileLast - kCmdRecentFileFirst + 1);
    // A new vector is needed because kTable is const and the extra rows belong in its middle. The
    // result holds every row of kTable in its old order, plus sixteen.
    std::vector<CommandRow> rows;
    for (const CommandRow& row : kTable) {
        // The place is found by id, not by position, so rows can be added to the File menu without
        // touching this code, and the recent files move along if "E&xit" is moved. The rows are
        // added nowhere else: a table without an Exit row would have no recent files.
        if (row.id == kCmdAppExit) {
            // The ids have to be consecutive, since they are counted up and also give the label.
            // Only the first row gets kSep; as "E&xit" has its own, the sixteen form a group of
            // their own between the two. kRowRecentFile is on all of them and exempts them from
            // the mnemonic check in FindTableFaults. They have no shortcut and no picture name.
            for (UINT id = kCmdRecentFileFirst; id <= kCmdRecentFileLast; ++id)
                rows.push_back(CommandRow{id, kApp, Menu::kFile, nullptr,
                                          kLabels[id - kCmdRecentFileFirst], nullptr,
                                          kRowRecentFile | (id == kCmdRecentFileFirst ? kSep : 0),
                                          "Open this project\nRecent File"});
        }
        // Stands after the test, not in an else branch, so the Exit row itself is copied too,
        // right behind the recent files.
        rows.push_back(row);
    }
    return rows;
}

} // namespace

// The complete table, recent files included; code outside this file gets its rows here and not
// from kTable. The vector is the same at each call and is not changed after it is built, so
// pointers and references to its rows may be kept. FindCommand depends on this, as its index
// stores row addresses.
const std::vector<CommandRow>& CommandTable() {
    // Built on the first call, and only once even if several threads arrive together. It copies
    // kTable, which is itself filled during start-up, so the first call must not come from another
    // file's static initializer: that could run before kTable exists, and the result of the first
    // call is kept for good.
    static const std::vector<CommandRow> rows = WithRecentFiles();
    return rows;
}

// The titles serve two purposes: they are the texts of the menu bar, and FindTableFaults uses them
// to build the names under which it collects mnemonics. Two menus with the same title would
// therefore be checked as one. The nine titles use F, E, V, I, O, P, U, T and H, each once.
const char* MenuTitle(CommandMenu menu) {
    // Has no default branch, so a compiler that warns about unhandled enumerators can point here
    // when a menu is added to CommandMenu.
    switch (menu) {
    case CommandMenu::kFile:
        return "&File";
    case CommandMenu::kEdit:
        return "&Edit";
    case CommandMenu::kView:
        return "&View";
    case CommandMenu::kInsert:
        return "&Insert";
    case CommandMenu::kObject:
        return "&Object";
    case CommandMenu::kPage:
        // Holds 'P' on the menu bar, which is why "P&ublish" below cannot use its first letter.
        return "&Page";
    case CommandMenu::kPublish:
        return "P&ublish";
    case CommandMenu::kOptions:
        // Uses 'T' because 'O' belongs to "&Object". With "&Options" FindTableFaults would report
        // that the menu shares its mnemonic with "&Object".
        return "Op&tions";
    case CommandMenu::kHelp:
        return "&Help";
    // Commands outside the menus have no title; they share the empty result with any value that is
    // not an enumerator.
    case CommandMenu::kNone:
        break;
    }
    // An empty text instead of a null pointer, so that callers can build a std::string from the
    // result without a test, as FindTableFaults does.
    return "";
}

// Lists the nine menus that have a title, in the order of the switch in MenuTitle; kNone is left
// out because it is no menu. FindTableFaults compares the title mnemonics of the menus named here
// only, so a new menu has to be added to this list as well as to MenuTitle to be covered.
const std::vector<CommandMenu>& MenuBarMenus() {
    // Built once and returned by reference, so callers can loop over it without a copy and may
    // keep the reference.
    static const std::vector<CommandMenu> menus = {
        CommandMenu::kFile,    CommandMenu::kEdit,    CommandMenu::kView,
        CommandMenu::kInsert,  CommandMenu::kObject,  CommandMenu::kPage,
        CommandMenu::kPublish, CommandMenu::kOptions, CommandMenu::kHelp};
    return menus;
}
