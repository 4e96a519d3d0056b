/*
 * Runs one non-blocking TCP socket so that connecting, sending and receiving look like blocking
 * calls while the user interface stays alive. Each operation restarts the clock in StartOperation,
 * tries the socket call and, when it would block, waits in PollSlice, which polls briefly and then
 * runs PumpMessages. That step raises the time-out flag and reports quitting, while stop requests
 * are taken up between slices. Disconnect brings the object back to idle and drops buffered input;
 * outcomes are SockResult codes, with details of errors in m_error.
 */
#include "hostwizard/AsyncSock.h"

#include "hostwizard/WizardMessages.h"
#include "platform/ui/UserInterface.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

IMPLEMENT_DYNAMIC(CAsyncSock, CObject)

namespace {

// The longest single poll: the user interface is pumped at least this often.
constexpr int kSliceMilliseconds = 50;
// What one receive of a small block may take in beyond it.
constexpr size_t kReceiveBuffer = 16 * 1024;

// One set of timing values shared by all sockets, created on first use.
CSocketTiming& Timing() {
    static CSocketTiming timing;
    return timing;
}

// Milliseconds from the replaceable clock if one is set, else from the steady clock, which does
// not jump when the system time is changed. Only differences between two readings mean anything.
int64_t Now() {
    if (Timing().clock)
        return Timing().clock();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The errors that mean "nobody answers at this address": the connect is
// tried again after a pause.
bool IsRefusal(int error) {
    return error == ECONNREFUSED || error == EHOSTUNREACH || error == ENETUNREACH;
}

} // namespace

// Returns a reference to the shared values, not a copy, so a later SetSocketTiming shows through
// it.
const CSocketTiming& GetSocketTiming() {
    return Timing();
}

void SetSocketTiming(const CSocketTiming& timing) {
    Timing() = timing;
}

CAsyncSock::~CAsyncSock() {
    if (m_socket >= 0)
        ::close(m_socket);
}

// Stores the limits for later calls and clears the last error; it neither opens nor closes a
// socket. The third argument is not used.
int CAsyncSock::Init(int sendTimeout, int receiveTimeout, CPellamData*) {
    ClearError();
    m_sendTimeout = sendTimeout;
    m_receiveTimeout = receiveTimeout;
    return 1;
}

void CAsyncSock::Reset() {
    if (m_socketOpen || m_socket >= 0)
        Disconnect();
}

void CAsyncSock::ClearError() {
    m_error = CSockErrorInfo();
}

// Fills the record without closing anything. Where errno is one of the codes, call this before
// Disconnect, because closing the socket may change errno.
void CAsyncSock::SetError(int kind, const char* operation, LONG code, LONG second) {
    m_error.kind = kind;
    m_error.operation = operation;
    m_error.codes[0] = code;
    m_error.codes[1] = second;
    m_error.codes[2] = 0;
    m_error.codes[3] = 0;
}

// Restarts the clock that PumpMessages measures against and clears both time-out flags, so that an
// operation does not inherit the time-out of the one before.
void CAsyncSock::StartOperation(int state, int timeout) {
    m_currentTimeout = timeout;
    m_state = state;
    m_startTick = Now();
    m_peerClosed = false;
    m_timedOut = FALSE;
    m_lastTimedOut = FALSE;
}

// Can be called repeatedly, since the descriptor is set to -1 once closed. It discards received
// bytes nobody has read yet and any pending stop request, but keeps m_error and m_lastTimedOut, so
// a caller can still learn why the operation ended.
void CAsyncSock::Disconnect() {
    m_state = closing;
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
    m_receivedStart = m_receivedEnd = 0;
    m_socketOpen = FALSE;
    m_stopRequested = false;
    m_timedOut = FALSE;
    m_state = idle;
}

// The wait step: returns 0 when the program is quitting and 1 otherwise. Running out of time is
// not a failure here; it only sets the flags, and the calling loop decides what to do.
int CAsyncSock::PumpMessages() {
    // Send and ReceiveBlock compare against this moment to see whether a transfer that never waits
    // is due for another step.
    m_lastWaitStep = Now();
    GetUserInterface().PumpMessages();
    if (m_quitting)
        return 0;
    if (Now() - m_startTick > GetWaitLimit())
        m_timedOut = m_lastTimedOut = TRUE;
    return 1;
}

CAsyncSock::Wait CAsyncSock::PollSlice(short events, int& pumpResult) {
    pollfd watch{m_socket, short(events | POLLRDHUP), 0};
    const int64_t limit = GetWaitLimit();
    const int64_t left = std::max<int64_t>(0, limit - (Now() - m_startTick));
    // The extra millisecond carries the last slice past the limit, since the time-out test asks
    // for more than the limit, not equal to it. With a limit of 30000 and 29980 gone, left is 20
    // and the slice 21, which ends at 30001. The lower bound of 0 on left also keeps the value
    // from going negative, which poll takes as waiting forever.
    const int slice = int(std::min<int64_t>(kSliceMilliseconds, left + 1));
    const int polled = ::poll(&watch, 1, slice);
    Wait answer = Wait::error;
    if (polled > 0) {
        const bool closed = (watch.revents & (POLLRDHUP | POLLHUP)) != 0;
        if (closed)
            m_peerClosed = true;
        // A receive that the close cuts short ends at once: the next read
        // takes what is left and then meets the end, whatever else the poll
        // reports with the close.
        if ((watch.revents & events) || (closed && (events & POLLIN)))
            answer = Wait::ready;
        else if (watch.revents & POLLERR)
            answer = Wait::error;
        else
            answer = Wait::pending;
    } else {
        // Covers a slice that ran out as well as a poll that a signal interrupted.
        answer = Wait::pending; // nothing yet: keep waiting
    }
    // Runs after the poll result has been judged, so a stop request or time-out raised here can
    // accompany an answer of ready; callers check the flags separately.
    pumpResult = PumpMessages();
    return answer;
}

// Returns 1 once the stop is final and the connection closed, 0 to carry on. With m_confirmAbort
// the user is asked first.
int CAsyncSock::AskStop(const char* question) {
    if (!m_stopRequested)
        return 0;
    if (m_confirmAbort && ShowMessageBox(question, MB_YESNO | MB_ICONQUESTION, 0) != IDYES) {
        // Withdrawing the request keeps the question from coming up again at the next check.
        m_stopRequested = false;
        return 0;
    }
    Disconnect();
    return 1;
}

int CAsyncSock::CheckStopSend() {
    return AskStop("Abort sending data to server?");
}

int CAsyncSock::CheckStopReceive() {
    return AskStop("Abort receiving data from server?");
}

// Makes one attempt and does not wait for it. A non-negative answer is final for ConnectServer; -1
// means that connectError decides, with EINPROGRESS for a connect still under way.
int CAsyncSock::ConnectAttempt(const char* host, UINT port, int& connectError) {
    connectError = 0;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (!host || !*host || ::getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) {
        connectError = EHOSTUNREACH; // a name that does not resolve reaches nobody
        return -1;
    }
    sockaddr_in address = *reinterpret_cast<sockaddr_in*>(found->ai_addr);
    ::freeaddrinfo(found);
    // The port is set here in network byte order, because the lookup was made without a service
    // name. Only the first IPv4 address found is tried.
    address.sin_port = htons(uint16_t(port));
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_socket < 0) {
        if (m_stopRequested)
            return SockResult::stopped;
        SetError(2, "create socket", 1046);
        return SockResult::failed;
    }
    // Requests go out in small pieces, each answered before the next request:
    // waiting to fill a segment would only add the peer's delayed
    // acknowledgement to every exchange.
    const int noDelay = 1;
    ::setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    if (::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return SockResult::done;
    connectError = errno;
    return -1;
}

int CAsyncSock::ConnectServer(const char* host, UINT port) {
    ClearError();
    StartOperation(connecting, Timing().connectLimit);
    int result = SockResult::notDone;
    // With m_retries at 3 there are at most three attempts. Below 1 the loop is not entered and
    // the result stays notDone. The clock is started once, before the loop, so the attempts share
    // one time limit.
    for (int attempts = 0; m_retries >= 1;) {
        // Each attempt needs a new socket, so what is left of the previous one is closed first.
        // This also resets the open flag and the state, which are set again right after.
        Disconnect();
        m_socketOpen = TRUE;
        m_state = connecting;
        int connectError = 0;
        result = ConnectAttempt(host, port, connectError);
        if (result >= 0)
            break;
        if (connectError == EINPROGRESS) {
            result = -1;
            bool refused = false;
            while (result < 0 && !refused) {
                int pump = 1;
                const Wait wait = PollSlice(POLLOUT, pump);
                if (!pump) {
                    SetError(1, "connect to server", 2088);
                    result = SockResult::failed;
                } else if (wait == Wait::ready || wait == Wait::error) {
                    // A socket that becomes writable has finished connecting, but not necessarily
                    // with success. SO_ERROR holds the outcome: 0 for connected, otherwise the
                    // error that decides between another attempt and giving up.
                    int error = 0;
                    socklen_t length = sizeof error;
                    ::getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &error, &length);
                    if (error == 0)
                        result = SockResult::done;
                    else if (IsRefusal(error))
                        connectError = error, refused = true;
                    else
                        result = SockResult::notDone;
                } else if (m_stopRequested) {
                    Disconnect();
                    result = SockResult::stopped;
                } else if (m_timedOut) {
                    result = SockResult::notDone;
                }
            }
            // Only a refusal goes on to the retry code below; success, stop, time-out and other
            // errors already have their result.
            if (!refused)
                break;
        }
        if (IsRefusal(connectError)) {
            // Refused or unreachable, at once or after the wait: pause and try again.
            Disconnect();
            if (!PumpMessages()) {
                SetError(1, "connect to server", 2088);
                result = SockResult::failed;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(Timing().refusedPause));
            result = SockResult::notDone;
            if (++attempts < m_retries)
                continue;
            break;
        }
        SetError(2, "connect to server", 1044, connectError);
        Disconnect();
        result = SockResult::failed;
        break;
    }
    // The one exit for all outcomes: anything but success leaves the socket closed and the object
    // idle.
    if (result == SockResult::done) {
        m_socketOpen = TRUE;
        m_state = idle;
    } else {
        Disconnect();
    }
    return result;
}

