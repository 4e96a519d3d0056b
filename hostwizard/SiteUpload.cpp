// The site upload: the packed site sent in chunks over one connection, each
// answered with the offset the server expects next, so that a broken upload
// resumes where the server last confirmed; and the older whole-file upload.
#include "hostwizard/IniSettings.h"
#include "hostwizard/PellamData.h"
#include "hostwizard/PellamSocket.h"
#include "hostwizard/WizardMessages.h"
#include "hostwizard/WizardProgress.h"
#include "platform/base/NativePath.h"
#include "platform/ui/UserInterface.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <new>

namespace {

constexpr LONG kErrorWrongMode = 2028;
constexpr LONG kErrorUploadType = 2081;
constexpr LONG kErrorOpenArchive = 2030;
constexpr LONG kErrorChecksum = 2083;
constexpr LONG kErrorSeek = 2084;
constexpr LONG kErrorMemory = 2068;
constexpr LONG kErrorQuitting = 2088;
constexpr LONG kCodeUpload = 1014;
// Replies in a row that confirm nothing beyond what the server had already
// confirmed (a restart from 0, an offset behind, the same offset again)
// before the upload gives up: a server that keeps asking for what it was
// sent, or for more, would otherwise keep it busy for ever.
constexpr int kRepliesWithoutProgress = 3;
constexpr LONG kErrorReplyLayout = 1050;
// The piece of a chunk whose failure ends the chunk rather than moving on.
constexpr size_t kPiece = 1024;
// A chunk request goes to the socket in slices of at most this many bytes,
// with the progress shown between them.
constexpr size_t kSlice = 64 * 1024;
// While chunks go out, the offset being sent reaches the account's settings
// at most this often; leaving the upload stores it at once.
constexpr int64_t kOffsetStoreInterval = 1000;
// Chunks that may be on their way before the first of them is answered,
// and about how many bytes they may hold together: enough to keep both ends
// of the connection busy while a reply travels, and while either end waits
// for the processor on a busy machine.
constexpr size_t kMostInFlight = 16;
constexpr size_t kAheadBytes = 512 * 1024;
constexpr size_t kChecksumPiece = 4096;
constexpr int64_t kProgressInterval = 250;
constexpr int64_t kSampleInterval = 100;

int64_t Ticks() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void PutU16(BYTE* at, WORD value) {
    at[0] = BYTE(value >> 8);
    at[1] = BYTE(value);
}

void PutU32(BYTE* at, DWORD value) {
    for (int i = 0; i < 4; ++i)
        at[i] = BYTE(value >> (24 - 8 * i));
}

DWORD GetU32(const BYTE* at) {
    return DWORD(at[0]) << 24 | DWORD(at[1]) << 16 | DWORD(at[2]) << 8 | DWORD(at[3]);
}

// A chunk sent and not yet answered: what its header said.
struct ChunkInFlight {
    DWORD offset;
    DWORD length;
    DWORD runningBefore; // the running checksum up to the chunk's start
    bool last;
    CString handle;
};

// Whether a chunk reply decodes as the chunk header's layout for this
// upload: its bytes sum to 0xFF as every header's do, it names the
// archive's length and its last-chunk flag is 0 or 1. Bytes spoiled on the
// way, or a reply of something else, are no answer to go by.
bool ChunkReplyDecodes(const std::vector<BYTE>& reply, DWORD archiveLength) {
    if (reply.size() != ChunkHeader::size)
        return false;
    const WORD last =
        WORD(reply[ChunkHeader::lastFlagOffset] << 8 | reply[ChunkHeader::lastFlagOffset + 1]);
    return ByteSum8(reply.data(), reply.size()) == 0xFF &&
           GetU32(reply.data() + ChunkHeader::totalLengthOffset) == archiveLength && last <= 1;
}

// A server that closes the connection while chunks sent ahead still lie
// unread in its buffers resets it rather than closing it: for the upload
// that is the same lost connection, tried again on the next server.
bool ConnectionReset(const CSockErrorInfo& error) {
    return error.kind == 2 && error.codes[0] == 1049 && error.codes[1] == ECONNRESET;
}

bool UploadAllowed(int mode) {
    return mode == 1 || mode == 2 || mode == 4 || mode == 5 || mode == 6;
}

// The byte sum of the file from `start` up to `end`.
bool ChecksumFileRange(std::FILE* file, DWORD start, DWORD end, DWORD& sum) {
    sum = 0;
    if (std::fseek(file, long(start), SEEK_SET) != 0)
        return false;
    BYTE piece[kChecksumPiece];
    for (DWORD at = start; at < end;) {
        const size_t wanted = std::min<size_t>(sizeof piece, end - at);
        if (std::fread(piece, 1, wanted, file) != wanted)
            return false;
        sum += ByteSum32(piece, wanted);
        at += DWORD(wanted);
    }
    return true;
}

// The account's "File Upload Offset": what a later run resumes from. It is
// the offset of the chunk being sent, but rewriting the settings file before
// every chunk would cost more than sending it. So it is stored when a second
// has passed since it last was, and at once whenever the upload leaves its
// loop, whichever way: a broken connection, a stop or a failure resumes
// exactly where the server last confirmed, and only a program that dies
// mid-upload resumes up to a second earlier, which the server's answer to
// that chunk puts right.
class StoredOffset {
public:
    explicit StoredOffset(CAccountData& account)
        : m_account(account), m_stored(account.GetFileUploadOffset()), m_pending(m_stored) {}
    ~StoredOffset() { Store(); }
    StoredOffset(const StoredOffset&) = delete;
    StoredOffset& operator=(const StoredOffset&) = delete;

