// The chunked upload against the peer: chunk headers, the offsets the server
// answers with, resuming, stopping, and the older whole-file upload.
#include "hostpeer/PeerFixture.h"

#include "platform/base/IniFile.h"

#include <chrono>
#include <cstdio>
#include <random>

namespace {

// Each test scripts the peer, builds a data model with an archive on disk, runs UploadSite and
// then judges it from three sides: the peer's log, the file the peer put together and the upload
// state kept in the account's settings. m_archive holds the bytes as generated, so the comparison
// still works after a finished upload has deleted the archive file.
class UploadTest : public PeerTest {
protected:
    // An account of mode 4 whose archive holds `size` seeded bytes, sent in
    // chunks of `chunk` bytes to the hosts the configuration names.
    CPellamData& Prepare(size_t size, int chunk, const std::string& extra = "") {
        // The data model has to exist before the archive is written, because ArchivePath reads the
        // path through m_data.
        CPellamData& data =
            MakeData(4, "[Server Addr]\nTotal Addr=1\nAdd0=127.0.0.1\n",
                     "Upld File Chunk Size=" + std::to_string(chunk) + "\n" + extra);
        UseAccount("mysite");
        // The size is the seed, so an archive of a given size has the same bytes in each run and a
        // failure can be repeated.
        std::mt19937 random(size);
        m_archive.resize(size);
        for (char& byte : m_archive)
            byte = char(random());
        WriteTextFile(ArchivePath(), m_archive);
        return data;
    }
    std::string ArchivePath() const { return ToNativePath(m_data->m_zipPath); }
    // Lists the offsets in the order the peer logged them, for whichever server address took the
    // chunk. The log grows until a test removes it, so after two uploads in one test the list
    // holds both. A line whose offset is not a number makes std::stol throw, which fails the test.
    std::vector<long> ChunkOffsets() const {
        std::vector<long> offsets;
        for (const std::string& line : LinesOf(23))
            offsets.push_back(std::stol(Field(line, "offset")));
        return offsets;
    }
    std::string Uploaded() const { return ReadTextFile(m_folder.Path("upload.zip")); }
    std::string AccountValue(const char* key) {
        return m_data->m_account.GetAccountIni().GetString("Socket", key, "<none>").GetString();
    }

