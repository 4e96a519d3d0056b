/*
 * Turns the program's arguments into a record of what to open or publish. ParseCommandLine decides
 * whether each word is a flag, converts it to the program's text and passes it to ParseParam,
 * which handles flags itself and sends other words to ParsePlain. These share parseState, so a
 * plain word takes its meaning from the flag before it. The last word triggers ParseLast, which
 * settles what depends on the whole line. ScrubCommandLinePassword uses the index ParseCommandLine
 * stored, so it has to run afterwards and on the same argument vector.
 */
#include "app/CommandLine.h"

#include "model/core/PathHelpers.h"
#include "platform/base/NativePath.h"
#include "platform/ui/UserInterface.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// What the next plain word means. The field's initial 0 is not listed: it marks a record that has
// seen no word yet.
enum ParseState {
    kStateStarted = 1,
    kStatePublish = 2,
    kStateLog = 4,
    kStateFtp = 5,
    kStatePages = 6,
};

constexpr const char* kProductName = "Corvatek Plenwick";
constexpr double kProductVersion = 2.92;
constexpr const char* kProductVersionLetter = "o";
constexpr const char* kReadPasswordWord = "-";

// The usage lines after the product line; "%s" is the program's name.
constexpr const char* kUsageLines[] = {
    "Usage:",
    "",
    "%s  projectfilename.qel /pub  [profilename] [svg|html]  /Option [Optional Parameter]",
    "",
    "projectfilename.qel - profle file to be published.",
    "profilename - case sensitive name or profile entry (in duvuri.ini).If no profilename is "
    "given, the profile index in the project will be used",
    "\"svg\" - will overide the project forcing SVG output ",
    "\"html\" - will overide the project forcing HTML output ",
    "",
    "Options:",
    "",
    "/pages [all|[start# end#]]",
    "",
    "all\tKeyword 'all' publishes all pages in the project",
    "start#\tPage number of first page to publish",
    "end#  \tPage number of last page to publish. If no end",
    "\tpage, only the start page is published",
    "",
    "/log [logfile] [append]",
    "",
    "/log \tResults of publishing placed in a logfile. The",
    "\tdefault name and location is the same as the",
    "\tproject file - e.g. projectfilename.log. If the log ",
    "\tfile exits itwill be overwritten.",
    "logfile\tName, and optionally path, to be used instead of",
    "\tthe default logfile",
    "append\tKeyword 'append' causes log to be appended to",
    "\tthe logfile",
    "",
    "/ftp [name] [password]",
    "",
    "/ftp\tForce publishing to profile's ftp location",
    "name\tOptional ftp user name overides profile",
    "password\tOptional ftp user password overides profile. User",
    "\tname must precede it.",
    "",
    "/disk\tForce publishing to profile's disk location",
    "",
    "/ShowUI\tForce active user interface. Useful for",
    "\ttroubleshooting command errors. Requires",
    "\tuser input.",
    "",
    "/?   \tCommand line help. Displays this message",
};

bool SameNoCase(const char* a, const char* b) {
    return CompareNoCaseAscii(a, b) == 0;
}

// A whole word of decimal digits (with an optional sign).
bool ReadDecimal(const char* word, int& value) {
    char* end = nullptr;
    errno = 0;
    long number = std::strtol(word, &end, 10);
    // Refuses a word without digits, trailing characters, a value strtol cannot hold and one
    // beyond 32 bits where long is wider. "12" gives 12; "12a" and "" return false and leave value
    // alone.
    if (end == word || *end != '\0' || errno != 0 || number < INT32_MIN || number > INT32_MAX)
        return false;
    value = int(number);
    return true;
}

// `word` as the file system has it: a name that is there is no flag.
bool IsFlagWord(const char* word) {
    // A '-' word is judged without asking the file system, so "-5" is a flag and never arrives as
    // a number. A lone "-" stays plain because it can stand in the password's place.
    if (word[0] == '-')
        return word[1] != '\0';
    if (word[0] != '/')
        return false;
    if (std::strchr(word + 1, '/'))
        return false;
    struct stat status {};
    // "/pub" is a flag as long as nothing by that name exists; "/tmp" is a plain word on a machine
    // that has that folder.
    return ::stat(word, &status) != 0;
}

} // namespace