    LONG Stored() const { return m_stored; }
    void Set(DWORD offset) {
        m_pending = LONG(offset);
        if (!m_storedOnce || Ticks() - m_storedAt >= kOffsetStoreInterval)
            Store();
    }
    void Store() {
        if (m_pending != m_stored || !m_storedOnce) {
            if (m_pending != m_stored)
                m_account.SetFileUploadOffset(m_pending);
            m_stored = m_pending;
        }
        m_storedOnce = true;
        m_storedAt = Ticks();
    }
    // A completed upload: offset 0 and no handle.
    void Reset() {
        m_account.ResetFileUpload();
        m_pending = m_stored = 0;
        m_storedOnce = true;
    }

private:
    CAccountData& m_account;
    LONG m_stored;
    LONG m_pending;
    bool m_storedOnce = false;
    int64_t m_storedAt = 0;
};

} // namespace

int CPellamSocket::UploadSite(IWizardProgress* progress) {
    ClearLastError();
    m_rate = 0;
    m_samplesTaken = 0;
    m_ringPosition = 0;
    m_secondsLeft = 0;
    if (!UploadAllowed(m_data->GetType())) {
        SetError(TRUE, 1, kContinueOperation, kErrorWrongMode);
        return Conversation::notDone;
    }
    const int result = EnsureServerInfo();
    if (result == Conversation::failed)
        return ReportError();
    if (result != Conversation::done)
        return result;
    if (m_data->m_zipPath.IsEmpty())
        m_data->SetZipPath();
    const int uploadType = GetIniSettings().GetInt("Socket", "Use Old File Upload", 0);
    if (uploadType == 1)
        return UploadWholeFile(progress);
    if (uploadType != 0) {
        SetError(TRUE, 1, "upload files to server (wrong upload type)", kErrorUploadType);
        return Conversation::stay;
    }
    return UploadChunks(progress);
}

