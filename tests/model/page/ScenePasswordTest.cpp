/*
 * Publishes password protected pages and checks that the file written is a login page that carries
 * the real page encrypted. Some tests hand a fixed page text to CQELScene::WritePasswordPage
 * through Protect; others run CQELMain::PublishPages with page writers of their own put in as
 * hooks. Both read the file back, take the payload out of it and decrypt it with the password. The
 * failure cases look at what is left on disk, what was logged and which files the sink was handed.
 * Hooks, the sink and some test data are shared state, so the order of installing, running and
 * putting back matters.
 */
#include "imaging/Image.h"
#include "imaging/ImageImpl.h"
#include "imaging/PictureWrites.h"
#include "model/core/OutputFlags.h"
#include "model/core/QELMain.h"
#include "model/output/OutputFileSink.h"
#include "model/output/PageBuffer.h"
#include "model/output/PageDecrypt.h"
#include "model/output/PageProtection.h"
#include "model/output/PublishContext.h"
#include "model/output/PublishServices.h"
#include "model/page/QELScene.h"
#include "model/page/SceneRecordBytes.h"
#include "model/project/PagePublish.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "support/GoldenText.h"
#include "support/ModelTestSupport.h"
#include "support/SystemTestSupport.h"
#include "support/TestPaths.h"
#include "support/XmlCheck.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

// Declared by hand, so it has to match the definition. The tests that publish call it before they
// install hooks of their own.
void InitializeModel();

namespace fs = std::filesystem;

namespace {

std::string GoldenPath(const char* name) {
    return FixtureFile(std::string("page/") + name);
}

// The normal page a password page protects: tabs, line breaks and 8-bit
// text that must come back byte for byte.
const std::string kNormalPage =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<html> \n\n<head> \n"
    "\t<title>News</title>\r\n</head> \n\n<body>\n\n<script>var a = 1;\n\tif (a < 2) a++;\n"
    "</script><p>Caf\xc3\xa9</p></body> \n</html> \n";

// Salt, iv and iteration count come out of the page itself, so the password is the only thing a
// caller adds. No value means either that the page has no payload or that the password does not
// open it.
std::optional<std::string> DecryptLoginPage(const std::string& loginPage,
                                            std::string_view password) {
    const auto payload = page_decrypt::ReadPayload(loginPage);
    if (!payload)
        return std::nullopt;
    return page_decrypt::Decrypt(payload->salt, payload->iv, payload->data, payload->iterations,
                                 password);
}

class ScenePasswordTest : public ModelSettingsTest {
protected:
    void SetUp() override {
        ModelSettingsTest::SetUp();
        // The sink has to be installed and its run begun before a test writes anything, as the
        // tests read its log and its list of files.
        m_sink.Install();
        m_sink.BeginRun();
        // One level below the temporary folder, so that a test can keep project files beside the
        // output and change the permissions of the output alone.
        m_output = fs::path(m_out.Path()) / "site";
        fs::create_directory(m_output);
        // Ends in a slash because paths are made by plain joining, as in m_folder + "news.html".
        m_folder = m_output.string() + "/";
        new CQELScene; // the scratch page
    }
    void TearDown() override {
        // Ends the run begun in SetUp before the base class takes the model down.
        m_sink.EndRun();
        ModelSettingsTest::TearDown();
    }

    // Builds a stored record and reads it into the page order, so the order of calls sets the
    // position that PublishPages knows a page by. A page is protected unless 0 is given for its
    // flags.
    CQELScene* StoredPage(const std::string& name, const char* password, const char* failLink,
                          uint32_t pageFlags = CQELScene::kPagePassword) {
        scene_fixture::StoredPage stored = scene_fixture::PlainPage(name);
        // Holds an ampersand and angle brackets, so that a title written without escaping would
        // show.
        stored.title = "News & <Views>";
        stored.copyright = "";
        stored.password = password;
        stored.failLink = failLink;
        stored.pageFlags = pageFlags;
        stored.htmlExtension = ".html";
        stored.svgExtension = ".svg";
        return scene_fixture::ReadPageIntoOrder(stored);
    }

