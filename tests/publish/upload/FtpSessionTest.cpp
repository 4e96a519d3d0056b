// The upload engine's parts that need no server: addresses, text mode, the
// trace, listing lines and the browser's folder rules.
#include "publish/upload/FtpSession.h"
#include "publish/upload/FtpDirectory.h"
#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

TEST(FtpAddresses, SchemeIsKeptAndSegmentsAreEncoded) {
    const struct {
        const char* address;
        const char* folder;
        const char* url;
    } cases[] = {
        {"ftp.example.com", "/site/", "ftp://ftp.example.com//site/"},
        {"FTP://host", "a b/#1/100%/", "ftp://host/a%20b/%231/100%25/"},
        {"ftps://host", "/x\\y/", "ftps://host//x/y/"},
        {"ftp://user:secret@host", "", "ftp://host/"},
        {"ftp://host", "a\r\nDELE b", "ftp://host/a%0D%0ADELE%20b"},
        {"http://host", "/", ""},
        {"sftp://host", "/", ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.url, MakeFtpUrl(c.address, c.folder).GetString()) << c.address;
}

TEST(FtpTextMode, ExtensionListDecides) {
    const struct {
        const char* path;
        bool text;
    } cases[] = {
        {"/p/Index.HTM", true},   {"/p/photo.JPG", false}, {"/p/a.shtml", true},
        {"/p/a.html.bak", false}, {"/p/htm", false},       {"/p.htm/file", false},
        {"/p/a.tml", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, IsTextTransfer(c.path, ".htm;.html;.shtml;.svg;")) << c.path;
}

TEST(FtpTextMode, ReaderDropsCarriageReturnsOfLineEndsAcrossReads) {
    const struct {
        const char* text;
        const char* read;
    } cases[] = {
        {"a\r\nb\r\n", "a\nb\n"},
        {"\r\r\n\r", "\r\n\r"},
        {"x\ry", "x\ry"},
        {"", ""},
    };
    TemporaryFolder folder;
    for (const auto& c : cases) {
        WriteTextFile(folder.Path("t"), c.text);
        for (size_t chunk : {size_t(1), size_t(2), size_t(3), size_t(64)}) {
            const int descriptor = ::open(folder.Path("t").c_str(), O_RDONLY);
            CTextModeReader reader(descriptor);
            EXPECT_EQ(int64_t(std::string(c.read).size()), reader.CountAll());
            std::string read;
            char buffer[64];
            for (long got; (got = reader.Read(buffer, chunk)) > 0;) {
                EXPECT_LE(size_t(got), chunk);
                read.append(buffer, size_t(got));
            }
            ::close(descriptor);
            EXPECT_EQ(c.read, read) << "chunk " << chunk;
        }
    }
}

TEST(FtpTrace, PasswordNeverReachesALineEvenWhenItSpansTwo) {
    const std::string password(80, 'S');
    const std::string sent = "PASS " + password + "\r\n";
    const auto lines =
        FormatCurlTrace("=> Send header", sent.data(), sent.size(), true, password.c_str());
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ("=> Send header, 0000000087 bytes (0x00000057)", lines[0]);
    for (const std::string& line : lines) {
        EXPECT_EQ(std::string::npos, line.find("SSSS")) << line;
        EXPECT_LE(line.size(), 64u);
    }
    EXPECT_EQ("PASS [Password removed for display]", lines[1]);
    const std::string binary("a\x01\xff\r\nb", 6);
    const auto data = FormatCurlTrace("<= Recv data", binary.data(), binary.size(), false, "");
    EXPECT_EQ(
        (std::vector<std::string>{"<= Recv data, 0000000006 bytes (0x00000006)", "a..", "b", ""}),
        data);
}

TEST(FtpListing, LineSplitOverTwoWritesIsParsedOnceWhole) {
    const char first[] = "-rw-r--r--   1 owner group     2048 Jan  2  2020 a na";
    const char second[] = "me.html\r\ndrwxr-xr-x   2 owner group 0 Jan  2  2020 www\r\n";
    CListLineSplitter splitter;
    std::vector<std::string> lines;
    auto keep = [&lines](const std::string& line) { lines.push_back(line); };
    splitter.Add(first, sizeof first - 1, keep);
    EXPECT_TRUE(lines.empty());
    splitter.Add(second, sizeof second - 1, keep);
    splitter.Finish(keep);
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ("-rw-r--r--   1 owner group     2048 Jan  2  2020 a name.html", lines[0]);

    CFtpSession session(CPublishDestination{}, nullptr);
    CFtpDirectory directory(session);
    for (const std::string& line : lines)
        directory.AddListLine(line);
    directory.AddListLine("drwxr-xr-x   2 owner group 0 Jan  2  2020 ..");
    directory.AddListLine("total 8");
    ASSERT_EQ(2u, directory.Listing().size());
    EXPECT_STREQ("a name.html", directory.Listing()[0].name.GetString());
    EXPECT_FALSE(directory.Listing()[0].folder);
    EXPECT_TRUE(directory.Listing()[1].folder);
    EXPECT_STREQ("1 Files and 1 Folders. Total size: 2.00 KB", directory.StatusText().GetString());
}

TEST(FtpListing, StatusUnitsFollowTheTotalSize) {
    const struct {
        const char* size;
        const char* status;
    } cases[] = {
        {"1024", "1 Files and 0 Folders. Total size: 1024.00 Bytes"},
        {"1048576", "1 Files and 0 Folders. Total size: 1024.00 KB"},
        {"3670016", "1 Files and 0 Folders. Total size: 3.00 MB"},
    };
    for (const auto& c : cases) {
        CFtpSession session(CPublishDestination{}, nullptr);
        CFtpDirectory directory(session);
        directory.AddListLine(std::string("+s") + c.size + ",r,\tfile.bin");
        EXPECT_STREQ(c.status, directory.StatusText().GetString()) << c.size;
    }
}

TEST(FtpFolders, UpAndIntoFolders) {
    const struct {
        const char* folder;
        const char* up;
    } cases[] = {{"/", "/"}, {"/www", "/"}, {"/www/sub/", "/www"}, {"www", "/"}, {"a\\b", "a"}};
    CFtpSession session(CPublishDestination{}, nullptr);
    CFtpDirectory directory(session);
    for (const auto& c : cases) {
        directory.currentFolder = c.folder;
        directory.GoUp();
        EXPECT_STREQ(c.up, directory.currentFolder.GetString()) << c.folder;
    }
    directory.currentFolder = "/";
    directory.OpenFolder("www");
    EXPECT_STREQ("/www", directory.currentFolder.GetString());
    directory.currentFolder = "";
    directory.OpenFolder("www");
    EXPECT_STREQ("www", directory.currentFolder.GetString());
}

TEST(FtpFolders, NamesWithForbiddenCharactersOrLineEndsAreRefused) {
    const struct {
        std::string name;
        bool allowed;
    } cases[] = {{"New Folder", true},
                 {"a:b", false},
                 {"a/b", false},
                 {"a\r\nRMD x", false},
                 {std::string("a\0b", 3), false},
                 {"", false}};
    for (const auto& c : cases) {
        CString error;
        EXPECT_EQ(c.allowed, CFtpDirectory::CheckName(CString(c.name), "refused: ", error))
            << c.name;
        EXPECT_EQ(c.allowed, error.IsEmpty());
    }
}

} // namespace
