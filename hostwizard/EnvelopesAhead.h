// The leading bytes of the upload's chunk requests, made ahead on threads
// of their own. Every chunk request starts with the request header and an
// identity envelope whose keys are drawn afresh; making the envelope is most
// of the client's work for a chunk. While the upload thread reads, sums and
// sends one chunk, these threads make the envelopes of the next ones, each
// with keys of its own, keeping a few ready.
#pragma once

#include "platform/base/WinTypes.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class CEnvelopesAhead {
public:
    // `identity`: the packed identity block, copied here and wiped when the
    // maker ends. `ready`: how many are kept made at most. `threads`: how
    // many make them besides the caller's (one: on a busy machine a second
    // one measured no faster).
    CEnvelopesAhead(WORD command, DWORD payloadLength, const BYTE* identity, size_t identitySize,
                    size_t ready, int threads = 1);
    ~CEnvelopesAhead();
    CEnvelopesAhead(const CEnvelopesAhead&) = delete;
    CEnvelopesAhead& operator=(const CEnvelopesAhead&) = delete;

    // False when no thread could be started.
    bool Running() const { return !m_threads.empty(); }
    // The next request header and identity envelope; when none is ready,
    // the caller's thread makes one rather than wait. False when one could
    // not be made: the caller makes its own (and meets the failure).
    bool Take(std::vector<BYTE>& prefix);

private:
    void Run();

    const WORD m_command;
    const DWORD m_payloadLength;
    std::vector<BYTE> m_identity;
    const size_t m_most;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::vector<BYTE>> m_made;
    std::vector<std::vector<BYTE>> m_spare; // taken buffers, wiped, for reuse
    bool m_stop = false;
    bool m_failed = false;
    std::vector<std::thread> m_threads;
};

// A request header for `command` with `payloadLength` and the identity
// envelope made of `identity`, appended to `request`. False when the
// envelope cannot be made (the wizard's secrets are unreadable).
bool AppendRequestPrefix(WORD command, DWORD payloadLength, const BYTE* identity,
                         size_t identitySize, std::vector<BYTE>& request);