CXuICommandLineInfo::CXuICommandLineInfo()
    : readPassword(ReadPasswordFromStandardInput),
      showUsage([](const char* text) { AfxMessageBox(text, MB_OK); }) {}

void CXuICommandLineInfo::ParseParam(const char* parameter, BOOL isFlag, BOOL isLast) {
    const char* word = parameter ? parameter : "";
    // Runs for the first word only, since no later step sets the state back to 0. It replaces the
    // "not parsed" code, so a record that was given no word keeps that code.
    if (parseState == 0) {
        errorCode = 0;
        parseState = kStateStarted;
    }
    // Each flag sets the state, which also ends the parameter list of the flag before it. "pages"
    // has to be in lower case; the other named flags match in either case.
    if (isFlag) {
        if (SameNoCase(word, "pub")) {
            automatedRun = true;
            publish = true;
            parseState = kStatePublish;
        } else if (SameNoCase(word, "log")) {
            useLog = true;
            parseState = kStateLog;
        } else if (SameNoCase(word, "ftp")) {
            destinationType = kCommandLineDestinationFtp;
            parseState = kStateFtp;
        } else if (SameNoCase(word, "disk")) {
            destinationType = kCommandLineDestinationDisk;
            parseState = kStateStarted;
        } else if (SameNoCase(word, "ShowUI")) {
            showInterface = true;
            parseState = kStateStarted;
        } else if (std::strcmp(word, "pages") == 0) {
            parseState = kStatePages;
        } else if (std::strcmp(word, "?") == 0 || SameNoCase(word, "h") ||
                   SameNoCase(word, "help")) {
            ShowUsage();
            parseState = kStateStarted;
        } else {
            // The class library's own flags (printing, automation) mean
            // nothing without a window; the start goes on.
            parseState = kStateStarted;
        }
    } else {
        ParsePlain(word);
    }
    if (isLast)
        ParseLast();
}

void CXuICommandLineInfo::ParsePlain(const char* word) {
    // The first non-empty plain word names the project whatever the state, and still goes through
    // the switch below.
    if (fileName.IsEmpty())
        fileName = word;
    switch (parseState) {
    case kStatePublish:
        if (SameNoCase(word, "svg"))
            codeType = kCodeTypeSvg;
        else if (SameNoCase(word, "html"))
            codeType = kCodeTypeHtml;
        else if (profile.IsEmpty())
            profile = word;
        break;
    // "append" is taken as the keyword wherever it stands after /log; the first other word is the
    // log file and later ones are ignored.
    case kStateLog:
        if (SameNoCase(word, "append"))
            appendLog = true;
        else if (logFile.IsEmpty())
            logFile = word;
        break;
    case kStateFtp:
        // The flags count the words, not the texts, so an empty user name still makes the next
        // word the password.
        if (!useName) {
            userName = word;
            useName = true;
        } else if (!usePassword) {
            // "-" keeps the password off the command line, where every
            // user of the machine could read it.
            if (std::strcmp(word, kReadPasswordWord) == 0) {
                CString line;
                // When no line can be read, usePassword stays false and the record reports no
                // password.
                if (readPassword && readPassword(line)) {
                    password = line;
                    usePassword = true;
                }
            } else {
                password = word;
                usePassword = true;
            }
        }
        break;
    case kStatePages:
        // Leaving the pages state here keeps numbers that follow "all" from replacing the range.
        if (std::strcmp(word, "all") == 0) {
            firstPage = 1;
            lastPage = -1;
            parseState = kStateStarted;
            break;
        }
        // "/pages 3 5" sets firstPage to 3 and lastPage to 5. With "/pages 3" lastPage stays 0.
        // Words that are no number are passed over without being counted.
        if (int number = 0; ReadDecimal(word, number)) {
            if (m_pageNumbers == 0)
                firstPage = number;
            else if (m_pageNumbers == 1)
                lastPage = number;
            ++m_pageNumbers;
        }
        break;
    default:
        if (shellCommand == kShellFileNew && !fileName.IsEmpty())
            shellCommand = kShellFileOpen;
        break;
    }
}

