/*
 * Parses lists of command-line words and compares the resulting record field by field. Parse
 * builds the argument array and hooks up two callbacks, one for the usage display and one for
 * reading a password; both must be in place before ParseCommandLine runs, since it calls them
 * while it walks the words. The remaining tests cover the conversion of words to the program's
 * character set, the wiping of the password from the argument array, which relies on the index the
 * parser recorded, and the exact usage text.
 */
#include "app/CommandLine.h"

#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Holds the record together with counters for its two callbacks. The callbacks that Parse installs
// refer back to this object, so it must stay where it is, neither copied nor moved, for as long as
// they may be called.
struct Parsed {
    CXuICommandLineInfo info;
    int usageShown = 0;
    int passwordReads = 0;
};

// Parses the words after the program's name; "-" passwords read "s3cret".
void Parse(Parsed& parsed, const std::vector<std::string>& words) {
    // Counts the call and prints nothing, so a test can tell whether and how often the usage was
    // asked for.
    parsed.info.showUsage = [&parsed](const char*) { ++parsed.usageShown; };
    // Answers in place of standard input; TRUE reports that a line was read, and the fixed text
    // shows up later as the record's password.
    parsed.info.readPassword = [&parsed](CString& line) {
        ++parsed.passwordReads;
        line = "s3cret";
        return TRUE;
    };
    // The program's name takes index 0, so the first word is argument 1. The pointers lead into
    // the strings of the word list, which must outlive the parse.
    std::vector<const char*> argv{"QELTobbinV2"};
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    ParseCommandLine(parsed.info, int(argv.size()), argv.data());
}