int CPellamSocket::UploadChunks(IWizardProgress* progress) {
    CAccountData& account = m_data->m_account;
    account.SetFileUploadState();
    StoredOffset stored(account);
    auto giveUp = [&](int result) {
        stored.Store();
        account.ClearFileUploadState();
        return result;
    };
    // The state is on disk before any box is shown: the user may end the
    // program from there.
    auto report = [&]() {
        stored.Store();
        return ReportError();
    };
    std::FILE* archive = std::fopen(ToNativePath(m_data->m_zipPath).c_str(), "rb");
    if (!archive) {
        SetError(TRUE, 1, "open processed web site file", kErrorOpenArchive);
        return giveUp(Conversation::stay);
    }
    struct Closer {
        std::FILE* file;
        CAsyncSock& socket;
        ~Closer() {
            std::fclose(file);
            socket.Disconnect();
        }
    } closer{archive, m_socket};
    std::fseek(archive, 0, SEEK_END);
    const DWORD length = DWORD(std::ftell(archive));
    m_archiveLength = length;

    const LONG storedOffset = stored.Stored();
    DWORD offset = storedOffset < 0 || DWORD(storedOffset) > length ? 0 : DWORD(storedOffset);
    DWORD running = 0;
    if (offset != 0 && !ChecksumFileRange(archive, 0, offset, running)) {
        SetError(TRUE, 1, "calculate data check sum", kErrorChecksum, 3);
        return giveUp(Conversation::stay);
    }
    long chunkSize = GetUploadChunkSize(m_data->m_defaultChunkSize);
    // A negative size stored by hand would make no chunks at all.
    if (chunkSize <= 0)
        chunkSize = m_data->m_defaultChunkSize;
    std::vector<BYTE> buffer;
    try {
        buffer.resize(size_t(chunkSize > 0 ? chunkSize : 0));
    } catch (const std::bad_alloc&) {
        SetError(TRUE, 1, "allocate memory", kErrorMemory);
        return giveUp(Conversation::failed);
    }
    if (buffer.empty()) {
        SetError(TRUE, 1, "allocate memory", kErrorMemory);
        return giveUp(Conversation::failed);
    }
    CString handle = account.GetFileUploadHandle();
    CString storedHandle = handle;
    // Whole chunks are read straight into the buffer, without a copy through
    // the stream's own.
    std::setvbuf(archive, nullptr, _IONBF, 0);
    long filePosition = -1;
    // Chunks sent whose replies are still to come, oldest first. The upload
    // keeps going without waiting for each reply while the server keeps
    // confirming what it was sent (see the loop below).
    std::deque<ChunkInFlight> inFlight;
    const size_t depth = std::clamp<size_t>(kAheadBytes / buffer.size(), 2, kMostInFlight);
    bool confirming = false; // the last reply named the offset and handle expected
    // Where a later run resumes: the oldest chunk the server has not confirmed.
    auto noteConfirmed = [&]() { stored.Set(inFlight.empty() ? offset : inFlight.front().offset); };
    m_chunkPrefix.clear();
    struct ForgetPrefix {
        std::vector<BYTE>& prefix;
        ~ForgetPrefix() {
            std::fill(prefix.begin(), prefix.end(), BYTE(0));
            prefix.clear();
        }
    } forgetPrefix{m_chunkPrefix};

    auto nextServer = [&]() -> int {
        m_socket.Disconnect();
        stored.Store();
        std::fill(m_chunkPrefix.begin(), m_chunkPrefix.end(), BYTE(0));
        m_chunkPrefix.clear();
        const int chosen = NextRequestServer();
        if (chosen == Conversation::stay)
            return giveUp(Conversation::stay);
        if (chosen == Conversation::failed)
            return report();
        if (chosen == Conversation::notDone)
            return NoServerLeft("send web site file to server", kCodeUpload);
        return Conversation::done;
    };
    // The connection is lost: everything from the oldest unconfirmed chunk
    // goes again to the next server, as it was sent.
    auto retryElsewhere = [&]() -> int {
        if (!inFlight.empty()) {
            offset = inFlight.front().offset;
            running = inFlight.front().runningBefore;
            handle = inFlight.front().handle;
            inFlight.clear();
        }
        confirming = false;
        noteConfirmed();
        return nextServer();
    };
    // A send or a reply that failed: true when the upload goes on at the
    // next server, false with the upload's result in `end`.
    auto goesOnElsewhere = [&](int result, int& end) {
        if (result == Conversation::notDone)
            return (end = retryElsewhere()) == Conversation::done;
        end = result == Conversation::failed ? report() : giveUp(Conversation::stay);
        return false;
    };
    auto lostIfReset = [&](int result) {
        if (result != Conversation::failed || !ConnectionReset(m_lastError))
            return result;
        ClearLastError();
        SkipServer();
        return Conversation::notDone;
    };
    // Reads and sets aside the replies to `count` chunks that went out ahead
    // of a reply that did not confirm them: 1, or how the connection failed.
    // A refusal of such a chunk does not count; the chunks after it show
    // what the server makes of the upload.
    auto setAside = [&](size_t count) -> int {
        for (; count > 0; --count) {
            DWORD error = 0;
            DWORD extended = 0;
            CString message;
            std::vector<BYTE> reply;
            int result = lostIfReset(ReceiveReply(Command::fileChunk, error, extended, message,
                                                  long(ChunkHeader::size), reply, FALSE));
            if (result == Conversation::done && !ChunkReplyDecodes(reply, length))
                result = SetError(FALSE, 2, "receive data from server", kErrorReplyLayout);
            if (result == Conversation::stay && error == 0)
                return Conversation::stay; // the user stopped
            if (result == Conversation::notDone || result == Conversation::failed)
                return result;
        }
        return Conversation::done;
    };
    int chosen = nextServer();
    if (chosen != Conversation::done)
        return chosen;
    // The chunk requests' identity envelopes are made on a thread of their
    // own while the chunks go out. Without it they are made here, the next
    // one while a reply is awaited.
    struct EndEnvelopes {
        std::unique_ptr<CEnvelopesAhead>& maker;
        ~EndEnvelopes() { maker.reset(); }
    } endEnvelopes{m_envelopes};
    {
        BYTE identity[Identity::size] = {};
        if (!account.PackIdentity(identity))
            return giveUp(Conversation::stay);
        m_envelopes = std::make_unique<CEnvelopesAhead>(
            Command::fileChunk, DWORD(ChunkHeader::size), identity, sizeof identity, depth + 1);
        std::memset(identity, 0, sizeof identity);
        if (!m_envelopes->Running())
            m_envelopes.reset();
    }

    int withoutProgress = 0;
    // The furthest offset the server has confirmed in this upload.
    DWORD furthest = offset;
    bool readNothing = false; // the last read found the archive's end
    for (;;) {
        // Another chunk goes out while the replies to those before it are
        // still to come only when the server has been confirming, the handle
        // is known, and the chunk does not end the archive: the last-chunk
        // flag reaches the server only after everything before it is
        // confirmed.
        const bool sendNow =
            inFlight.empty() || (confirming && !readNothing && inFlight.size() < depth &&
                                 !handle.IsEmpty() && offset + buffer.size() < length);
        if (sendNow) {
            noteConfirmed();
            if (filePosition != long(offset)) {
                if (std::fseek(archive, long(offset), SEEK_SET) != 0 ||
                    DWORD(std::ftell(archive)) != offset) {
                    stored.Store();
                    SetError(TRUE, 1, "send your web site to server", kErrorSeek, 1);
                    return giveUp(Conversation::stay);
                }
            }
            const size_t read = std::fread(buffer.data(), 1, buffer.size(), archive);
            // A failed read leaves the position unknown: the next one seeks.
            filePosition = std::ferror(archive) ? -1 : long(offset + read);
            std::clearerr(archive);
            if (read == 0) {
                if (inFlight.empty())
                    break;
                readNothing = true; // nothing more to send: the replies decide
                continue;
            }
            const DWORD chunkSum = ByteSum32(buffer.data(), read);
            ChunkInFlight sent{offset, DWORD(read), running, false, handle};
            running += chunkSum;
            BYTE header[ChunkHeader::size] = {};
            const CString handleText = handle.Left(int(ChunkHeader::handleWidth - 1));
            std::memcpy(header, handleText.GetString(), size_t(handleText.GetLength()));
            PutU32(header + ChunkHeader::totalLengthOffset, length);
            PutU32(header + ChunkHeader::runningSumOffset, running);
            PutU32(header + ChunkHeader::lengthOffset, DWORD(read));
            PutU32(header + ChunkHeader::chunkSumOffset, chunkSum);
            PutU32(header + ChunkHeader::offsetOffset, offset);
            sent.last = read < buffer.size() || offset + read == length;
            PutU16(header + ChunkHeader::lastFlagOffset, sent.last ? 1 : 0);
            header[ChunkHeader::checkOffset] = BYTE(~ByteSum8(header, ChunkHeader::size));
            m_archiveSent = offset;
            inFlight.push_back(sent);
            offset += DWORD(read);
            // Whether the next pass sends at once: the kernel may then join
            // this chunk's end with the next one's start.
            const bool moreFollows = confirming && inFlight.size() < depth && !handle.IsEmpty() &&
                                     offset + buffer.size() < length;
            const int result = SendChunk(Command::fileChunk, header, buffer.data(), DWORD(read),
                                         progress, moreFollows);
            if (result != Conversation::done) {
                if (goesOnElsewhere(result, chosen))
                    continue;
                return chosen;
            }
            if (sent.last && progress) {
                CString text;
                text.Format("%ld KBytes sent of total %ld KBytes", LONG(length / 1024),
                            LONG(length / 1024));
                progress->SendRequestUpdate(100, text);
            }
            continue;
        }

        // While the server takes the chunk in, the next chunk's request
        // header and identity are made, so that it goes out as soon as the
        // answer says it should.
        if (!m_envelopes && m_chunkPrefix.empty() &&
            AppendHeader(Command::fileChunk, DWORD(ChunkHeader::size), m_chunkPrefix) !=
                Conversation::done)
            m_chunkPrefix.clear(); // the next chunk makes its own and meets the failure
        const ChunkInFlight answered = inFlight.front();
        DWORD error = 0;
        DWORD extended = 0;
        CString message;
        std::vector<BYTE> reply;
        int result = lostIfReset(ReceiveReply(Command::fileChunk, error, extended, message,
                                              long(ChunkHeader::size), reply, FALSE));
        // A reply that is no chunk header is a communication error: going
        // by it would end the upload as complete or send it round again.
        if (result == Conversation::done && !ChunkReplyDecodes(reply, length))
            result = SetError(FALSE, 2, "receive data from server", kErrorReplyLayout);
        if (result == Conversation::stay && error != 0) {
            // The server refused the chunk: shown at once; server error 21
            // moves to the next server.
            stored.Store();
            result = SetError(TRUE, 3, message, LONG(error), LONG(extended));
            if (result != Conversation::notDone)
                return result;
        }
        if (result != Conversation::done) {
            if (goesOnElsewhere(result, chosen))
                continue;
            return chosen;
        }

        const DWORD expected = GetU32(reply.data() + ChunkHeader::offsetOffset);
        const DWORD sentTo = answered.offset + answered.length;
        DWORD next = sentTo;
        DWORD nextRunning = inFlight.size() > 1 ? inFlight[1].runningBefore : running;
        bool restarted = false;
        if (expected > sentTo) {
            next = 0;
            nextRunning = 0;
            restarted = true;
        } else if (expected < sentTo) {
            next = expected;
            nextRunning = 0;
            if (expected != 0 && !ChecksumFileRange(archive, 0, expected, nextRunning)) {
                stored.Store();
                SetError(TRUE, 1, "calculate data check sum", kErrorChecksum, 3);
                return giveUp(Conversation::stay);
            }
            filePosition = -1;
        }
        if (next >= length) {
            restarted = restarted || expected >= length;
            next = 0;
            nextRunning = 0;
        }
        const CString replyHandle(
            reinterpret_cast<const char*>(reply.data()),
            int(strnlen(reinterpret_cast<const char*>(reply.data()), ChunkHeader::handleWidth)));
        CString nextHandle = answered.handle;
        if (replyHandle.CompareNoCase(answered.handle) == 0 || answered.handle.IsEmpty() ||
            next == 0) {
            nextHandle = replyHandle;
        } else {
            // The server no longer knows this upload: start it afresh.
            nextHandle.Empty();
            next = 0;
            nextRunning = 0;
        }
        const bool complete =
            reply[ChunkHeader::lastFlagOffset] != 0 || reply[ChunkHeader::lastFlagOffset + 1] != 0;
        inFlight.pop_front();
        readNothing = false;
        // The chunks sent after this one went out as if the server would
        // confirm it, with the handle they carry. When it did not, their
        // replies are read and set aside, and the upload goes on from where
        // this reply says. (A chunk sent without a handle is never followed
        // by another before its reply.)
        confirming = next == sentTo && !nextHandle.IsEmpty() &&
                     (nextHandle == answered.handle || answered.handle.IsEmpty());
        handle = nextHandle;
        if (!confirming || inFlight.empty()) {
            offset = next;
            running = nextRunning;
        }
        if (!handle.IsEmpty() && handle != storedHandle) {
            account.SetFileUploadHandle(handle);
            storedHandle = handle;
        }
        if (complete)
            break;
        if (!confirming && !inFlight.empty()) {
            const size_t stale = inFlight.size();
            inFlight.clear();
            noteConfirmed();
            const int setAsideResult = setAside(stale);
            if (setAsideResult == Conversation::stay)
                return giveUp(Conversation::stay);
            if (setAsideResult == Conversation::failed)
                return report();
            if (setAsideResult == Conversation::notDone &&
                (chosen = nextServer()) != Conversation::done)
                return chosen;
        }
        noteConfirmed();
        if (next > furthest && !restarted) {
            furthest = next;
            withoutProgress = 0;
        } else if (++withoutProgress >= kRepliesWithoutProgress) {
            stored.Store();
            SetError(TRUE, 1, "send your web site to server", kErrorSeek, 2);
            return Conversation::stay;
        }
    }
    stored.Reset();
    CString size;
    size.Format("%d", chunkSize);
    GetIniSettings().WriteString("Socket", "Upld File Chunk Size", size);
    account.ClearFileUploadState();
    m_data->AfterUpload();
    return Conversation::done;
}

