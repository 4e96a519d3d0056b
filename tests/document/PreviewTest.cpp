/*
 * Runs the preview commands of the document against a shell script that stands in for the browser.
 * The fixture selects the script and gives it an argument template; a command writes its pages and
 * starts the script, which records its working folder and arguments in a file. The tests wait for
 * that file, compare its lines and delete it, so each start has to be read before the next command
 * runs. Further tests take away the browser, the page file or the folder, and look at the error
 * box or at the chooser that steps in.
 */
#include "document/DocumentTestSupport.h"

#include "model/page/QELScene.h"

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

namespace {

// A browser that writes its working folder and arguments, one a line, into
// `record` and then renames it into place, so that a reader never sees half.
std::string WriteRecordingBrowser(const std::string& folder, const std::string& record) {
    // The folder has to end with a separator, as none is added here.
    const std::string script = folder + "browser.sh";
    // The working folder comes first, so a start with three arguments gives four lines and one
    // with a single argument gives two. The record path stands in single quotes in the script and
    // must not contain one itself.
    WriteTextFile(script,
                  "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" +
                      record + ".part'\nmv '" + record + ".part' '" + record + "'\n");
    // The script is started as a program of its own, so it needs the execute permission that a
    // newly written text file lacks.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return script;
}

// The lines the browser wrote; empty when it was not started. The browser
// runs detached, so its record is waited for.
std::vector<std::string> WaitForRecord(const std::string& record, bool expectStart = true) {
    // Polls every 10 ms: up to 500 times, about 5 seconds, when a start is expected, and 20 times,
    // about 0.2 seconds, when the test wants to see that nothing started. The loop ends as soon as
    // the record exists.
    for (int i = 0; i < (expectStart ? 500 : 20) && !std::filesystem::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<std::string> lines;
    std::istringstream text(ReadTextFile(record));
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    // Without this the next wait would find the old record at once and return its lines. Removing
    // a file that does not exist is no error.
    std::filesystem::remove(record);
    return lines;
}

class PreviewTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // A fatal assertion in the base set-up leaves just that function, so the failure has to be
        // checked here before its members are used.
        if (HasFatalFailure())
            return;
        m_record = File("record.txt");
        Fakes().browser.Exe = WriteRecordingBrowser(m_files.Path(), m_record).c_str();
        // The tests expect [%FILE%] to become the bare name of the page file and [%PATH%] the
        // preview folder with its trailing separator.
        Fakes().browser.Param = "--flag [%FILE%] [%PATH%]";
        Fakes().browserSelected = true;
        m_second = new CQELScene;
        // A second page is made current so that opening the current page can be told apart from
        // opening the first one.
        m_second->MakeCurrent();
    }
    std::string m_record;
    CQELScene* m_second = nullptr;
};

} // namespace

TEST_F(PreviewTest, EachCommandWritesItsPagesAndStartsTheBrowserOnTheCurrentOne) {
    const std::string preview = File("preview/");
    const std::string second = std::string(m_second->GetName());
    const struct {
        BOOL (CQELDoc::*command)();
        const char* extension;
    } cases[] = {
        {&CQELDoc::OnPreviewHtmlPage, ".html"},     {&CQELDoc::OnPreviewHtmlProject, ".html"},
        {&CQELDoc::OnPreviewSvgPage, ".svg"},       {&CQELDoc::OnPreviewSvgProject, ".svg"},
        {&CQELDoc::OnPreviewAllInBrowser, ".html"}, {&CQELDoc::OnPreviewPageInBrowser, ".html"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.extension);
        // Set again in each pass, so that every command starts from the same export flags.
        m_document->SetExportFlg(0x400018);
        ASSERT_TRUE((m_document.get()->*test.command)());
        const std::vector<std::string> lines = WaitForRecord(m_record);
        ASSERT_EQ(lines.size(), 4u);
        // pwd prints the folder without a trailing separator, so one is added for the comparison.
        EXPECT_EQ(lines[0] + "/", preview); // the folder template is empty
        EXPECT_EQ(lines[1], "--flag");
        // Whole-project previews open the current page too, not the first.
        EXPECT_EQ(lines[2], second + test.extension);
        EXPECT_EQ(lines[3], preview);
        // The recorded name has no folder, so it is looked up in the preview folder.
        EXPECT_TRUE(std::filesystem::exists(preview + lines[2]));
    }
}

TEST_F(PreviewTest, PageNamesStayOneArgument) {
    // The name holds a space and a semicolon. Four recorded lines show that it was not split, and
    // the absence of a file named x in the preview folder shows that no shell ran the second half
    // as a command.
    m_second->SetName("a;touch x", 0);
    ASSERT_TRUE(m_document->OnPreviewHtmlPage());
    const std::vector<std::string> lines = WaitForRecord(m_record);
    ASSERT_EQ(lines.size(), 4u);
    // The last five characters are the extension; the rest of the name is left open here.
    EXPECT_EQ(lines[2].substr(lines[2].size() - 5), ".html");
    EXPECT_TRUE(std::filesystem::exists(File("preview/") + lines[2]));
    EXPECT_FALSE(std::filesystem::exists(File("preview/x")));
}