void CXuICommandLineInfo::ParseLast() {
    // Repeats the test in ParsePlain's default branch for a project that was named while a flag's
    // parameters were being read.
    if (shellCommand == kShellFileNew && !fileName.IsEmpty())
        shellCommand = kShellFileOpen;
    if (publish) {
        showSplash = FALSE;
        if (fileName.IsEmpty())
            errorCode = kCommandLineNotAProject;
    }
    // Waits for the last word because the project may be named after /log. The parts are joined
    // with nothing between them, so the folder text has to bring its own separator.
    if (useLog && logFile.IsEmpty()) {
        // Beside the project, as the usage text says, wherever the
        // program was started from.
        char folder[MAX_PATH];
        char baseName[MAX_PATH];
        GetFileDir(fileName, folder);
        GetFileBaseName(fileName, baseName);
        logFile = CString(folder) + baseName + ".log";
    }
}

void CXuICommandLineInfo::ShowUsage() {
    // An empty callback is skipped, but the error code is set either way. The text is a temporary,
    // so a callback must not keep the pointer after it returns.
    if (showUsage)
        showUsage(UsageText(programName));
    errorCode = kCommandLineUsage;
}

CString UsageText(const char* programName) {
    CString text;
    // Gives "Corvatek Plenwick 2.92 o".
    text.Format("%s %2.2f %s", kProductName, kProductVersion, kProductVersionLetter);
    text += "\r\n\r\n";
    for (const char* line : kUsageLines) {
        CString formatted;
        // Only lines with "%s" are used as a format; the others are copied as they stand.
        if (std::strstr(line, "%s"))
            formatted.Format(line, programName ? programName : "");
        else
            formatted = line;
        text += formatted;
        text += "\r\n";
    }
    return text;
}

void ParseCommandLine(CXuICommandLineInfo& info, int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i] ? argv[i] : "";
        // Decided on the native word, because the file system has to be asked with its own bytes,
        // before the conversion.
        const bool flag = IsFlagWord(word);
        // A word the 8-bit text cannot hold goes on as it came: it can still
        // be a user name or a password, whose bytes are sent as they are.
        CString text;
        const bool held = ProgramPathFromNative(word, text);
        if (!held)
            text = word;
        // The record does not tell which field a word went to, so the fields are copied and
        // compared after the call.
        const CString fileName = info.fileName;
        const CString logFile = info.logFile;
        const CString profile = info.profile;
        const bool hadPassword = info.usePassword;
        info.ParseParam(flag ? text.GetString() + 1 : text.GetString(), flag, i + 1 == argc);
        // Keeps the first such word only. User names and passwords are not compared, as their
        // bytes may pass unconverted.
        if (!held && info.refusedName.empty() &&
            (info.fileName != fileName || info.logFile != logFile || info.profile != profile))
            info.refusedName = word;
        // For "-" the argument holds no password, so there is nothing to overwrite and the index
        // stays as it was.
        if (!hadPassword && info.usePassword && std::strcmp(word, kReadPasswordWord) != 0)
            info.passwordArgument = i;
    }
}

void ScrubCommandLinePassword(const CXuICommandLineInfo& info, int argc, char** argv) {
    // Covers the -1 that stands for no password; index 0 is the program's name.
    if (!argv || info.passwordArgument <= 0 || info.passwordArgument >= argc)
        return;
    // explicit_bzero is used because the compiler may drop a plain memset whose result is not read
    // again.
    if (char* word = argv[info.passwordArgument])
        explicit_bzero(word, std::strlen(word));
}

BOOL ReadPasswordFromStandardInput(CString& password) {
    termios saved{};
    // Echo is switched off only if the old settings were read, since they are needed to restore
    // the terminal.
    bool terminal = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios silent = saved;
        silent.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    std::string line;
    bool read = bool(std::getline(std::cin, line));
    // Restored before the result is looked at, so a failed read does not leave the terminal
    // silent. The user's Enter was not echoed, hence the line break.
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputs("\n", stderr);
    }
    // End of input without a character fails; an empty line succeeds and gives an empty password.
    if (!read)
        return FALSE;
    // getline removes only the '\n', so piped text with CR LF line ends would leave a '\r' in the
    // password.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    password = line.c_str();
    return TRUE;
}
