// The server directory browser's rows and texts: folders above files in
// listing order after "..", Hide Files leaving the files out but not the
// folders, the time column by the listing's precision, and the messages'
// texts with names holding format characters.
#include "app/editors/publisher/FtpBrowserCore.h"

#include "publish/upload/ListParser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// The local time zone for the test's duration.
class LocalZone {
public:
    explicit LocalZone(const char* zone) {
        if (const char* old = std::getenv("TZ"))
            m_old = old, m_had = true;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~LocalZone() {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string m_old;
    bool m_had = false;
};

CFtpListEntry File(const char* name, int64_t size, int64_t time = 0, int kind = kListTimeUnknown) {
    CFtpListEntry entry;
    entry.name = name;
    entry.size = size;
    entry.time = time;
    entry.timeKind = kind;
    return entry;
}

CFtpListEntry Folder(const char* name) {
    CFtpListEntry entry;
    entry.name = name;
    entry.folder = true;
    return entry;
}

std::string Names(const std::vector<FtpBrowserRow>& rows) {
    std::string names;
    for (const FtpBrowserRow& row : rows)
        names += std::to_string(row.image) + ":" + row.name.GetString() + " ";
    return names;
}

TEST(FtpBrowserCoreTest, FoldersComeFirstInListingOrderAndHiddenFilesStayOut) {
    const std::vector<CFtpListEntry> listing = {File("b.html", 10), Folder("zeta"),
                                                File("a.gif", 2048), Folder("alpha"), Folder("%s")};
    struct Case {
        bool hide;
        const char* rows;
    } cases[] = {
        {false, "0:.. 1:zeta 1:alpha 1:%s 2:b.html 2:a.gif "},
        {true, "0:.. 1:zeta 1:alpha 1:%s "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Names(FtpBrowserRows(listing, c.hide)), c.rows) << c.hide;
    EXPECT_EQ(Names(FtpBrowserRows({}, false)), "0:.. ");
    const std::vector<FtpBrowserRow> rows = FtpBrowserRows(listing, false);
    EXPECT_EQ(rows[4].size, "10");
    EXPECT_EQ(rows[5].size, "2048");
    EXPECT_EQ(rows[1].size, "") << "folders show no size";
}

TEST(FtpBrowserCoreTest, TheTimeColumnIsAsPreciseAsTheListing) {
    LocalZone zone("UTC");
    // 14 March 2023, 15:09:26 UTC.
    constexpr int64_t kTime = 1678806566;
    struct Case {
        int64_t time;
        int kind;
        const char* text;
    } cases[] = {
        {kTime, kListTimeLocal, "Mar 14 2023  3:09:26 PM"},
        {kTime, kListTimeRemoteMinute, "Mar 14 2023  3:09 PM"},
        {kTime, kListTimeRemoteDay, "Mar 14 2023"},
        {kTime, kListTimeUnknown, ""},
        {0, kListTimeLocal, ""},
        // Within 1970: not shown.
        {86400 * 200, kListTimeRemoteDay, ""},
        {86400 * 400, kListTimeRemoteDay, "Feb 5 1971"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(FormatListTime(c.time, c.kind).GetString()), c.text)
            << c.time << " " << c.kind;
    const std::vector<FtpBrowserRow> rows =
        FtpBrowserRows({File("x.html", 1, kTime, kListTimeRemoteMinute)}, false);
    EXPECT_EQ(rows[1].time, "Mar 14 2023  3:09 PM");
}

TEST(FtpBrowserCoreTest, MessagesShowNamesAndRepliesAsTheyAre) {
    struct Case {
        CString text;
        const char* expected;
    } cases[] = {
        {BrowserUnableToConnectText("Couldn't connect to server"),
         "\r\n\r\r\n\nUnable to connect!\r\n\r\nCouldn't connect to server"},
        {BrowserCreateFailureText("50%s", "550 Create directory operation failed.\r\n"),
         "Unable to create '50%s' for the following reason:\n\n550 Create directory operation "
         "failed.\r\n\n"},
        {BrowserRenameFailureText("a.html", "550 Permission denied.\r\n"),
         "Unable to rename 'a.html' for the following reason:\n\n550 Permission denied.\r\n\n"},
        {BrowserDeleteFailureText("gone.html", "550 Delete operation failed.\r\n", true),
         "Unable to delete 'gone.html' for the following reason:\n\n550 Delete operation "
         "failed.\r\n\n\nWould you like to continue deleting the rest of the selection?"},
        {BrowserDeleteFailureText("gone.html", "550", false),
         "Unable to delete 'gone.html' for the following reason:\n\n550\n"},
        {BrowserDeleteCanceledText(2, 1),
         "File Deletion Canceled. \r\n2 files deleted\r\n1 files not deleted\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(c.text.GetString()), c.expected);
}

TEST(FtpBrowserCoreTest, ANewFolderNameMayNotHoldWhatTheServerCouldMisread) {
    struct Case {
        CString name;
        bool refused;
    } cases[] = {
        {"New Folder", false}, {"images 2", false},
        {"a:b", true},         {"a/b", true},
        {"x\r\nDELE y", true}, {"", true},
        {"q?", true},          {CString(std::string("n\0m", 3)), true},
    };
    for (const Case& c : cases) {
        const CString refusal = NewFolderNameRefusal(c.name);
        EXPECT_EQ(!refusal.IsEmpty(), c.refused) << c.name.GetString();
        if (c.refused) {
            EXPECT_EQ(std::string(refusal.GetString()),
                      "The new Folder name cannot use these characters (/|\\*?:<>\")\n Please "
                      "choose a different name or press 'Cancel'");
        }
    }
}

} // namespace