    // Writes the normal page into memory, as the page-set writer does, and
    // turns it into the login page at `path`; the result of the password
    // writer. Without `inMemory` the context holds no page buffer.
    int Protect(CQELScene* page, const fs::path& path, bool inMemory = true) {
        // Declared before the context that points at it, so it is still there when the context is
        // destroyed.
        CPageBuffer buffer;
        std::fputs(kNormalPage.c_str(), buffer.File());
        CPublishContext context(nullptr, m_folder.c_str(), "", "", 0, 0, 0);
        // The context gets the stream and the buffer together or neither. With neither, the
        // password writer has no page text to encrypt and must refuse.
        context.SetPageFile(inMemory ? buffer.File() : nullptr);
        context.SetPageBuffer(inMemory ? &buffer : nullptr);
        return page->WritePasswordPage(&context, path.string().c_str());
    }

    bool LogHas(const std::string& text) const {
        for (const CString& line : m_sink.LogLines())
            if (std::string(line.GetString()).find(text) != std::string::npos)
                return true;
        return false;
    }

    TemporaryFolder m_out;
    fs::path m_output;
    std::string m_folder;
    COutputFileSink m_sink;
};

} // namespace

TEST_F(ScenePasswordTest, LoginPageCarriesThePageEncrypted) {
    CQELScene* page = StoredPage("news", "pw", "denied.html");
    const fs::path path = m_output / "news.html";
    ASSERT_EQ(Protect(page, path), 1);

    const std::string login = ReadTextFile(path);
    // The golden text holds only what surrounds the payload; the payload is checked by decrypting
    // it below.
    std::string masked = page_decrypt::MaskPayload(login);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    // The fuzz build derives keys with few rounds; the page names its count.
    const std::string fewRounds = "\"iterations\":" + std::to_string(kPageKeyIterations) + ",";
    if (const size_t at = masked.find(fewRounds); at != std::string::npos)
        masked.replace(at, fewRounds.size(), "\"iterations\":600000,");
#endif
    EXPECT_TEXT_MATCHES_GOLDEN(masked, GoldenPath("password-login.html"));
    // The page is written under a temporary name first, and no file of that name may be left after
    // success.
    EXPECT_FALSE(fs::exists(m_folder + "news.html.tmp"));
    // Nothing of the page is in the clear: its text outside the payload holds
    // neither the paragraph nor its word, which has a letter no base64 text can.
    const std::string clearText = page_decrypt::MaskPayload(login);
    EXPECT_EQ(clearText.find("Caf\xc3\xa9"), std::string::npos);
    EXPECT_EQ(clearText.find("<p>"), std::string::npos);
    // Compared with the whole text, so tabs, the lone CR LF and the 8-bit letter must all survive.
    EXPECT_EQ(DecryptLoginPage(login, "pw"), kNormalPage);
    // The password is compared with its case, and a wrong one gives no text at all, not a garbled
    // one.
    EXPECT_EQ(DecryptLoginPage(login, "pW"), std::nullopt);

    const auto payload = page_decrypt::ReadPayload(login);
    // An assertion, as the next lines read through the value.
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->iterations, kPageKeyIterations);
    EXPECT_EQ(payload->charset, "utf-8");
}

TEST_F(ScenePasswordTest, XhtmlLoginPageIsWellFormedAndDeclaresItsCharset) {
    CQELMain::Thread().xhtmlSwitch = 1;
    CQELMain::SetCharsetFlag(1);
    CQELScene* page = StoredPage("news", "pw", "");
    const fs::path path = m_output / "news.html";
    const int written = Protect(page, path);
    // Set back before the assertion: a failed one leaves the test at once, and the switch would
    // then stay on for the tests after it.
    CQELMain::Thread().xhtmlSwitch = 0;
    ASSERT_EQ(written, 1);

    const std::string login = ReadTextFile(path);
    // An empty string is the checker's answer for a document without errors.
    EXPECT_EQ(XmlDocumentError(login), "");
    EXPECT_NE(login.find("content=\"text/html; charset=iso-8859-1\" />"), std::string::npos);
    EXPECT_NE(login.find("\"charset\":\"iso-8859-1\""), std::string::npos);
    EXPECT_NE(login.find("tabindex=\"1\" />"), std::string::npos);
    EXPECT_NE(login.find("var qelFailLink=\"\";"), std::string::npos);
    // The charset is only declared. The bytes of the page are the same as in the UTF-8 case and
    // are not converted.
    EXPECT_EQ(DecryptLoginPage(login, "pw"), kNormalPage);
}