    std::string m_archive;
    UploadProgress m_progress;
};

// With 4000 bytes and a reply to chunk 2 that asks for 300 bytes less than its end, the upload
// goes on from 2000 - 300 = 1700, then 2700 and 3700, the last chunk being 300 bytes long. An
// offset ahead, one past the end and a changed handle each send the upload back to 0. Those
// archives have 3000 bytes, so the chunk at 2000 is the last one and is not sent ahead, which is
// why no 2000 stands before the second 0.
TEST_F(UploadTest, TheServersOffsetsDecideWhereTheNextChunkStarts) {
    using Offsets = std::vector<long>;
    const struct {
        const char* name;
        const char* script;
        size_t size;
        Offsets offsets;
    } cases[] = {
        {"an exact multiple of the chunk size", "23 chunks\n", 4000, Offsets{0, 1000, 2000, 3000}},
        {"a short last chunk", "23 chunks\n", 2500, Offsets{0, 1000, 2000}},
        // Once the server has confirmed a chunk, the next ones go out before
        // their replies, all but the last: the chunk at 2000 was on its way
        // when the server asked for 1700, and its reply is set aside.
        {"an offset behind", "23 chunks behind 2 300\n", 4000,
         Offsets{0, 1000, 2000, 1700, 2700, 3700}},
        {"an offset ahead", "23 chunks ahead 2\n", 3000, Offsets{0, 1000, 0, 1000, 2000}},
        {"an offset past the end", "23 chunks past 2\n", 3000, Offsets{0, 1000, 0, 1000, 2000}},
        {"a changed handle", "23 chunks handle 2\n", 3000, Offsets{0, 1000, 0, 1000, 2000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // ChunkOffsets and LinesOf read the whole log, so lines left by the case before would be
        // counted as this one's.
        std::filesystem::remove(m_folder.Path("peer.log"));
        StartPeer(std::string("41 config 127.0.0.1\n") + c.script);
        CPellamData& data = Prepare(c.size, 1000);
        EXPECT_EQ(data.m_socket.UploadSite(&m_progress), Conversation::done);
        EXPECT_EQ(ChunkOffsets(), c.offsets);
        EXPECT_EQ(Uploaded(), m_archive);
        for (const std::string& line : LinesOf(23)) {
            // Every header's bytes sum to 0xFF; the running sum covers the
            // archive up to the chunk's end.
            EXPECT_EQ(Field(line, "check"), "ok") << line;
            // The end offset decides both checks below. For 2500 bytes the third chunk starts at
            // 2000 with length 500, so it ends at 2500 and must carry the last mark, while the one
            // ending at 2000 must not. The BYTE cast in the sum matters where char is signed,
            // since bytes from 0x80 up would otherwise be subtracted.
            const long end = std::stol(Field(line, "offset")) + std::stol(Field(line, "length"));
            unsigned running = 0;
            for (long i = 0; i < end; ++i)
                running += BYTE(m_archive[size_t(i)]);
            EXPECT_EQ(std::stoul(Field(line, "running")), running) << line;
            EXPECT_EQ(Field(line, "last"), end == long(c.size) ? "1" : "0") << line;
        }
        m_peer.reset();
    }
}

// The first reply hands out H1, which chunk 2 sends back. When the reply to chunk 2 names another
// handle, neither the old nor the new one may be used: the chunk that starts over must go out with
// an empty handle.
TEST_F(UploadTest, AChangedHandleStartsAfreshWithoutOne) {
    StartPeer("41 config 127.0.0.1\n23 chunks handle 2\n");
    CPellamData& data = Prepare(3000, 1000);
    EXPECT_EQ(data.m_socket.UploadSite(&m_progress), Conversation::done);
    const auto chunks = LinesOf(23);
    ASSERT_GE(chunks.size(), 3u);
    EXPECT_EQ(Field(chunks[1], "handle"), "H1");
    EXPECT_EQ(Field(chunks[2], "handle"), "");
}

// Two chunks of 1024 bytes make up the archive. The resume state lives in the account's settings
// and is reset, while the chunk size lives in pellam.ini and has to outlast the upload.
TEST_F(UploadTest, ACompletedUploadClearsTheStateAndKeepsTheChunkSize) {
    StartPeer("41 config 127.0.0.1\n23 chunks\n");
    CPellamData& data = Prepare(2048, 1024);
    EXPECT_EQ(data.m_socket.UploadSite(&m_progress), Conversation::done);
    EXPECT_EQ(AccountValue("File Upload"), "0");
    EXPECT_EQ(AccountValue("File Upload Offset"), "0");
    EXPECT_EQ(AccountValue("File Upload Handle"), "");
    char size[32] = {};
    GetPrivateProfileString("Socket", "Upld File Chunk Size", "", size, sizeof size,
                            m_folder.Path("pellam.ini").c_str());
    EXPECT_STREQ(size, "1024");
    EXPECT_FALSE(std::filesystem::exists(ArchivePath())); // Keep Zip File is 0
    // Calling back() on an empty vector is undefined, so the test stops here if no progress was
    // reported. 2048 / 1024 gives the 2 KBytes in the text.
    ASSERT_FALSE(m_progress.updates.empty());
    EXPECT_EQ(m_progress.updates.back(),
              std::make_pair(100, std::string("2 KBytes sent of total 2 KBytes")));
}

// The peer drops the connection at the third chunk, the one from 2000. Only the chunks from 0 and
// 1000 were confirmed, so 2000 is the offset to store, together with the handle needed to go on
// with the same upload.
TEST_F(UploadTest, ADroppedConnectionResumesWhereTheServerLastConfirmed) {
    StartPeer("41 config 127.0.0.1\n23 chunks drop-at 3\n");
    CPellamData& data = Prepare(5000, 1000);
    EXPECT_EQ(data.m_socket.UploadSite(&m_progress), Conversation::failed);
    EXPECT_NE(LastQuestion().find("send web site file to server"), std::string::npos);
    EXPECT_NE(LastQuestion().find("1014 - 3 - 0 - 0"), std::string::npos) << LastQuestion();
    EXPECT_EQ(AccountValue("File Upload"), "1");
    EXPECT_EQ(AccountValue("File Upload Offset"), "2000");
    EXPECT_EQ(AccountValue("File Upload Handle"), "H1");

    // The next run of the wizard: a fresh data model, the same account.
    CPellamData& again =
        MakeData(4, "[Server Addr]\nTotal Addr=1\nAdd0=127.0.0.1\n", "Upld File Chunk Size=1000\n");
    // Prepare is not used for the second run, because it would write the archive again. This run
    // has to work from the file that the failed upload left behind.
    UseAccount("mysite");
    EXPECT_EQ(again.m_socket.UploadSite(&m_progress), Conversation::done);
    const auto chunks = LinesOf(23);
    // Three chunks come from the first run, counting the one that was dropped, and three from the
    // second, from 2000, 3000 and 4000. So chunks[3] is the first one after the resume.
    ASSERT_EQ(chunks.size(), 6u);
    EXPECT_EQ(Field(chunks[3], "offset"), "2000");
    EXPECT_EQ(Field(chunks[3], "handle"), "H1");
    EXPECT_EQ(Uploaded(), m_archive);
}

TEST_F(UploadTest, AnOffsetStoredBeforeTheLastConfirmedChunkStillResumes) {
    // The resume offset reaches the settings at most once a second while
    // chunks go out, so a program that dies mid-upload may leave one from
    // before the chunks the server last confirmed.
    StartPeer("41 config 127.0.0.1\n23 chunks drop-at 4\n");
    CPellamData& data = Prepare(5000, 1000);
    EXPECT_EQ(data.m_socket.UploadSite(&m_progress), Conversation::failed);
    EXPECT_EQ(AccountValue("File Upload Offset"), "3000");
    // Moves the stored offset back from 3000 to 1000, as if the last two confirmations had never
    // reached the settings.
    data.m_account.SetFileUploadOffset(1000);

    CPellamData& again =
        MakeData(4, "[Server Addr]\nTotal Addr=1\nAdd0=127.0.0.1\n", "Upld File Chunk Size=1000\n");
    UseAccount("mysite");
    EXPECT_EQ(again.m_socket.UploadSite(&m_progress), Conversation::done);
    // The log covers both runs: four chunks up to the drop, then four from 1000 to the end. The
    // server thus gets the chunks from 1000 and 2000 a second time and must still end up with the
    // right file.
    EXPECT_EQ(ChunkOffsets(), (std::vector<long>{0, 1000, 2000, 3000, 1000, 2000, 3000, 4000}));
    for (const std::string& line : LinesOf(23)) {
        const long end = std::stol(Field(line, "offset")) + std::stol(Field(line, "length"));
        // The sum starts at the beginning of the archive even for a resumed chunk. The second
        // run's first chunk covers 1000 to 1999, yet its running value must include bytes 0 to
        // 999, which that run does not send.
        unsigned running = 0;
        for (long i = 0; i < end; ++i)
            running += BYTE(m_archive[size_t(i)]);
        EXPECT_EQ(std::stoul(Field(line, "running")), running) << line;
    }
    EXPECT_EQ(Uploaded(), m_archive);
    EXPECT_EQ(AccountValue("File Upload"), "0");
}

// The first server refuses one chunk with error 21 and the second accepts the rest. That makes
// three log lines for two chunks: offset 0 refused, offset 0 again at the other address, then
// 1000. The switch happens without a message box.
TEST_F(UploadTest, ErrorTwentyOneResendsTheChunkToTheNextServer) {
    StartPeer("41 config 127.0.0.1 127.0.0.2\n23 at=127.0.0.1 times=1 error 21 0 busy\n"
              "23 chunks\n",
              "127.0.0.1,127.0.0.2");
    CPellamData& data = Prepare(1500, 1000);
    EXPECT_EQ(data.m_socket.UploadSite(&m_progress), Conversation::done);
    const auto chunks = LinesOf(23);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].substr(0, 12), "at=127.0.0.1");
    EXPECT_EQ(chunks[1].substr(0, 12), "at=127.0.0.2");
    EXPECT_EQ(Field(chunks[1], "offset"), "0");
    EXPECT_TRUE(Questions().empty());
}

TEST_F(UploadTest, RepliesToChunksSentAheadOfARefusalOrAnotherOffset) {
    // Chunks 3 and 4 (from 2000 and 3000) are on their way when the server
    // answers chunk 2. Where the upload leaves the connection, what the
    // server still reads of them is left open.
    using Offsets = std::vector<long>;
    // With 5000 bytes the last chunk starts at 4000, so the chunks from 2000 and 3000 are the ones
    // that go out early. In the first case chunk 1 was confirmed and chunk 2 refused, so the
    // second server starts at 1000. In the second case the refusal of chunk 3 concerns a chunk
    // already overtaken by the request for 1700, so it must neither stop the upload nor show a
    // box.
    const struct {
        const char* name;
        const char* script;
        int result;
        Offsets first;                   // the first offsets the server gets
        const char* firstAtSecondServer; // and the first the second one gets
        bool boxShown;
    } cases[] = {
        {"error 21: the unconfirmed chunk goes to the next server", "23 chunks error 2 21\n",
         Conversation::done, Offsets{0, 1000}, "1000", false},
        {"a refusal of a chunk sent ahead of another offset is set aside",
         "23 chunks behind 2 300 error 3 5\n", Conversation::done,
         Offsets{0, 1000, 2000, 3000, 1700}, "", false},
        {"a refusal of the oldest chunk is shown and leaves the upload resumable",
         "23 chunks error 2 5\n", Conversation::stay, Offsets{0, 1000}, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(m_folder.Path("peer.log"));
        StartPeer(std::string("41 config 127.0.0.1 127.0.0.2\n") + c.script, "127.0.0.1,127.0.0.2");
        CPellamData& data = Prepare(5000, 1000);
        // Questions are collected over all cases of the loop, so only the growth in their number
        // tells whether this case showed a box.
        const size_t questions = Questions().size();
        EXPECT_EQ(data.m_socket.UploadSite(&m_progress), c.result);
        EXPECT_EQ(Questions().size(), questions + (c.boxShown ? 1 : 0));
        Offsets offsets = ChunkOffsets();
        // Cuts the list to the part that is certain. If the server got fewer chunks than expected,
        // the list stays shorter and the comparison still fails.
        offsets.resize(std::min(offsets.size(), c.first.size()));
        EXPECT_EQ(offsets, c.first);
        std::string second;
        for (const std::string& line : LinesOf(23)) {
            // Keeps the offset of the first line logged at the second address. The text stays
            // empty if that server got no chunk, which is what the last two cases expect.
            if (second.empty() && line.rfind("at=127.0.0.2", 0) == 0)
                second = Field(line, "offset");
        }
        EXPECT_EQ(second, c.firstAtSecondServer);
        if (c.result == Conversation::done) {
            EXPECT_EQ(Uploaded(), m_archive);
            EXPECT_EQ(AccountValue("File Upload"), "0");
        } else {
            EXPECT_EQ(AccountValue("File Upload"), "1");
            EXPECT_EQ(AccountValue("File Upload Offset"), "1000");
            EXPECT_EQ(AccountValue("File Upload Handle"), "H1");
        }
        m_peer.reset();
    }
}

// Every reply names an offset ahead of the data sent, so the upload starts over at 0 and gives up
// after the third try; the fourth entry of the script is not reached. As no chunk is ever
// confirmed, nothing goes out early and no 1000 appears between the zeros.
TEST_F(UploadTest, AServerThatNeverConfirmsEndsTheUploadResumable) {
    StartPeer("41 config 127.0.0.1\n23 chunks ahead 1 ahead 2 ahead 3 ahead 4\n");
    CPellamData& data = Prepare(3000, 1000);
    EXPECT_EQ(data.m_socket.UploadSite(&m_progress), Conversation::stay);
    EXPECT_NE(LastQuestion().find("send your web site to server"), std::string::npos);
    EXPECT_NE(LastQuestion().find("2084 - 2 - 0 - 0"), std::string::npos);
    EXPECT_EQ(ChunkOffsets(), (std::vector<long>{0, 0, 0}));
    EXPECT_EQ(AccountValue("File Upload"), "1");
}

// A server that misbehaves on every chunk ends the upload with its error in
// a bounded time, leaves it resumable, and never passes for success.
TEST_F(UploadTest, AMisbehavingServerEndsTheUploadWithItsErrorInBoundedTime) {
    const struct {
        const char* name;
        const char* script;
        int result;
        const char* error; // in the box shown
        size_t mostChunks;
    } cases[] = {
        {"offset 0 on every reply", "23 chunks zero 0\n", Conversation::stay, "2084 - 2 - 0 - 0",
         4},
        {"chunk replies without body", "23 chunks empty 0\n", Conversation::failed,
         "receive data from server", 1},
        {"chunk replies spoiled", "23 chunks spoil 0\n", Conversation::failed,
         "receive data from server", 1},
        {"a close without an answer", "23 chunks drop-at 0\n", Conversation::failed,
         "send web site file to server", 1},
        {"a close after half a header", "23 chunks half 0\n", Conversation::failed,
         "send web site file to server", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(m_folder.Path("peer.log"));
        StartPeer(std::string("41 config 127.0.0.1\n") + c.script);
        // A minute of the settings is a second here: 60-second time-outs,
        // far past the ceiling below.
        CPellamData& data = Prepare(5000, 1000, "ReceiveTimeOut=60\nSendTimeOut=60\n");
        // The steady clock is not affected by changes to the system time, so the measured span can
        // be relied on for the ceiling.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(data.m_socket.UploadSite(&m_progress), c.result);
        const auto taken = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - start)
                               .count();
        std::printf("[ measured ] %s: the upload ended after %lld ms and %zu chunks\n", c.name,
                    static_cast<long long>(taken), LinesOf(23).size());
        EXPECT_LT(taken, 20000);
        EXPECT_NE(LastQuestion().find(c.error), std::string::npos) << LastQuestion();
        EXPECT_LE(LinesOf(23).size(), c.mostChunks);
        EXPECT_EQ(AccountValue("File Upload"), "1");
        // The archive must still be there, since the stored state is of no use for resuming
        // without it.
        EXPECT_TRUE(std::filesystem::exists(ArchivePath()));
        m_peer.reset();
    }
}

// 9999 lies past the 1500 bytes, so the upload ignores it and starts at 0. An offset equal to the
// size counts as finished: the second upload returns done and the log still holds the two chunks
// of the first.
TEST_F(UploadTest, StoredOffsetsOutsideTheArchive) {
    StartPeer("41 config 127.0.0.1\n23 chunks\n");
    CPellamData& data = Prepare(1500, 1000);
    data.m_account.SetFileUploadOffset(9999);
    EXPECT_EQ(data.m_socket.UploadSite(&m_progress), Conversation::done);
    EXPECT_EQ(ChunkOffsets(), (std::vector<long>{0, 1000}));
    // An offset at the archive's end reads nothing and completes at once.
    WriteTextFile(ArchivePath(), m_archive);
    data.m_account.SetFileUploadOffset(1500);
    EXPECT_EQ(data.m_socket.UploadSite(&m_progress), Conversation::done);
    EXPECT_EQ(ChunkOffsets().size(), 2u);
}

TEST_F(UploadTest, StopWhileAChunkIsSentGivesTheUploadUp) {
    for (int answer : {IDYES, IDNO}) {
        SCOPED_TRACE(answer == IDYES ? "yes" : "no");
        std::filesystem::remove(m_folder.Path("peer.log"));
        StartPeer("41 config 127.0.0.1\n23 chunks\n");
        CPellamData& data = Prepare(200000, 50000);
        CAsyncSock& socket = data.m_socket.GetSocket();
        // The click lands as the first chunk's progress shows.
        bool clicked = false;
        // The flag limits the click to the first update. Without it, the updates that follow the
        // answer No would ask for a stop again, and only one answer is queued.
        m_progress.onUpdate = [&] {
            if (!clicked)
                socket.RequestStop();
            clicked = true;
        };
        // The answer must be queued beforehand, because the question comes up inside UploadSite.
        m_ui.QueueAnswer(answer);
        const size_t questions = Questions().size();
        EXPECT_EQ(data.m_socket.UploadSite(&m_progress),
                  answer == IDYES ? Conversation::stay : Conversation::done);
        // The callback refers to locals of this loop pass, while m_progress lives as long as the
        // test, so it has to be removed before they go out of scope.
        m_progress.onUpdate = nullptr;
        ASSERT_EQ(Questions().size(), questions + 1);
        EXPECT_EQ(LastQuestion(), "Abort sending data to server?");
        // The state is cleared either way: after Yes because the upload is given up and not meant
        // to be resumed, after No because it ran to its end.
        EXPECT_EQ(AccountValue("File Upload"), "0");
        // Yes sends nothing of the chunk; No sends every chunk unchanged.
        using Offsets = std::vector<long>;
        const Offsets sent = answer == IDYES ? Offsets{} : Offsets{0, 50000, 100000, 150000};
        EXPECT_EQ(ChunkOffsets(), sent);
        if (answer == IDNO) {
            EXPECT_EQ(Uploaded(), m_archive);
        }
        m_peer.reset();
    }
}

// Setting 1 sends the archive as a single message 9 and no chunk messages. Setting 2 is no valid
// type and ends with error 2081.
TEST_F(UploadTest, TheUploadTypeSettingChoosesTheWholeFileUpload) {
    StartPeer("41 config 127.0.0.1\n9 ok\n");
    CPellamData& data = Prepare(3000, 1000, "Use Old File Upload=1\n");
    EXPECT_EQ(data.m_socket.UploadSite(&m_progress), Conversation::done);
    const auto whole = LinesOf(9);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(Field(whole[0], "archive"), "3000");
    EXPECT_TRUE(LinesOf(23).empty());
    EXPECT_EQ(AccountValue("File Upload"), "0");

    // Prepare builds a new data model, so the call below goes through m_data and not through the
    // earlier reference.
    Prepare(3000, 1000, "Use Old File Upload=2\n");
    EXPECT_EQ(m_data->m_socket.UploadSite(&m_progress), Conversation::stay);
    EXPECT_NE(LastQuestion().find("upload files to server (wrong upload type)"), std::string::npos);
    EXPECT_NE(LastQuestion().find("2081 - 0 - 0 - 0"), std::string::npos);
}

TEST(ByteSumTest, MatchesTheSumOfEveryByteAtAnyLength) {
    // 0xFF throughout fills every lane as far as it goes; the odd lengths
    // leave tails outside the whole words.
    std::mt19937 random(7);
    // The lengths sit on and next to multiples of 8 and 2048, where a sum taken in words or blocks
    // changes its path. 65539 bytes of 0xFF add up to 16712445, far beyond 16 bits, and length 0
    // must give 0 whatever pointer an empty vector returns.
    for (size_t length : {0u, 1u, 7u, 8u, 9u, 2047u, 2048u, 2049u, 4096u, 65539u}) {
        for (bool high : {true, false}) {
            std::vector<BYTE> bytes(length);
            for (BYTE& byte : bytes)
                byte = high ? 0xFF : BYTE(random());
            uint32_t expected = 0;
            for (BYTE byte : bytes)
                expected += byte;
            EXPECT_EQ(ByteSum32(bytes.data(), length), expected) << length << " high " << high;
            // The 8-bit sum must equal the low byte of the full one: nine bytes of 0xFF give 2295,
            // or 0x8F7, so 0xF7 is expected.
            EXPECT_EQ(ByteSum8(bytes.data(), length), BYTE(expected)) << length;
        }
    }
}

} // namespace
