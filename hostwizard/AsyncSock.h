// Blocking connect, send and receive for the server conversation, each with
// a time-out, a user stop and a retry rule. The socket itself is a
// non-blocking POSIX stream socket; every wait polls it in slices of at most
// 50 ms and runs the wait step between slices, which lets the user interface
// pump its events and notices a stop that the status pane (or a test) asked
// for. It knows nothing of the protocol.
#pragma once

#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <atomic>
#include <cstdint>
#include <vector>

// Results of the blocking operations.
namespace SockResult {
inline constexpr int notDone = 0; // time-out, refusal or lost connection: try the next host
inline constexpr int done = 1;
inline constexpr int stopped = 10;
inline constexpr int failed = 11;
} // namespace SockResult

// The error record: kind 0 none, 1 application, 2 communication, 3 server.
struct CSockErrorInfo {
    int kind = 0;
    CString operation;
    LONG codes[4] = {0, 0, 0, 0};
};

// The socket's clock: minutes of the configured time-outs, the whole
// connect's limit and the pause between refused attempts. Tests shrink
// them so that no test waits for real minutes.
struct CSocketTiming {
    int millisecondsPerMinute = 60000;
    int connectLimit = 60000;
    int refusedPause = 1000;
    // Milliseconds since an arbitrary start; null: the monotonic clock.
    int64_t (*clock)() = nullptr;
};
const CSocketTiming& GetSocketTiming();
void SetSocketTiming(const CSocketTiming& timing);

class CPellamData;

class CAsyncSock : public CObject {
    DECLARE_DYNAMIC(CAsyncSock)
public:
    // Operation states.
    enum State { idle = 0, connecting = 1, sending = 4, receiving = 6, closing = 8 };

    CAsyncSock() = default;
    ~CAsyncSock() override;
    CAsyncSock(const CAsyncSock&) = delete;
    CAsyncSock& operator=(const CAsyncSock&) = delete;

    int Init(int sendTimeout, int receiveTimeout, CPellamData* owner);
    void Reset();
    int ConnectServer(const char* host, UINT port);
    int Send(const void* data, int length, int flags = 0);
    int ReceiveBlock(void* buffer, int size, int flags, int& status);
    void Disconnect();
    // The wait step: 1 keep waiting, 0 the program is quitting.
    virtual int PumpMessages();
    int CheckStopSend();
    int CheckStopReceive();

    // What the stop button does: asks the running operation to stop at its
    // next check. Safe from any thread.
    void RequestStop() { m_stopRequested = true; }
    // What closing the program does: the next wait step reports a quit.
    void RequestQuit() { m_quitting = true; }

    CSockErrorInfo GetErrorInfo() const { return m_error; }
    BOOL IsOpen() const { return m_socketOpen; }
    // Whether the last operation ended by its time-out; it outlives the
    // disconnect that follows, so that the error box can say so.
    BOOL HasTimedOut() const { return m_lastTimedOut; }
    int GetState() const { return m_state; }
    // The bytes the last Send handed to the connection before it ended.
    int GetLastSent() const { return m_lastSent; }
    // The running operation's wait limit: its time-out, halved once the
    // peer has closed the connection.
    int GetWaitLimit() const { return m_peerClosed ? m_currentTimeout / 2 : m_currentTimeout; }

    int m_confirmAbort = 1;
    int m_retries = 5;

private:
    enum class Wait { ready, pending, error };

    void ClearError();
    void SetError(int kind, const char* operation, LONG code, LONG second = 0);
    void StartOperation(int state, int timeout);
    // One slice: polls for `events`, then runs the wait step.
    Wait PollSlice(short events, int& pumpResult);
    int ConnectAttempt(const char* host, UINT port, int& connectError);
    int AskStop(const char* question);

    int m_socket = -1;
    int m_state = idle;
    int m_sendTimeout = 0;
    int m_receiveTimeout = 0;
    int m_currentTimeout = 0;
    int64_t m_startTick = 0;
    bool m_peerClosed = false;
    BOOL m_timedOut = FALSE;
    BOOL m_lastTimedOut = FALSE;
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_quitting{false};
    BOOL m_socketOpen = FALSE;
    int64_t m_lastWaitStep = 0;
    int m_lastSent = 0;
    // Bytes received beyond the block asked for, kept for the next one;
    // they go with the connection.
    std::vector<BYTE> m_received;
    size_t m_receivedStart = 0;
    size_t m_receivedEnd = 0;
    CSockErrorInfo m_error;
};