TEST_F(ScenePasswordTest, FailedPasswordLinkIsEscapedAndOnlyWebLinksAreKept) {
    struct Case {
        // The fail link as stored, the script literal expected for it, and whether it is refused.
        // A refused link is written as an empty string and logged, but the page is still
        // published.
        const char* link;
        const char* written;
        bool refused;
    };
    for (const Case& c :
         {Case{"https://example.com/denied.html", "\"https://example.com/denied.html\"", false},
          Case{"denied.html?from=\"x\"</script>",
               "\"denied.html?from=\\\"x\\\"\\u003c/script\\u003e\"", false},
          Case{"javascript:alert(1)", "\"\"", true}, Case{"data:text/html,hello", "\"\"", true}}) {
        SCOPED_TRACE(c.link);
        // Each round reads its page into a new model, which needs the scratch page in front again,
        // as in SetUp.
        CQELMain::ResetModelForTests();
        new CQELScene;
        m_sink.BeginRun();
        CQELScene* page = StoredPage("news", "pw", c.link);
        const fs::path path = m_output / "news.html";
        ASSERT_EQ(Protect(page, path), 1);
        const std::string login = ReadTextFile(path);
        EXPECT_NE(login.find(std::string("var qelFailLink=") + c.written + ";\n"),
                  std::string::npos);
        EXPECT_EQ(LogHas("is not an http, https or relative address"), c.refused);
        EXPECT_EQ(login.find("</script>", login.find("var qelFailLink")),
                  login.find("</script>\n<br>"));
    }
}

TEST_F(ScenePasswordTest, EmptyPasswordIsRefusedAndThePageRemoved) {
    CQELScene* page = StoredPage("news", "", "");
    const fs::path path = m_output / "news.html";
    // An empty password is refused outright. A page that opens with no password is never written,
    // not even under the temporary name.
    EXPECT_EQ(Protect(page, path), 0);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(m_folder + "news.html.tmp"));
    EXPECT_TRUE(LogHas("Page \"news\" was not published: it is password protected but its "
                       "password is empty."));
}

TEST_F(ScenePasswordTest, WriteFailureLeavesNoPageInTheClear) {
    const fs::path path = m_output / "news.html";
    const fs::path temporary = m_output / "news.html.tmp";
    struct Case {
        const char* what;
        // Spoils the output folder for one case, after the page of an earlier run has been put
        // there.
        std::function<bool()> prepare; // false: the case cannot be set up here
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"the temporary file is a folder",
         [&] { return fs::create_directories(temporary / "inside"); },
         "its login page could not be created"},
        {"the page was not written in memory", [&] { return true; },
         "the page or one of its pictures could not be written in memory"},
        {"the disk is full",
         [&] {
             if (!fs::exists("/dev/full"))
                 return false;
             // Writes to this device fail for lack of space. The link makes the temporary file
             // lead there, so opening works and writing does not.
             fs::create_symlink("/dev/full", temporary);
             return true;
         },
         "its login page could not be written"},
        {"the folder is read-only",
         [&] {
             // The superuser writes anyway.
             if (geteuid() == 0)
                 return false;
             fs::permissions(m_output, fs::perms::owner_read | fs::perms::owner_exec);
             return true;
         },
         "its login page could not be created"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // StoredPage adds to the page order, so each case starts from a new model to keep one page
        // of this name.
        CQELMain::ResetModelForTests();
        new CQELScene;
        m_sink.BeginRun();
        CQELScene* page = StoredPage("news", "pw", "");
        // A page an earlier run left there goes too.
        WriteTextFile(path, kNormalPage);
        // The older page had to be written first: in the read-only case nothing could be put into
        // the folder afterwards.
        if (!c.prepare())
            continue;
        const bool inMemory = std::string(c.what) != "the page was not written in memory";
        EXPECT_EQ(Protect(page, path, inMemory), 0);
        // Given back before the checks, and because the next case could not create or remove a
        // file otherwise.
        fs::permissions(m_output, fs::perms::owner_all);
        // Removed, or emptied where the folder keeps it.
        EXPECT_TRUE(!fs::exists(path) || fs::file_size(path) == 0);
        EXPECT_TRUE(LogHas(c.logged));
        std::error_code ignored;
        // Errors are ignored because some cases leave nothing to remove.
        fs::remove_all(temporary, ignored);
        fs::remove(path, ignored);
    }
}

