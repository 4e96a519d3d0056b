// The text editor's files: which extension each kind offers to open and
// to save, how an opened file is read by its extension, and where an HTML
// file's head section lies.
#pragma once

#include <string>
#include <string_view>

inline constexpr const char* kSaveBeforeOpenQuestion =
    "Do you wish to save the current text Object";
inline constexpr const char* kHeadNoBracketMessage =
    "An open \"<HEAD\" tag was found but no matching close bracket \">\".\n\"Check this HTML and "
    "remove all text outside of the <BODY> tags";
inline constexpr const char* kHeadFoundQuestionStart = "Your HTML file has <HEAD> tags.\n\n";
inline constexpr const char* kHeadFoundQuestionEnd =
    "Would you like to have this code copied to the Header section of the current page in this "
    "project?";
inline constexpr const char* kHeadNoCloseMessage =
    "A close \"</HEAD>\" tag was not found.\nCheck this pages's HEAD text to ensure it is correct";
inline constexpr const char* kHeadAddedQuestion =
    "The Header information was added to the header '%s'. You can\nedit it at any time by "
    "opening the Header tab in the 'Page Editor'\n\nWould you like the header code to be removed "
    "from this code object?\n(recommended)";

// The extension (with its dot) offered by Open File for a kind.
const char* OpenFileExtension(int kind);
// The one offered by Save As File, null for the picker's own.
const char* SaveFileExtension(int kind);

// How a file opened into the editor is read, by its extension (any case).
struct OpenedFileRule {
    bool rtf = false;       // streamed in as RTF, else as plain text
    bool headCheck = false; // an HTML file: its head section is offered to the page
    int kind = 2;           // the kind after the load
    bool keepSelection = false;
};
OpenedFileRule RuleForOpenedFile(std::string_view extension, int currentKind);
// Save As File writes RTF for an "rtf" file (any case), plain text else.
bool SavesAsRtf(std::string_view extension);

// Where the head section of an HTML text lies.
struct HeadSection {
    enum Found { None, NoBracket, Open, Closed } found = None;
    // With Closed: the head's content, from just after "<HEAD...>" up to
    // "</HEAD", a line break right before "</HEAD" left out.
    size_t start = 0;
    size_t end = 0;
};
HeadSection FindHeadSection(std::string_view text);

// The print job's name: the object's name, "Untitled" without an object.
std::string PrintDocumentName(const char* objectName);

// Alt+W: a fresh empty ".doc" file of the user's own (created, never
// reused, so that no file another program or user named is emptied) handed
// to the desktop's handler as one argument. The path, or empty when the
// file could not be made or the opener did not start.
std::string OpenWordProcessor();
