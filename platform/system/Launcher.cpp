/*
 * Starts other programs without waiting for them to end. OpenDocument turns a document or address
 * into one argument for an opener, RunProgram and RunProgramIn take a finished argument vector,
 * and MakeBrowserArguments builds such a vector but starts nothing. The starts all go through
 * SpawnDetached, which passes the vector to posix_spawnp. Texts in the 8-bit code page are
 * converted before placeholders are replaced, because the file and folder names put in are native
 * already.
 */
#include "platform/system/Launcher.h"

#include "platform/base/CString.h"
#include "platform/base/CodePage.h"
#include "platform/system/FileSystem.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

constexpr const char* kOpenerVariable = "QEL_OPENER";
constexpr const char* kDefaultOpener = "xdg-open";

bool IsAsciiLetter(char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

// "scheme:" with a scheme of two or more characters, so that a drive letter
// ("C:") is not taken for one.
bool IsUrl(std::string_view text) {
    if (text.empty() || !IsAsciiLetter(text[0]))
        return false;
    for (size_t i = 1; i < text.size(); ++i) {
        char ch = text[i];
        if (ch == ':')
            return i >= 2;
        bool schemeCharacter =
            IsAsciiLetter(ch) || (ch >= '0' && ch <= '9') || ch == '+' || ch == '-' || ch == '.';
        if (!schemeCharacter)
            return false;
    }
    return false;
}

// True means that the process was created; how the program itself ends is not reported to the
// caller.
bool SpawnDetached(const std::vector<std::string>& arguments, const char* workingFolder = nullptr) {
    if (arguments.empty() || arguments[0].empty())
        return false;
    // The pointers borrow the text of `arguments`, which must stay unchanged until posix_spawnp
    // returns. The cast only meets that call's signature, and the closing null marks the end of
    // the list.
    std::vector<char*> argumentVector;
    for (const std::string& argument : arguments)
        argumentVector.push_back(const_cast<char*>(argument.c_str()));
    argumentVector.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
    // The program must not read our input, die with our terminal's signals or
    // inherit the signal handling our threads set up.
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The change of folder happens in the child alone, so our own working folder, which all
    // threads share, stays as it is.
    if (workingFolder && *workingFolder)
        ::posix_spawn_file_actions_addchdir_np(&actions, workingFolder);
    // A signal mask and ignored signals survive an exec, so the child gets an empty mask and
    // default actions. Both sets take effect only through the matching flags below; the session
    // flag separates the child from our terminal.
    sigset_t noSignals;
    sigset_t allSignals;
    sigemptyset(&noSignals);
    sigfillset(&allSignals);
    ::posix_spawnattr_setsigmask(&attributes, &noSignals);
    ::posix_spawnattr_setsigdefault(&attributes, &allSignals);
    ::posix_spawnattr_setflags(&attributes,
                               POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t child = 0;
    // posix_spawnp returns the error number itself, so the result is tested and not errno. The
    // attributes and actions are released before that test, which covers success and failure
    // alike.
    int error = ::posix_spawnp(&child, argumentVector[0], &actions, &attributes,
                               argumentVector.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return false;
    // Reaped on a thread of its own, so no zombie stays and no process-wide
    // SIGCHLD handling is changed.
    std::thread([child] {
        int status = 0;
        // Waits again only when a signal interrupted the call; another error ends the loop and
        // with it the thread.
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

constexpr std::string_view kFilePlaceholder = "[%FILE%]";
constexpr std::string_view kPathPlaceholder = "[%PATH%]";

// Words of a Windows-style command line: blanks part them, a double quote
// starts or ends a quoted stretch and is dropped. A quoted empty word counts.
std::vector<std::string> SplitCommandLine(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    // Tells whether a word has begun, which an empty `word` cannot: `-a "b c" ""` gives "-a", "b
    // c" and an empty word, while a run of blanks adds none.
    bool inWord = false;
    bool quoted = false;
    for (char ch : line) {
        if (ch == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((ch == ' ' || ch == '\t') && !quoted) {
            if (inWord)
                words.push_back(std::move(word));
            // The string may have been moved from, which leaves its contents unspecified, so it is
            // cleared before the next word.
            word.clear();
            inWord = false;
        } else {
            word += ch;
            inWord = true;
        }
    }
    // The last word has no blank behind it to end it. A quote left open simply runs to the end of
    // the line.
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

std::string ReplacePlaceholders(std::string_view text, const std::string& fileName,
                                const std::string& folder) {
    std::string result;
    // Reads from the front of `text` and writes to a separate `result`, which keeps inserted names
    // from being searched for placeholders. Each round takes at least one character, so the loop
    // ends.
    while (!text.empty()) {
        if (text.starts_with(kFilePlaceholder)) {
            result += fileName;
            text.remove_prefix(kFilePlaceholder.size());
        } else if (text.starts_with(kPathPlaceholder)) {
            result += folder;
            text.remove_prefix(kPathPlaceholder.size());
        } else {
            result += text.front();
            text.remove_prefix(1);
        }
    }
    return result;
}

} // namespace

BOOL OpenDocument(const char* target, const char* verb) {
    if (!target || !*target)
        return FALSE;
    // Both accepted verbs lead to the same call, since the opener is given nothing but the target.
    if (verb && *verb && CompareNoCaseAscii(verb, "open") != 0 &&
        CompareNoCaseAscii(verb, "explore") != 0)
        return FALSE;
    std::string argument;
    if (IsUrl(target)) {
        argument = AnsiToUtf8(target);
    } else {
        argument = ToNativePath(target);
        // A name starting with '-' would be read as an option.
        if (!argument.empty() && argument[0] == '-')
            argument.insert(0, "./");
    }
    // An empty native path means that the name could not be converted, so the opener is not
    // started for it.
    if (argument.empty())
        return FALSE;
    const char* opener = std::getenv(kOpenerVariable);
    if (!opener || !*opener)
        opener = kDefaultOpener;
    // The opener is passed as one word, so the variable can name a program but cannot add options
    // to it.
    return SpawnDetached({opener, argument}) ? TRUE : FALSE;
}

BOOL RunProgram(const std::vector<std::string>& arguments) {
    return SpawnDetached(arguments) ? TRUE : FALSE;
}

BOOL RunProgramIn(const std::vector<std::string>& arguments, const char* workingFolder) {
    // FolderExists takes a name in the program's 8-bit form, so the native path is converted back
    // for this test.
    if (workingFolder && *workingFolder && !FolderExists(FromNativePath(workingFolder)))
        return FALSE;
    return SpawnDetached(arguments, workingFolder) ? TRUE : FALSE;
}

std::string ReplaceBrowserPlaceholders(const char* text, const std::string& fileName,
                                       const std::string& folder) {
    // The text is converted before the names go in; the other way round, their native non-ASCII
    // characters would be encoded twice. Null counts as an empty text.
    return ReplacePlaceholders(AnsiToUtf8(text ? text : ""), fileName, folder);
}

std::vector<std::string> MakeBrowserArguments(const char* program, const char* parameters,
                                              const std::string& fileName,
                                              const std::string& folder) {
    std::vector<std::string> arguments;
    // The program is one path, quoted or not; the list keeps 8-bit paths with
    // either separator, while a bare name is searched in PATH.
    std::string programText;
    for (const char* ch = program ? program : ""; *ch; ++ch) {
        if (*ch != '"')
            programText += *ch;
    }
    // Trimming follows the removal of quotes, so blanks just inside them go too, and a text of
    // nothing but quotes and blanks counts as no program.
    const size_t first = programText.find_first_not_of(" \t");
    if (first == std::string::npos)
        return arguments;
    // The last index is inclusive, hence the + 1: blanks at 0, 1 and 4 around "ab" give first 2,
    // last 3 and length 2.
    programText = programText.substr(first, programText.find_last_not_of(" \t") - first + 1);
    const std::string native = programText.find_first_of("/\\") == std::string::npos
                                   ? AnsiToUtf8(programText)
                                   : ToNativePath(programText.c_str());
    if (native.empty())
        return arguments;
    // Replaced after the path conversion, so that the native names do not go through ToNativePath
    // themselves.
    arguments.push_back(ReplacePlaceholders(native, fileName, folder));
    // With the folder "/tmp/a b/" and the file "x.htm", the parameters `-n "[%PATH%][%FILE%]"`
    // become the two arguments "-n" and "/tmp/a b/x.htm".
    for (const std::string& word : SplitCommandLine(AnsiToUtf8(parameters ? parameters : "")))
        arguments.push_back(ReplacePlaceholders(word, fileName, folder));
    return arguments;
}