TEST_F(ScenePasswordTest, PublishRunWritesTheLoginPageAndDropsAFailedOne) {
    // Taken before InitializeModel, so that what goes back later is the state the test found.
    const PageWriterHooks saved = InstalledPageWriterHooks();
    InitializeModel();
    // The page's own password writer, with a stand-in for the page itself.
    PageWriterHooks hooks;
    // Writes to the page file of the context and does not care where that leads: to disk for an
    // open page, to memory for a protected one.
    hooks.writeHTMLPage = [](CQELScene* page, CPublishContext* context) {
        std::fprintf(context->GetPageFile(), "<html><body>\n\tpage %s\n</body></html>\n",
                     page->GetName());
        return 1;
    };
    InstallPageWriterHooks(hooks);

    // The pages get positions 1, 2 and 3, the range passed to the run below. The last has a
    // password flag but no password and has to fail.
    StoredPage("open", "", "", 0);
    StoredPage("secret", "pw", "");
    StoredPage("broken", "", "");
    int first = 1;
    int last = 3;
    CQELMain::PublishError error;
    const int result =
        CQELMain::PublishPages(&first, &last, m_folder.c_str(), "", "", nullptr, 0,
                               kOutputHtml | kPageKindHtmlPlain | kDocTypeHtmlGroup, &error);
    // Put back right after the run, before a check can end the test.
    InstallPageWriterHooks(saved);

    // One failed page makes the whole run report EIO, with that page's path in the error, although
    // the other two were written.
    EXPECT_EQ(result, EIO);
    EXPECT_EQ(error.code, DWORD(EIO));
    EXPECT_EQ(std::string(error.path), m_folder + "broken.html");
    EXPECT_FALSE(fs::exists(m_output / "broken.html"));
    EXPECT_EQ(ReadTextFile(m_output / "open.html"), "<html><body>\n\tpage open\n</body></html>\n");
    const std::string login = ReadTextFile(m_output / "secret.html");
    EXPECT_NE(login.find("<form  name=\"login\""), std::string::npos);
    EXPECT_EQ(DecryptLoginPage(login, "pw"), "<html><body>\n\tpage secret\n</body></html>\n");
    // Makes sure the folder holds something, as the loop below would pass on an empty one.
    EXPECT_EQ(fs::directory_iterator(m_output) == fs::directory_iterator(), false);
    for (const auto& entry : fs::directory_iterator(m_output))
        EXPECT_NE(entry.path().extension(), ".tmp");

    std::vector<std::string> handedOn;
    for (const auto& file : m_sink.Files())
        handedOn.push_back(std::string(file.path));
    // The last page comes first: secret, at position 2, is handed on before open, at position 1.
    // The failed page is not in the list.
    EXPECT_EQ(handedOn,
              (std::vector<std::string>{m_folder + "secret.html", m_folder + "open.html"}));
    EXPECT_TRUE(LogHas("Page \"broken\" was not published"));
}