TEST(CommandLine, WordsFillTheRecord) {
    TemporaryFolder folder;
    // This file really exists and has an absolute path, so its word starts with '/' just as a flag
    // does. The row with /home/u/sites/p.qel covers the same form for a path that is not created
    // here. The string must outlive the table, which keeps a pointer to its characters.
    const std::string existing = folder.Path("site.qel");
    WriteTextFile(existing, "x");
    struct Case {
        std::vector<std::string> words;
        // No words at all leave kCommandLineNotParsed, and /pub without a project gives
        // kCommandLineNotAProject, though its publish flag is still set. An unknown flag is no
        // error: the row with /unknown ends with 0.
        int errorCode;
        ShellCommand shell;
        const char* fileName;
        // Also the expected value of automatedRun and, inverted, of showSplash.
        bool publish;
        // The word after /pub, kept as text even when it is a number such as "2"; empty when /pub
        // stands alone.
        const char* profile;
        // 1 for svg, 0 for html in either case of letters, and -1 when the line names neither.
        int codeType;
        // "/pages 3 5" gives 3 and 5, "/pages 7" gives 7 and 0, and "/pages all" gives 1 and -1.
        // Words that are not numbers are skipped and surplus ones ignored: "x 2 4 9" gives 2 and
        // 4.
        int firstPage;
        int lastPage;
        // 0 after /ftp, 1 after /disk, and -1 when the line has neither.
        int destination;
        const char* userName;
        // Kept apart from the text, so a user name without a password is told from one with a
        // password. A third word after /ftp is dropped, as "third" shows.
        bool usePassword;
        const char* password;
        bool useLog;
        // /log without a name takes the project's path and swaps the extension, so "sites/p.qel"
        // gives "sites/p.log". A given name such as "run.log" is used as it stands.
        const char* logFile;
        bool appendLog;
    } cases[] = {
        {{},
         kCommandLineNotParsed,
         kShellFileNew,
         "",
         false,
         "",
         -1,
         0,
         0,
         -1,
         "",
         false,
         "",
         false,
         "",
         false},
        {{"/?"},
         kCommandLineUsage,
         kShellFileNew,
         "",
         false,
         "",
         -1,
         0,
         0,
         -1,
         "",
         false,
         "",
         false,
         "",
         false},
        {{"p.qel", "/pub"},
         0,
         kShellFileOpen,
         "p.qel",
         true,
         "",
         -1,
         0,
         0,
         -1,
         "",
         false,
         "",
         false,
         "",
         false},
        {{"p.qel", "/pub", "2", "svg", "/pages", "3", "5", "/log", "run.log", "append"},
         0,
         kShellFileOpen,
         "p.qel",
         true,
         "2",
         1,
         3,
         5,
         -1,
         "",
         false,
         "",
         true,
         "run.log",
         true},
        {{"p.qel", "-pub", "Main Site", "HTML", "/pages", "all"},
         0,
         kShellFileOpen,
         "p.qel",
         true,
         "Main Site",
         0,
         1,
         -1,
         -1,
         "",
         false,
         "",
         false,
         "",
         false},
        {{"/pub"},
         kCommandLineNotAProject,
         kShellFileNew,
         "",
         true,
         "",
         -1,
         0,
         0,
         -1,
         "",
         false,
         "",
         false,
         "",
         false},
        {{"p.qel", "/ftp", "bob"},
         0,
         kShellFileOpen,
         "p.qel",
         false,
         "",
         -1,
         0,
         0,
         0,
         "bob",
         false,
         "",
         false,
         "",
         false},
        {{"p.qel", "/ftp", "bob", "pw", "third"},
         0,
         kShellFileOpen,
         "p.qel",
         false,
         "",
         -1,
         0,
         0,
         0,
         "bob",
         true,
         "pw",
         false,
         "",
         false},
        // "-" reads the password from standard input; it never stands on the line.
        {{"p.qel", "/ftp", "bob", "-"},
         0,
         kShellFileOpen,
         "p.qel",
         false,
         "",
         -1,
         0,
         0,
         0,
         "bob",
         true,
         "s3cret",
         false,
         "",
         false},
        {{"p.qel", "/disk", "/ShowUI"},
         0,
         kShellFileOpen,
         "p.qel",
         false,
         "",
         -1,
         0,
         0,
         1,
         "",
         false,
         "",
         false,
         "",
         false},
        // The default log lies beside the project, not in the working folder.
        {{"/home/u/sites/p.qel", "/pub", "/log"},
         0,
         kShellFileOpen,
         "/home/u/sites/p.qel",
         true,
         "",
         -1,
         0,
         0,
         -1,
         "",
         false,
         "",
         true,
         "/home/u/sites/p.log",
         false},
        {{"sites/p.qel", "/log"},
         0,
         kShellFileOpen,
         "sites/p.qel",
         false,
         "",
         -1,
         0,
         0,
         -1,
         "",
         false,
         "",
         true,
         "sites/p.log",
         false},
        // An absolute path holds another '/': a file, not a flag.
        {{existing, "/pub"},
         0,
         kShellFileOpen,
         existing.c_str(),
         true,
         "",
         -1,
         0,
         0,
         -1,
         "",
         false,
         "",
         false,
         "",
         false},
        {{"p.qel", "/unknown", "/pages", "7"},
         0,
         kShellFileOpen,
         "p.qel",
         false,
         "",
         -1,
         7,
         0,
         -1,
         "",
         false,
         "",
         false,
         "",
         false},
        {{"p.qel", "/pages", "x", "2", "4", "9"},
         0,
         kShellFileOpen,
         "p.qel",
         false,
         "",
         -1,
         2,
         4,
         -1,
         "",
         false,
         "",
         false,
         "",
         false},
    };
    for (const Case& c : cases) {
        // A fresh record for each row, since fields that a line does not mention must show their
        // defaults.
        Parsed parsed;
        Parse(parsed, c.words);
        const CXuICommandLineInfo& info = parsed.info;
        // The joined words go into the message of a failed check, because the rows have no names.
        std::string label = "args:";
        for (const std::string& word : c.words)
            label += " " + word;
        EXPECT_EQ(info.errorCode, c.errorCode) << label;
        EXPECT_EQ(info.shellCommand, c.shell) << label;
        EXPECT_EQ(info.fileName, c.fileName) << label;
        EXPECT_EQ(info.publish, c.publish) << label;
        EXPECT_EQ(info.automatedRun, c.publish) << label;
        EXPECT_EQ(info.profile, c.profile) << label;
        EXPECT_EQ(info.codeType, c.codeType) << label;
        EXPECT_EQ(info.firstPage, c.firstPage) << label;
        EXPECT_EQ(info.lastPage, c.lastPage) << label;
        EXPECT_EQ(info.destinationType, c.destination) << label;
        EXPECT_EQ(info.userName, c.userName) << label;
        // There is no column for useName: it must be set exactly when a user name was given.
        EXPECT_EQ(info.useName, *c.userName != '\0') << label;
        EXPECT_EQ(info.usePassword, c.usePassword) << label;
        EXPECT_EQ(info.password, c.password) << label;
        EXPECT_EQ(info.useLog, c.useLog) << label;
        EXPECT_EQ(info.logFile, c.logFile) << label;
        EXPECT_EQ(info.appendLog, c.appendLog) << label;
        EXPECT_EQ(info.showSplash, c.publish ? FALSE : TRUE) << label;
    }
}