// Returns done only when all bytes have been handed to the kernel, which does not mean that the
// peer has received them. After a partial send m_lastSent holds how many were taken.
int CAsyncSock::Send(const void* data, int length, int flags) {
    ClearError();
    m_lastSent = 0;
    if (length <= 0) {
        SetError(1, "send data to server", 2086);
        return SockResult::failed;
    }
    StartOperation(sending, m_sendTimeout);
    if (!m_socketOpen || m_socket < 0) {
        Disconnect();
        return SockResult::notDone;
    }
    const auto* bytes = static_cast<const BYTE*>(data);
    int remaining = length;
    // The kernel may take only part of the data. Of 10000 bytes it might accept 6000; bytes then
    // moves on by 6000, 4000 remain and the loop sends those. MSG_NOSIGNAL turns a write to a
    // closed connection into an error code instead of a signal that ends the process.
    while (remaining > 0) {
        if (CheckStopSend())
            return SockResult::stopped;
        if (m_timedOut)
            return SockResult::notDone;
        // The kernel takes as much as its buffer holds in one call; handing
        // it small pieces only multiplies the calls and the segments.
        const ssize_t sent =
            ::send(m_socket, bytes, size_t(remaining), MSG_NOSIGNAL | (flags & MSG_MORE));
        // The kernel's send buffer is full. This is no error: wait until there is room, then offer
        // the same bytes again.
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            for (;;) {
                int pump = 1;
                const Wait wait = PollSlice(POLLOUT, pump);
                if (!pump) {
                    SetError(1, "connect to server", 2088);
                    return SockResult::failed;
                }
                if (wait == Wait::ready)
                    break;
                if (m_stopRequested && CheckStopSend())
                    return SockResult::stopped;
                if (wait == Wait::error || m_timedOut) {
                    Disconnect();
                    return SockResult::notDone;
                }
            }
            continue;
        }
        if (sent < 0) {
            SetError(2, "send data to server", 1048, errno);
            Disconnect();
            return SockResult::failed;
        }
        bytes += sent;
        remaining -= int(sent);
        m_lastSent += int(sent);
        // A full buffer makes the next call wait in slices, each running the
        // wait step; a send that keeps going without waiting still runs it
        // once a slice, so that the user interface stays alive.
        if (remaining > 0 && Now() - m_lastWaitStep >= kSliceMilliseconds && !PumpMessages()) {
            SetError(1, "connect to server", 2088);
            Disconnect();
            return SockResult::failed;
        }
    }
    return SockResult::done;
}