TEST_F(ScenePasswordTest, PublishedPageOfTheHtmlWriterOpensWithThePassword) {
    const PageWriterHooks saved = InstalledPageWriterHooks();
    InitializeModel();
    StoredPage("secret", "pw", "denied.html");
    // No writer is replaced in this test, so the page comes from the writers the model has after
    // InitializeModel.
    int first = 1;
    int last = 1;
    // A run that puts styles into files of their own keeps a protected
    // page's styles inside the page.
    const int result = CQELMain::PublishPages(
        &first, &last, m_folder.c_str(), "", "", nullptr, 0,
        kOutputHtml | kPageKindHtmlPlain | kDocTypeHtmlGroup | kOutputSplit, nullptr);
    InstallPageWriterHooks(saved);
    ASSERT_EQ(result, 0);
    for (const auto& entry : fs::directory_iterator(m_output))
        EXPECT_NE(entry.path().extension(), ".css") << entry.path();

    const std::string login = ReadTextFile(m_output / "secret.html");
    const char* notice = "JavaScript is required in order to view this password protected page.";
    // The notice belongs to the protected page and must be found only after decryption, not in the
    // login page around it.
    EXPECT_EQ(login.find(notice), std::string::npos);
    const auto shown = DecryptLoginPage(login, "pw");
    ASSERT_TRUE(shown);
    // Found inside the decrypted text, together with the escaped title, the styles and the closing
    // tag, which shows that the whole page went into the payload.
    EXPECT_NE(shown->find(notice), std::string::npos);
    EXPECT_NE(shown->find("<title>News &amp; &lt;Views&gt;</title>"), std::string::npos);
    EXPECT_NE(shown->find("<style"), std::string::npos);
    // Styles in a file of their own would be readable without the password, so the page must not
    // name one.
    EXPECT_EQ(shown->find(".css\""), std::string::npos);
    EXPECT_NE(shown->find("</html>"), std::string::npos);
    EXPECT_EQ(DecryptLoginPage(login, "wrong"), std::nullopt);
}

namespace {

// What the page writer of the tests below saw while it wrote a page.
struct WriterView {
    bool fileOnDisk = false;   // a file already stood at the page's path
    // False for a page kept in memory: fileno gives a negative number for a stream that has no
    // descriptor.
    bool streamHasFile = true; // the page file had a file descriptor
};

std::vector<std::pair<std::string, WriterView>>& WriterViews() {
    // Shared by the page writer, which is a plain function, and the test that reads the list. It
    // lives on between tests, so the test empties it before its run.
    static std::vector<std::pair<std::string, WriterView>> views;
    return views;
}

// Borrowed from the fixture for the length of one run. The writer reads through it without a
// check, so it must be set before the run starts.
std::string* g_writerFolder = nullptr;

// A page with a picture of its own (saved beside it as "<page>.png") and
// text that must never be on disk in the clear.
int WritePageWithPicture(CQELScene* page, CPublishContext* context) {
    const std::string name = page->GetName();
    WriterView view;
    // Looked at before anything is written, so a file seen here would have been made by the
    // publishing run itself.
    view.fileOnDisk = fs::exists(*g_writerFolder + name + ".html");
    view.streamHasFile = fileno(context->GetPageFile()) >= 0;
    WriterViews().emplace_back(name, view);
    CTempImage picture;
    picture.Create(3, 2, 24, -1);
    picture.SetPixelRGB(0, 0, 200, 10, 10);
    ImageSaveOptions options;
    const std::string picturePath = *g_writerFolder + name + ".png";
    // Given the same kind of path for both pages. For the open page a file appears there; for the
    // protected one the picture must stay in memory.
    SavePicture(picture, picturePath.c_str(), options, "picture not written");
    AddOutputFile(GetPublishingProfile(), picturePath.c_str(), kOutputKindImage, 0, nullptr, 0);
    // Names the picture as an image source and in a style, and adds a link whose address only
    // begins with the picture's name. The first two are to be replaced, the last is not.
    std::fprintf(context->GetPageFile(),
                 "<html><body><p>Words of %s</p><img src=\"%s.png\" alt=\"\">"
                 "<div style=\"background:url(%s.png)\"></div><a href=\"%s.png.html\">x</a>"
                 "</body></html>\n",
                 name.c_str(), name.c_str(), name.c_str(), name.c_str());
    return 1;
}

} // namespace

