// The program's command line: a project file to open, or an unattended
// publish run ("/pub" with its options). The record keeps what the words
// asked for; start-up acts on it.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <functional>
#include <string>

// The record's error codes.
inline constexpr int kCommandLineNotParsed = 21; // no argument: start-up treats it as 0
inline constexpr int kCommandLineUsage = 1;
inline constexpr int kCommandLineFileMissing = 2;
inline constexpr int kCommandLineOpenFailed = 110;
inline constexpr int kCommandLineNotAProject = 123;
inline constexpr int kCommandLineNoSuchProfile = 87;
// The project loaded, but the document has no publisher to run.
inline constexpr int kCommandLinePublishUnavailable = 125;
// A start that would show the main window, which this build does not have.
inline constexpr int kExitNoMainWindow = 3;

// What the program was asked to do with a file.
enum ShellCommand { kShellFileNew, kShellFileOpen };

// Output format and destination of an unattended run.
inline constexpr int kCodeTypeProject = -1;
inline constexpr int kCodeTypeHtml = 0;
inline constexpr int kCodeTypeSvg = 1;
inline constexpr int kCommandLineDestinationProfile = -1;
inline constexpr int kCommandLineDestinationFtp = 0;
inline constexpr int kCommandLineDestinationDisk = 1;

class CXuICommandLineInfo {
public:
    CXuICommandLineInfo();

    // One argument, with the leading '/' or '-' of a flag removed.
    void ParseParam(const char* parameter, BOOL isFlag, BOOL isLast);
    // The usage text through `showUsage`; the error code becomes 1.
    void ShowUsage();

    // The class library's part of the record.
    BOOL showSplash = TRUE;
    ShellCommand shellCommand = kShellFileNew;
    CString fileName;

    bool automatedRun = false;
    bool publish = false;
    bool showInterface = false;
    bool useName = false;
    bool usePassword = false;
    int sslMode = 0;
    CString userName;
    CString password;
    int firstPage = 0;
    int lastPage = 0; // -1: the project's last page
    int parseState = 0;
    int codeType = kCodeTypeProject;
    int destinationType = kCommandLineDestinationProfile;
    bool appendLog = false;
    bool useLog = false;
    CString logFile;
    int errorCode = kCommandLineNotParsed;
    CString profile;

    // The word naming the project, the log file or the profile as the
    // command line gave it, when the program's 8-bit text cannot hold it
    // (see ProgramPathFromNative); empty when every such word was held.
    std::string refusedName;
    // The argument (counted as argv counts) that held the password, -1 for
    // none: start-up overwrites it once it is read.
    int passwordArgument = -1;

    // The program file's name in the usage text.
    CString programName = "QELTobbinV2";
    // Reads the password a "-" stands for; standard input without echo
    // unless replaced. FALSE when no line could be read.
    std::function<BOOL(CString&)> readPassword;
    // Shows the usage text; a message box unless replaced.
    std::function<void(const char*)> showUsage;

private:
    void ParsePlain(const char* word);
    void ParseLast();
    int m_pageNumbers = 0;
};

// Hands each argument after the program's name to the record, in the
// program's 8-bit text (arguments are file-system names and text in UTF-8).
// "-" starts a flag; so does "/", unless the word names an existing file or
// folder or holds another '/' (an absolute path). A lone "-" is a plain word.
void ParseCommandLine(CXuICommandLineInfo& info, int argc, const char* const* argv);
// Overwrites the password's argument in place, so that the process's
// argument list (what `ps` and /proc show every user of the machine) no
// longer holds it.
void ScrubCommandLinePassword(const CXuICommandLineInfo& info, int argc, char** argv);
// The whole usage text, every line ended by CR LF.
CString UsageText(const char* programName);
// One line from standard input, with echo off while it is a terminal.
BOOL ReadPasswordFromStandardInput(CString& password);