// Fills the whole block or reports none of it: the result is size or 0, and status gives the
// reason for a 0. Bytes that arrived before a failure may already be in buffer and should not be
// used.
int CAsyncSock::ReceiveBlock(void* buffer, int size, int, int& status) {
    ClearError();
    status = SockResult::notDone;
    if (size <= 0) {
        SetError(1, "receive data from server", 2086);
        status = SockResult::failed;
        return 0;
    }
    StartOperation(receiving, m_receiveTimeout);
    if (!m_socketOpen || m_socket < 0) {
        Disconnect();
        return 0;
    }
    auto* bytes = static_cast<BYTE*>(buffer);
    int remaining = size;
    while (remaining > 0) {
        if (CheckStopReceive()) {
            status = SockResult::stopped;
            return 0;
        }
        if (m_timedOut) {
            Disconnect();
            return 0;
        }
        // Kept bytes go out before the socket is read again, which preserves their order. Only
        // when they are used up does the code below refill the buffer.
        if (m_receivedStart < m_receivedEnd) {
            // Bytes that came with an earlier receive.
            const size_t taken = std::min(size_t(remaining), m_receivedEnd - m_receivedStart);
            std::memcpy(bytes, m_received.data() + m_receivedStart, taken);
            m_receivedStart += taken;
            bytes += taken;
            remaining -= int(taken);
            continue;
        }
        // A small block takes whatever else has arrived with it: replies
        // that follow each other closely then cost one call, not one each.
        const bool intoBuffer = size_t(remaining) < kReceiveBuffer;
        if (intoBuffer && m_received.size() < kReceiveBuffer)
            m_received.resize(kReceiveBuffer);
        m_receivedStart = m_receivedEnd = 0;
        ssize_t received = intoBuffer ? ::recv(m_socket, m_received.data(), m_received.size(), 0)
                                      : ::recv(m_socket, bytes, size_t(remaining), 0);
        if (intoBuffer && received > 0) {
            m_receivedEnd = size_t(received);
            // Splits what arrived between the caller and the buffer. If 4 bytes are wanted and 100
            // came, 4 are copied, start becomes 4 and end stays 100, so the next 96 bytes need no
            // receive. If fewer came than wanted, start equals end and the buffer counts as empty.
            received = std::min<ssize_t>(received, remaining);
            std::memcpy(bytes, m_received.data(), size_t(received));
            m_receivedStart = size_t(received);
        }
        if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            for (;;) {
                int pump = 1;
                const Wait wait = PollSlice(POLLIN, pump);
                if (!pump) {
                    status = SockResult::stopped;
                    return 0;
                }
                // An error also leaves the wait, because the next recv then returns the actual
                // error code for the branch below.
                if (wait == Wait::ready || wait == Wait::error)
                    break;
                if (m_stopRequested && CheckStopReceive()) {
                    status = SockResult::stopped;
                    return 0;
                }
                if (m_timedOut) {
                    Disconnect();
                    return 0;
                }
            }
            continue;
        }
        if (received < 0) {
            SetError(2, "send data to server", 1049, errno);
            status = SockResult::failed;
            Disconnect();
            return 0;
        }
        // Zero bytes means that the peer has closed its side in order. The block cannot be
        // completed any more, so the connection is dropped with status still at notDone and no
        // error recorded.
        if (received == 0) {
            Disconnect();
            return 0;
        }
        bytes += received;
        remaining -= int(received);
        // A block that is complete needs no further wait; one that is not
        // waits in slices that run the wait step anyway.
        if (remaining > 0 && Now() - m_lastWaitStep >= kSliceMilliseconds && !PumpMessages()) {
            SetError(1, "connect to server", 2088);
            status = SockResult::failed;
            Disconnect();
            return 0;
        }
    }
    return size;
}