void CPellamSocket::TakeRateSample(DWORD sent) {
    const int64_t now = Ticks();
    m_sampleBytes += sent;
    const int64_t elapsed = now - m_sampleStart;
    if (elapsed > kSampleInterval) {
        m_rateRing[size_t(m_ringPosition)] = DWORD(int64_t(m_sampleBytes) * 1000 / elapsed);
        m_ringPosition = (m_ringPosition + 1) % int(m_rateRing.size());
        if (m_samplesTaken < 3)
            ++m_samplesTaken;
        else
            m_rate = DWORD((uint64_t(m_rateRing[0]) + m_rateRing[1] + m_rateRing[2]) / 3);
        m_sampleStart = now;
        m_sampleBytes = 0;
    }
    if (m_rate != 0)
        m_secondsLeft = ((m_archiveLength - std::min(m_archiveSent, m_archiveLength)) / m_rate) * 2;
}

void CPellamSocket::ShowChunkProgress(IWizardProgress* progress, DWORD sent) {
    const int64_t now = Ticks();
    if (now - m_lastDisplay <= kProgressInterval && now > m_lastDisplay)
        return;
    m_lastDisplay = now;
    CString text;
    const LONG sentKb = LONG(sent / 1024);
    const LONG totalKb = LONG(m_archiveLength / 1024);
    if (m_rate == 0) {
        text.Format("Estimated time left:\r\nTransfer rate:\r\n%ld KBytes sent of %ld KBytes",
                    sentKb, totalKb);
    } else {
        CString left;
        DWORD seconds = m_secondsLeft;
        if (seconds >= 3600) {
            CString part;
            part.Format("%ld hour ", LONG(seconds / 3600));
            left += part;
            seconds %= 3600;
        }
        if (seconds >= 60) {
            CString part;
            part.Format("%ld min ", LONG(seconds / 60));
            left += part;
            seconds %= 60;
        }
        CString part;
        part.Format("%ld sec", LONG(seconds));
        left += part;
        text.Format("Estimated time left: %s\r\nTransfer rate:         %ld KBytes/Sec\r\n%ld "
                    "KBytes sent of %ld KBytes",
                    (const char*)left, LONG(m_rate / 1024), sentKb, totalKb);
    }
    if (progress) {
        const int percent = m_archiveLength ? int(uint64_t(sent) * 100 / m_archiveLength) : 0;
        progress->SendRequestUpdate(percent, text);
    }
}