TEST_F(ScenePasswordTest, ProtectedPageAndItsPicturesReachTheDiskOnlyEncrypted) {
    const PageWriterHooks saved = InstalledPageWriterHooks();
    InitializeModel();
    // Read back after InitializeModel and changed in one member only, so the other writers stay as
    // the model has them.
    PageWriterHooks hooks = InstalledPageWriterHooks();
    hooks.writeHTMLPage = WritePageWithPicture;
    InstallPageWriterHooks(hooks);
    g_writerFolder = &m_folder;
    WriterViews().clear();

    StoredPage("open", "", "", 0);
    StoredPage("secret", "pw", "");
    int first = 1;
    int last = 2;
    // One thread makes the order of the views fixed, and the list they go into has no lock.
    SetPageWriterThreads(1);
    const int result =
        CQELMain::PublishPages(&first, &last, m_folder.c_str(), "", "", nullptr, 0,
                               kOutputHtml | kPageKindHtmlPlain | kDocTypeHtmlGroup, nullptr);
    // Threads, hooks and folder pointer are all set back before the first assertion that could
    // leave the test.
    SetPageWriterThreads(0);
    InstallPageWriterHooks(saved);
    g_writerFolder = nullptr;
    ASSERT_EQ(result, 0);

    // The open page is written as ever, its picture beside it.
    const std::string open = ReadTextFile(m_output / "open.html");
    EXPECT_NE(open.find("<img src=\"open.png\""), std::string::npos);
    // The open page is the counterpart: the same writer, and here the picture does land on disk.
    EXPECT_TRUE(fs::exists(m_output / "open.png"));
    // The protected one was written into memory, its picture too.
    ASSERT_EQ(WriterViews().size(), 2u);
    // Pages are written from the last to the first, so the protected one at position 2 comes
    // before the open one.
    EXPECT_EQ(WriterViews()[0].first, "secret");
    EXPECT_FALSE(WriterViews()[0].second.fileOnDisk);
    EXPECT_FALSE(WriterViews()[0].second.streamHasFile);
    EXPECT_FALSE(fs::exists(m_output / "secret.png"));
    const std::string login = ReadTextFile(m_output / "secret.html");
    // Only the decrypted page may hold these words; the login page around the payload must not.
    EXPECT_EQ(login.find("Words of"), std::string::npos);
    const auto shown = DecryptLoginPage(login, "pw");
    ASSERT_TRUE(shown);
    // From here on the decrypted text is checked: the words are back, and both addresses of the
    // picture now hold its data.
    EXPECT_NE(shown->find("<p>Words of secret</p>"), std::string::npos);
    EXPECT_NE(shown->find("<img src=\"data:image/png;base64,iVBORw0KGgo"), std::string::npos);
    EXPECT_NE(shown->find("url(data:image/png;base64,iVBORw0KGgo"), std::string::npos);
    // Only whole addresses are replaced.
    EXPECT_NE(shown->find("href=\"secret.png.html\""), std::string::npos);

    std::vector<std::string> handedOn;
    for (const auto& file : m_sink.Files())
        handedOn.push_back(std::string(file.path));
    // The protected page hands on its login page alone. The open page hands on its picture first
    // and then itself.
    EXPECT_EQ(handedOn, (std::vector<std::string>{m_folder + "secret.html", m_folder + "open.png",
                                                  m_folder + "open.html"}));
}