TEST_F(PreviewTest, WithoutABrowserTheFileUriGoesToTheDefaultOpener) {
    Fakes().browserSelected = false;
    // The recording script now serves as the opener. It gets the file URI as its one argument,
    // without the browser's template, hence two lines instead of four.
    ScopedEnvironment opener("QEL_OPENER", Fakes().browser.Exe.GetString());
    ASSERT_TRUE(m_document->OnPreviewHtmlPage());
    const std::vector<std::string> lines = WaitForRecord(m_record);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "file://" + File("preview/") + m_second->GetName() + ".html");
}

TEST_F(PreviewTest, FailuresSayWhyAndStartNothing) {
    // A browser that is not there.
    Fakes().browser.Exe = File("no-such-browser").c_str();
    EXPECT_FALSE(m_document->OnPreviewHtmlPage());
    const CString missing = m_ui->Questions().back().text;
    EXPECT_EQ(missing.Find("There was an error while trying to Preview.\n\nError: ShellExecute "
                           "'2'\nPreview File: '"),
              0);
    // The message shows the template as configured, with its placeholders not filled in.
    EXPECT_GE(missing.Find(CString("File: '") + File("no-such-browser").c_str() +
                           "'\nParam:'--flag [%FILE%] [%PATH%]'"),
              0);

    // A page file that cannot be written.
    Fakes().browser.Exe = WriteRecordingBrowser(m_files.Path(), m_record).c_str();
    const std::string page = File("preview/") + m_second->GetName() + ".html";
    std::filesystem::remove(page);
    // A folder in the place of the page file makes the write fail. A file left there by an earlier
    // preview has to go first, or the folder could not be created.
    std::filesystem::create_directories(page);
    EXPECT_FALSE(m_document->OnPreviewHtmlPage());
    EXPECT_EQ(m_ui->Questions().back().text.Find("There was a problem with the preview file."), 0);
    EXPECT_TRUE(WaitForRecord(m_record, false).empty());

    // A preview folder that cannot be made, and no other chosen.
    WriteTextFile(File("blocker"), "");
    // The blocker is a plain file, so no folder can be made beneath it.
    FolderGlobals().previewDir = File("blocker/preview/").c_str();
    m_ui->QueueFolder(std::nullopt);
    EXPECT_FALSE(m_document->OnPreviewHtmlPage());
    EXPECT_EQ(m_ui->Questions().back().text.Find("There was a problem with the preview file."), 0);
    EXPECT_TRUE(WaitForRecord(m_record, false).empty());
}

namespace {

// The chooser is installed as a plain function without a context argument, so the test passes the
// choice in and reads the arguments back through these globals.
CString g_chosenProgram;
std::string g_askedPage;
std::string g_askedExtension;

// Records what it was asked. An empty g_chosenProgram plays a user who leaves without choosing:
// the result is FALSE and the program stays untouched.
BOOL FakeChooser(const char* pagePath, const char* extension, CString& program) {
    g_askedPage = pagePath;
    g_askedExtension = extension;
    if (g_chosenProgram.IsEmpty())
        return FALSE;
    program = g_chosenProgram;
    return TRUE;
}

} // namespace

TEST_F(PreviewTest, APageNoProgramOpensOffersTheChooserAndStartsTheChosenProgram) {
    Fakes().browserSelected = false;
    // No program opens the page: the opener is not there.
    ScopedEnvironment opener("QEL_OPENER", File("no-such-opener").c_str());
    InstallApplicationChooser(FakeChooser);
    g_chosenProgram = Fakes().browser.Exe;
    const std::string page = File("preview/") + m_second->GetName() + ".html";
    m_ui->QueueAnswer(IDYES);
    EXPECT_TRUE(m_document->OnPreviewHtmlPage());
    ASSERT_FALSE(m_ui->Questions().empty());
    EXPECT_EQ(m_ui->Questions().back().text.Find("The extenstion, '.html', is not  registered on "
                                                 "this Computer\n\nWould you like to choose an "
                                                 "application with which to preview '"),
              0);
    EXPECT_EQ(g_askedExtension, ".html");
    EXPECT_EQ(g_askedPage, page);
    const std::vector<std::string> lines = WaitForRecord(m_record);
    ASSERT_EQ(lines.size(), 2u) << "the page is the one argument";
    // Both sides lack the trailing separator, which matters because paths with and without one
    // compare as different.
    EXPECT_EQ(std::filesystem::path(lines[0]), std::filesystem::path(File("preview")));
    EXPECT_EQ(lines[1], page);

    // No, or a chooser left without a choice, ends in the error box.
    for (int answer : {IDNO, IDYES}) {
        // For IDNO a usable program is set, so the refusal alone has to stop the start. For IDYES
        // the program is empty, so the chooser itself returns FALSE.
        g_chosenProgram = answer == IDNO ? Fakes().browser.Exe : CString();
        m_ui->QueueAnswer(answer);
        EXPECT_FALSE(m_document->OnPreviewHtmlPage());
        EXPECT_EQ(m_ui->Questions().back().text.Find("There was an error while trying to Preview."),
                  0);
        EXPECT_TRUE(WaitForRecord(m_record, false).empty());
    }
    // The installed function would otherwise remain in place for the tests that follow.
    InstallApplicationChooser(nullptr);
}