int CPellamSocket::SendChunk(WORD command, BYTE header[ChunkHeader::size], const BYTE* bytes,
                             DWORD length, IWizardProgress* progress, bool moreFollows) {
    m_stage = Stage::sendChunk;
    m_sampleStart = Ticks();
    m_sampleBytes = 0;
    const int result = [&]() -> int {
        // A send that failed leaves the socket closed: the bytes after it
        // would find it so, and the upload moves to the next server. Only a
        // failure within the chunk's final piece ends the chunk with it.
        auto failedMidway = [&](int step, bool lastPiece) {
            if (step == Conversation::failed && !lastPiece) {
                SkipServer();
                return Conversation::notDone;
            }
            return step;
        };
        // The request header, the identity, the chunk header and the chunk
        // go out together, in slices rather than a send per kilobyte.
        std::vector<BYTE>& request = m_chunkRequest;
        request.clear();
        int step = Conversation::done;
        if (!m_chunkPrefix.empty())
            request.swap(m_chunkPrefix); // made while the last reply was awaited
        else if (!m_envelopes || !m_envelopes->Take(request))
            step = AppendHeader(command, DWORD(ChunkHeader::size), request);
        if (step != Conversation::done)
            return failedMidway(step, false);
        request.insert(request.end(), header, header + ChunkHeader::size);
        const size_t chunkStart = request.size();
        request.insert(request.end(), bytes, bytes + length);
        const size_t finalPiece = length % kPiece ? length % kPiece : kPiece;
        if (!m_socket.PumpMessages())
            return SetError(FALSE, 1, "send data server", kErrorQuitting);
        for (size_t at = 0; at < request.size();) {
            const size_t slice = std::min(kSlice, request.size() - at);
            const DWORD sentBefore = DWORD(at > chunkStart ? at - chunkStart : 0);
            ShowChunkProgress(progress, m_archiveSent + sentBefore);
            step =
                SendBytes(request.data() + at, slice, moreFollows || at + slice < request.size());
            if (step != Conversation::done) {
                const size_t handed = at + m_bytesHanded;
                return failedMidway(step, handed >= chunkStart + length - finalPiece);
            }
            at += slice;
            TakeRateSample(DWORD(at > chunkStart ? at - chunkStart : 0) - sentBefore);
            if (at < request.size() && !m_socket.PumpMessages())
                return SetError(FALSE, 1, "send data server", kErrorQuitting);
        }
        return Conversation::done;
    }();
    // The identity envelope is not kept past its send.
    std::fill(m_chunkRequest.begin(), m_chunkRequest.end(), BYTE(0));
    m_data->SetStatusText("");
    return result;
}