TEST(CommandLine, OnlyTheHelpWordsShowTheUsageAndOnlyADashReadsThePassword) {
    for (const char* word : {"/?", "/h", "/HELP", "-?"}) {
        Parsed parsed;
        Parse(parsed, {word});
        EXPECT_EQ(parsed.usageShown, 1) << word;
        EXPECT_EQ(parsed.info.errorCode, kCommandLineUsage) << word;
    }
    Parsed parsed;
    // Only the position after the user name gives "-" its special meaning. The first dash is taken
    // literally as the name, and the second causes the single read.
    Parse(parsed, {"p.qel", "/ftp", "-", "-"});
    EXPECT_EQ(parsed.info.userName, "-");
    EXPECT_EQ(parsed.passwordReads, 1);
}

TEST(CommandLine, WordsComeInTheProgramsTextAndNamesItCannotHoldAreNoted) {
    // Words arrive as UTF-8 and are stored in a single-byte set that agrees with Windows-1252 in
    // these rows: C3 A9 becomes E9, C3 BC becomes FC, and the euro sign E2 82 AC becomes 80.
    const struct {
        std::vector<std::string> words;
        const char* fileName;
        const char* logFile;
        const char* profile;
        // A project or log name with a character outside that set keeps its UTF-8 bytes and is
        // repeated here. It stays empty when the name could be converted.
        const char* refused;
        // Conversion is all or nothing: the euro sign alone becomes 80, but followed by a
        // character the set lacks it keeps its three bytes. Such a password is not entered as a
        // refused name.
        const char* password;
    } cases[] = {
        {{"Caf\xc3\xa9.qel"}, "Caf\xe9.qel", "", "", "", ""},
        {{"\xe6\x97\xa5\xe6\x9c\xac.qel", "/pub"},
         "\xe6\x97\xa5\xe6\x9c\xac.qel",
         "",
         "",
         "\xe6\x97\xa5\xe6\x9c\xac.qel",
         ""},
        {{"site.qel", "/log", "\xce\xa9.log"}, "site.qel", "\xce\xa9.log", "", "\xce\xa9.log", ""},
        {{"site.qel", "/pub", "M\xc3\xbcller"}, "site.qel", "", "M\xfcller", "", ""},
        // Login words the program's text cannot hold still go as they came.
        {{"site.qel", "/ftp", "u", "\xe2\x82\xac\xe6\x97\xa5"},
         "site.qel",
         "",
         "",
         "",
         "\xe2\x82\xac\xe6\x97\xa5"},
        {{"site.qel", "/ftp", "u", "\xe2\x82\xac"}, "site.qel", "", "", "", "\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words.front());
        Parsed parsed;
        Parse(parsed, c.words);
        EXPECT_EQ(parsed.info.fileName, c.fileName);
        EXPECT_EQ(parsed.info.logFile, c.logFile);
        EXPECT_EQ(parsed.info.profile, c.profile);
        EXPECT_EQ(parsed.info.refusedName, c.refused);
        EXPECT_EQ(parsed.info.password, c.password);
    }
}

TEST(CommandLine, ThePasswordWordIsOverwrittenOnceRead) {
    // The words are owned here as writable strings, because the scrub overwrites characters in
    // place. The list must not change once the pointers are taken.
    std::vector<std::string> words = {"QELTobbinV2", "site.qel",  "/pub", "/ftp",
                                      "user",        "pass word", "/log"};
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    CXuICommandLineInfo info;
    ParseCommandLine(info, int(argv.size()), argv.data());
    // The index counts the program's name as 0, which puts "pass word" at 5.
    EXPECT_EQ(info.passwordArgument, 5);
    // Has to follow the parse, which supplies both the index and the record's own copy of the
    // password. That copy must survive the wiping.
    ScrubCommandLinePassword(info, int(argv.size()), argv.data());
    EXPECT_EQ(info.password, "pass word");
    // The length is given explicitly so that all nine characters are compared; a plain C string
    // would end at the first zero. The neighbouring words are checked next, as the wiping must not
    // spill over.
    EXPECT_EQ(std::string(argv[5], 9), std::string(9, '\0'));
    EXPECT_STREQ(argv[4], "user");
    EXPECT_STREQ(argv[6], "/log");
    // A password read from standard input leaves nothing to overwrite.
    Parsed dashed;
    Parse(dashed, {"site.qel", "/ftp", "user", "-"});
    // -1 stands for no argument to wipe, since the dash itself is no secret.
    EXPECT_EQ(dashed.info.passwordArgument, -1);
    EXPECT_EQ(dashed.info.password, "s3cret");
}

TEST(CommandLine, UsageTextByteForByte) {
    // The text is fixed to the byte, including the CRLF line ends, the tabs and the blanks before
    // some line ends, so a change of wording has to be made here as well.
    const std::string expected =
        "Corvatek Plenwick 2.92 o\r\n"
        "\r\n"
        "Usage:\r\n"
        "\r\n"
        "QELTobbinV2  projectfilename.qel /pub  [profilename] [svg|html]  /Option [Optional "
        "Parameter]\r\n"
        "\r\n"
        "projectfilename.qel - profle file to be published.\r\n"
        "profilename - case sensitive name or profile entry (in duvuri.ini).If no profilename is "
        "given, the profile index in the project will be used\r\n"
        "\"svg\" - will overide the project forcing SVG output \r\n"
        "\"html\" - will overide the project forcing HTML output \r\n"
        "\r\n"
        "Options:\r\n"
        "\r\n"
        "/pages [all|[start# end#]]\r\n"
        "\r\n"
        "all\tKeyword 'all' publishes all pages in the project\r\n"
        "start#\tPage number of first page to publish\r\n"
        "end#  \tPage number of last page to publish. If no end\r\n"
        "\tpage, only the start page is published\r\n"
        "\r\n"
        "/log [logfile] [append]\r\n"
        "\r\n"
        "/log \tResults of publishing placed in a logfile. The\r\n"
        "\tdefault name and location is the same as the\r\n"
        "\tproject file - e.g. projectfilename.log. If the log \r\n"
        "\tfile exits itwill be overwritten.\r\n"
        "logfile\tName, and optionally path, to be used instead of\r\n"
        "\tthe default logfile\r\n"
        "append\tKeyword 'append' causes log to be appended to\r\n"
        "\tthe logfile\r\n"
        "\r\n"
        "/ftp [name] [password]\r\n"
        "\r\n"
        "/ftp\tForce publishing to profile's ftp location\r\n"
        "name\tOptional ftp user name overides profile\r\n"
        "password\tOptional ftp user password overides profile. User\r\n"
        "\tname must precede it.\r\n"
        "\r\n"
        "/disk\tForce publishing to profile's disk location\r\n"
        "\r\n"
        "/ShowUI\tForce active user interface. Useful for\r\n"
        "\ttroubleshooting command errors. Requires\r\n"
        "\tuser input.\r\n"
        "\r\n"
        "/?   \tCommand line help. Displays this message\r\n";
    EXPECT_EQ(std::string(UsageText("QELTobbinV2").GetString()), expected);
}

} // namespace
