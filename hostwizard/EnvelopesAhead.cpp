#include "hostwizard/EnvelopesAhead.h"

#include "hostwizard/MessageFrame.h"
#include "hostwizard/Package.h"

#include <algorithm>
#include <openssl/crypto.h>
#include <system_error>

bool AppendRequestPrefix(WORD command, DWORD payloadLength, const BYTE* identity,
                         size_t identitySize, std::vector<BYTE>& request) {
    CPackage package;
    package.SetFlags(0);
    if (!package.Pack(identity, identitySize))
        return false;
    RequestHeader header;
    header.command = command;
    header.identityLength = DWORD(package.GetLength());
    header.payloadLength = payloadLength;
    BYTE bytes[Frame::headerSize];
    BuildRequestHeader(header, bytes);
    request.insert(request.end(), bytes, bytes + sizeof bytes);
    request.insert(request.end(), package.GetBuffer().begin(), package.GetBuffer().end());
    return true;
}

CEnvelopesAhead::CEnvelopesAhead(WORD command, DWORD payloadLength, const BYTE* identity,
                                 size_t identitySize, size_t ready, int threads)
    : m_command(command), m_payloadLength(payloadLength),
      m_identity(identity, identity + identitySize), m_most(std::max<size_t>(ready, 1)) {
    // The identity is not changed from here on: the threads read it freely.
    for (int n = 0; n < threads; ++n) {
        try {
            m_threads.emplace_back([this] { Run(); });
        } catch (const std::system_error&) {
            break; // fewer threads, or none: the caller makes the rest itself
        }
    }
}

CEnvelopesAhead::~CEnvelopesAhead() {
    {
        // Signalled with the lock held, so that no wait can miss it.
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_changed.notify_all();
    }
    for (std::thread& thread : m_threads)
        thread.join();
    // Neither the identity nor envelopes of it outlive the upload.
    OPENSSL_cleanse(m_identity.data(), m_identity.size());
    for (std::vector<BYTE>& made : m_made)
        OPENSSL_cleanse(made.data(), made.size());
}

bool CEnvelopesAhead::Take(std::vector<BYTE>& prefix) {
    std::unique_lock lock(m_mutex);
    OPENSSL_cleanse(prefix.data(), prefix.size());
    prefix.clear();
    if (m_made.empty()) {
        // None ready: waiting would leave this thread idle.
        const bool failed = m_failed;
        lock.unlock();
        return !failed && AppendRequestPrefix(m_command, m_payloadLength, m_identity.data(),
                                              m_identity.size(), prefix);
    }
    m_spare.push_back(std::move(prefix));
    prefix = std::move(m_made.front());
    m_made.pop_front();
    m_changed.notify_all();
    return true;
}

void CEnvelopesAhead::Run() {
    std::vector<BYTE> made;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            // Once the stock is made, the thread waits until half of it is
            // taken: one wake for several envelopes, not one for each.
            if (m_made.size() >= m_most)
                m_changed.wait(lock, [this] { return m_stop || m_made.size() <= m_most / 2; });
            if (m_stop)
                break;
            if (!m_spare.empty()) {
                made = std::move(m_spare.back());
                m_spare.pop_back();
            }
        }
        made.clear();
        const bool packed = AppendRequestPrefix(m_command, m_payloadLength, m_identity.data(),
                                                m_identity.size(), made);
        {
            std::lock_guard lock(m_mutex);
            if (!packed) {
                m_failed = true;
            } else {
                m_made.push_back(std::move(made));
                made = {};
            }
            m_changed.notify_all();
        }
        if (!packed)
            break;
    }
    OPENSSL_cleanse(made.data(), made.size());
}
