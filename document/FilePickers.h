// The program's file and folder pickers: one per kind of file, each with its
// filter, the folder and name it remembers for that kind (the folder
// globals), and the questions its dialog asks. The dialogs themselves come
// from the installed user interface (CUserInterface::ChooseFile and
// ChooseFolder); what is chosen and remembered is decided here, without a
// window. User-interface thread only.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

struct FileDialogRequest;

inline constexpr const char* kImageFilter =
    "All Image Files (*.gif;*.png;*.jpg;*.jpeg;*.bmp)|*.gif;*.jpg;*.jpeg;*.png;*.bmp|GIF "
    "(*.gif)|*.gif|JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg|PNG (*.png)|*.png|BMP(*.bmp)|*.bmp|All Files "
    "(*.*)|*.*||";
inline constexpr const char* kSoundFilter =
    "Sound Files |*.mid;*.wma;*.wav;*.au;*.snd;*.mp3;*.aiff|MIDI (*.mid )|*.mid|Basic Audio "
    "(*.au;*.snd)|*.au;*.snd|Wave (*.wav )|*.wav|mp3 (*.mp3 )|*.mp3|AIFF (*.aiff)|*.aiff|All "
    "Files (*.*)|*.*||";
inline constexpr const char* kHTMLFilter =
    "HTML Files |*.htm;*.html;*.shtml|(*.htm)|*.htm|(*.html)|*.html|(*.shtml)|*.shtml|(*.*)  "
    "|*.*||";
inline constexpr const char* kTextFilter =
    "Text Files |*.rtf;*.txt;*.html;*.htm|(*.rtf)|*.rtf|(*.txt)|*.txt|(*.htm)|*.htm|(*.html)|*."
    "html|(*.*)  |*.*||";
inline constexpr const char* kScriptFilter = "(*.js)|*.js|(*.*)  |*.*||";
inline constexpr const char* kProjectFileFilter = "(*.qel)|*.qel|(*.*)  |*.*||";
inline constexpr const char* kAllFilesFilter = "All Files (*.*)|*.*|";

// The project option word's bit that keeps attached files relative.
inline constexpr DWORD kProjectRelativePathsBit = 0x1000000;
// The folder browser's flags that PickFolder adds unless told not to.
inline constexpr UINT kPickFolderBrowseFlags = 0x407D;

inline constexpr const char* kWebExtensionQuestion =
    "You have changed the file extension from '.qel'.\n\nIf you are trying to create an HTML or "
    "SVG version of\nthe project, please use the 'Publish Project' menu item\nunder the "
    "'Publish' menu.\n\nThis 'Save' function is intended for saving a project\nin the QEL format. "
    "It will NOT convert the project into\nHTML or any other format.\n\nIf you would like to "
    "continue saving with the new extension\nanyway press the 'No' button. Otherwise please "
    "press 'Yes'\n\nWould you like to go back and add the correct file (.qel) extension?";
inline constexpr const char* kFolderNotEmptyQuestion =
    "The folder you have chosen contains files. Do you still want to use it?\n\n Press 'No' to "
    "choose again";
inline constexpr const char* kViewLocationTitle = "View Location Only (cannot be changed)";
inline constexpr const char* kLocateHTMLScriptTitle = "Locate HTML JavaScript Library File";
inline constexpr const char* kLocateSVGScriptTitle = "Locate SVG JavaScript Library File";
inline constexpr const char* kSaveProjectAsTitle = "Save Current Project As";
inline constexpr const char* kOpenProjectTitle = "Open Project";
inline constexpr const char* kAppendProjectTitle = "Append File to Current Project";
inline constexpr const char* kOpenTemplateTitle =
    "Open as Template (opens a copy of the selected project file)";

// The text filter with "(*.ext)|*.ext|" in front when the extension (given
// with its dot) is not among its patterns, so that the default type comes
// first.
CString TextFilterFor(const char* defaultExtension);
// The name a script-library locator shows: the base name without a trailing
// version digit, then "*.js" ("xuhtm25.js" gives "xuhtm2*.js").
CString ScriptFilePattern(const char* path);
// The default extension a picker takes from a remembered path when none is
// given: the name's text from its first '.', dot included ("" without one).
CString ExtensionFromRemembered(const char* path);
// TRUE for the extensions a project must not be saved under: htm, html, svg.
BOOL IsWebExtension(const char* path);

// Shows an image dialog (open, or save with the request's picture): its
// "Enable Preview" box starts from the main window's document's
// kFlagImagePreview and is kept there when the dialog closes, chosen or
// not. Without a document the preview starts on and nothing is kept.
BOOL ChooseImageFile(FileDialogRequest& request);

// Each returns the remembered path of its kind after the user chose a file,
// or null when the user cancelled (nothing is changed then). A null default
// extension takes the remembered one.
const char* PickImageFile(const char* defaultExtension);
const char* PickMidiFile(const char* defaultExtension);
const char* PickWaveFile(const char* defaultExtension);
// Any sound file, from the folder of the last one chosen.
const char* PickSoundFile(const char* defaultExtension);
const char* PickHTMLFile(const char* defaultExtension);
const char* PickTextFile(const char* defaultExtension);
const char* PickTextFileToSave(const char* defaultExtension);
// `path` holds MAX_PATH bytes: the start path in, the chosen path out (at
// most 259 characters). Returns the chosen extension, or null.
const char* PickFile(char* path, const char* filter);
BOOL ViewFileLocation(CString& path, BOOL keepFolder);
BOOL LocateHTMLScriptFile(const char* path, CString& chosen);
BOOL LocateSVGScriptFile(const char* path, CString& chosen);
// The project's Save As picker. With an option word the dialog offers
// relative or absolute paths (from and into kProjectRelativePathsBit) and
// questions a web extension. Returns DOCPATH, or null.
const char* PickProjectFileToSave(const char* defaultExtension, DWORD* optionWord);
// The project open picker, whose dialog previews the pages of the selected
// project. Titled for an append when `openModeFlags` holds kDocumentAppend.
// Returns DOCPATH (with the project file name and DOCEXT stored), or null.
const char* PickProjectFile(const char* defaultExtension, DWORD openModeFlags);
// The template picker, with the same preview, in the folder of the
// templates. Returns the chosen path (kept as the template path), or null.
const char* PickTemplateProject(const char* defaultExtension);

// The folder browser: TRUE with the chosen folder (a chosen file gives its
// folder). The root and the owner have no meaning here and are ignored.
BOOL BrowseForFolder(const char* title, CString& folder, const void* root, void* owner, UINT flags);
// Browses until the user settles: FALSE on cancel or when the choice is the
// current folder; with `askWhenNotEmpty` a folder holding files is
// questioned ("No" browses again).
BOOL PickFolder(void* owner, CString& folder, const char* title, BOOL askWhenNotEmpty, UINT flags,
                BOOL useFlagsUnchanged);