int CPellamSocket::SendFile(WORD command, std::FILE* archive, DWORD length,
                            IWizardProgress* progress) {
    m_stage = Stage::sendFile;
    m_data->SetStatusText("Sending request data.");
    int result = SendHeader(command, length);
    DWORD sent = 0;
    BYTE piece[kPiece];
    while (result == Conversation::done) {
        if (!m_socket.PumpMessages()) {
            result = SetError(FALSE, 1, "send data server", kErrorQuitting);
            break;
        }
        CString text;
        text.Format("%ld KBytes sent of total %ld KBytes", LONG(sent / 1024), LONG(length / 1024));
        m_data->SetStatusText(text);
        if (progress)
            progress->SendRequestUpdate(length ? int(uint64_t(sent) * 100 / length) : 100, text);
        const size_t read = std::fread(piece, 1, sizeof piece, archive);
        if (read == 0)
            break;
        result = SendBytes(piece, read);
        sent += DWORD(read);
    }
    m_data->SetStatusText("");
    return result;
}

int CPellamSocket::UploadWholeFile(IWizardProgress* progress) {
    struct Closer {
        CAsyncSock& socket;
        ~Closer() { socket.Disconnect(); }
    } closer{m_socket};
    for (;;) {
        const int chosen = NextRequestServer();
        if (chosen == Conversation::stay)
            return chosen;
        if (chosen == Conversation::failed)
            return ReportError();
        if (chosen == Conversation::notDone)
            return NoServerLeft("send web site file to server", kCodeUpload);
        std::FILE* archive = std::fopen(ToNativePath(m_data->m_zipPath).c_str(), "rb");
        if (!archive) {
            SetError(TRUE, 1, "open processed web site file", kErrorOpenArchive);
            return Conversation::stay;
        }
        std::fseek(archive, 0, SEEK_END);
        const DWORD length = DWORD(std::ftell(archive));
        std::fseek(archive, 0, SEEK_SET);
        int result = SendFile(Command::wholeFile, archive, length, progress);
        std::fclose(archive);
        if (result == Conversation::notDone) {
            m_socket.Disconnect();
            continue;
        }
        if (result == Conversation::stay)
            return result;
        if (result == Conversation::failed)
            return ReportError();
        DWORD error = 0;
        DWORD extended = 0;
        CString message;
        std::vector<BYTE> reply;
        result = ReceiveReply(Command::wholeFile, error, extended, message, 0, reply, TRUE);
        if (result == Conversation::notDone) {
            m_socket.Disconnect();
            continue;
        }
        if (result == Conversation::failed)
            return ReportError();
        if (result == Conversation::stay)
            return error != 0 ? SetError(TRUE, 3, message, LONG(error), LONG(extended))
                              : Conversation::failed;
        m_data->m_account.ClearFileUploadState();
        m_data->AfterUpload();
        return Conversation::done;
    }
}