TEST_F(ScenePasswordTest, ProtectedPageThatCannotBeEncryptedIsNotWrittenAndFailsTheRun) {
    const PageWriterHooks saved = InstalledPageWriterHooks();
    InitializeModel();
    PageWriterHooks hooks = InstalledPageWriterHooks();
    auto write = [](CQELScene* page, CPublishContext* context) {
        std::fprintf(context->GetPageFile(), "Words of %s\n", page->GetName());
        return 1;
    };
    // The same function goes in for three writers, so whichever of them the run calls, the page
    // has the same words.
    hooks.writeSVGPage = write;
    hooks.writeObjects = write;
    hooks.writeScripts = write;
    InstallPageWriterHooks(hooks);
    struct Case {
        const char* what;
        DWORD contextValue;
        DWORD runFlags;
        const char* extension;
        const char* logged;
    };
    // The fragment kind comes in through the context value, while the run flags are those of an
    // ordinary HTML run.
    const Case cases[] = {
        {"HTML fragment", kPageKindFragment, kOutputHtml | kPageKindHtmlPlain | kDocTypeHtmlGroup,
         ".html", "not as a fragment"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQELMain::ResetModelForTests();
        new CQELScene;
        m_sink.BeginRun();
        StoredPage("open", "", "", 0);
        StoredPage("secret", "pw", "");
        int first = 1;
        int last = 2;
        CQELMain::PublishError error;
        const int result = CQELMain::PublishPages(&first, &last, m_folder.c_str(), "", "", nullptr,
                                                  c.contextValue, c.runFlags, &error);
        const std::string secret = m_folder + "secret" + c.extension;
        // The run fails as a whole, but only because of the protected page: the checks below still
        // find the open one written and handed on.
        EXPECT_NE(result, 0);
        EXPECT_EQ(std::string(error.path), secret);
        EXPECT_FALSE(fs::exists(secret));
        EXPECT_TRUE(LogHas("Page \"secret\" was not published: a password protected page can "
                           "only be published as a whole page"));
        EXPECT_TRUE(LogHas(c.logged));
        EXPECT_NE(ReadTextFile(m_folder + "open" + c.extension).find("Words of open"),
                  std::string::npos);
        std::vector<std::string> handedOn;
        for (const auto& file : m_sink.Files())
            handedOn.push_back(std::string(file.path));
        EXPECT_EQ(handedOn, std::vector<std::string>{m_folder + "open" + c.extension});
        // Removed so that a further case would not find the page of this one.
        fs::remove(m_folder + "open" + c.extension);
    }
    InstallPageWriterHooks(saved);
}

namespace {

// A page whose picture comes from a file of the project (the picture of an
// image geometry, which the sink would copy beside the page): the page names
// it by the address a gathering run gives it, as HTML or as SVG.
std::string* g_sourcePicture = nullptr;

int WritePageWithSourcePicture(CQELScene* page, CPublishContext* context, bool svg) {
    // The picture's published mark, as its image keeps it.
    static DWORD published;
    // The variable is static and keeps its value between calls. Set to 0, it lets each run add the
    // picture anew, where a mark from the run before would say that it is done.
    published = 0;
    AddSharedOutputFile(published, GetPublishingProfile(), g_sourcePicture->c_str(),
                        kOutputKindImage);
    // Both forms carry an id made of O and the page's name and the address vault.png. The test
    // looks for the first and for the absence of the second after decryption.
    if (svg)
        std::fprintf(context->GetPageFile(),
                     "<?xml version=\"1.0\" standalone=\"no\"?>\n<svg "
                     "xmlns=\"http://www.w3.org/2000/svg\" "
                     "xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n<g id=\"O%s\"><image "
                     "xlink:href=\"vault.png\" width=\"3\" height=\"2\"></image></g>\n</svg>\n",
                     page->GetName());
    else
        std::fprintf(context->GetPageFile(),
                     "<html><body><div id=\"O%s\"><img src=\"vault.png\" alt=\"\"></div>"
                     "</body></html>\n",
                     page->GetName());
    return 1;
}

} // namespace

// An SVG run publishes a protected page as an SVG login page of the page's
// own name, a well-formed document whose form and script open the SVG page;
// in either output the picture files of the page travel inside it, encrypted,
// and are neither copied beside it nor handed to the sink.
TEST_F(ScenePasswordTest, ProtectedPagesCarryTheirPictureFilesInEitherOutput) {
    const PageWriterHooks saved = InstalledPageWriterHooks();
    InitializeModel();
    PageWriterHooks hooks = InstalledPageWriterHooks();
    hooks.writeHTMLPage = [](CQELScene* page, CPublishContext* context) {
        return WritePageWithSourcePicture(page, context, false);
    };
    hooks.writeSVGPage = [](CQELScene* page, CPublishContext* context) {
        return WritePageWithSourcePicture(page, context, true);
    };
    InstallPageWriterHooks(hooks);
    // The picture in the project's folder, named as the gathering run names it.
    const std::string source = m_out.Path("project/vault.png");
    // Beside the output folder and not in it, so a vault.png in the output could only be a copy
    // made by the run.
    fs::create_directories(m_out.Path("project"));
    {
        CTempImage picture;
        picture.Create(3, 2, 24, -1);
        picture.SetPixelRGB(0, 0, 10, 200, 10);
        ImageSaveOptions options;
        ASSERT_TRUE(SavePicture(picture, source.c_str(), options, "picture not written"));
    }
    // Kept to show that the raw bytes of the picture do not turn up in the login page.
    const std::string pictureBytes = ReadTextFile(source);
    g_sourcePicture = new std::string(source);

    struct Case {
        const char* extension;
        DWORD runFlags;
        const char* loginStart;
    };
    const Case cases[] = {
        {".html", kOutputHtml | kPageKindHtmlPlain | kDocTypeHtmlGroup, "<!DOCTYPE HTML"},
        {".svg", kOutputSvg | kPageKindSvgStatic | kDocTypeHtmlGroup, "<?xml"},
    };
    // Both cases run over the same hooks and source picture and differ in extension, run flags and
    // how the login page begins.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        CQELMain::ResetModelForTests();
        new CQELScene;
        // Also starts the list of files anew: the second case expects its own page in it and not
        // that of the first.
        m_sink.BeginRun();
        StoredPage("secret", "pw", "");
        int first = 1;
        int last = 1;
        EXPECT_EQ(CQELMain::PublishPages(&first, &last, m_folder.c_str(), "", "", nullptr, 0,
                                         c.runFlags, nullptr),
                  0);
        const std::string login = ReadTextFile(m_folder + "secret" + c.extension);
        // A search backwards from position 0 can match only at the very start, so this asks
        // whether the text begins that way. The first 80 characters are printed if it does not.
        EXPECT_EQ(login.rfind(c.loginStart, 0), 0u) << login.substr(0, 80);
        EXPECT_NE(login.find("<form  name=\"login\""), std::string::npos);
        // Only the SVG login page has to be well-formed XML. Its form is HTML, which SVG can hold
        // inside a foreignObject.
        if (std::string(c.extension) == ".svg") {
            EXPECT_EQ(XmlDocumentError(login), "");
            EXPECT_NE(login.find("<foreignObject"), std::string::npos);
        }
        // Nothing of the page or its picture in the clear, and no copy.
        EXPECT_EQ(login.find("vault"), std::string::npos);
        EXPECT_EQ(login.find(pictureBytes), std::string::npos);
        // An open page would have its picture copied beside it; for a protected one that copy
        // would give the picture away.
        EXPECT_FALSE(fs::exists(m_folder + "vault.png"));
        std::vector<std::string> handedOn;
        for (const auto& file : m_sink.Files())
            handedOn.push_back(std::string(file.path));
        EXPECT_EQ(handedOn, std::vector<std::string>{m_folder + "secret" + c.extension});

        const auto shown = DecryptLoginPage(login, "pw");
        ASSERT_TRUE(shown);
        EXPECT_NE(shown->find("id=\"Osecret\""), std::string::npos);
        EXPECT_NE(shown->find("=\"data:image/png;base64,iVBORw0KGgo"), std::string::npos) << *shown;
        // The address was replaced and not merely added to: the decrypted page no longer names the
        // file it would not find.
        EXPECT_EQ(shown->find("vault.png"), std::string::npos);
    }
    // Released only after both cases, as the page writer reads through it in each run.
    delete g_sourcePicture;
    g_sourcePicture = nullptr;
    InstallPageWriterHooks(saved);
}
