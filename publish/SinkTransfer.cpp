// The upload of a run: the queued files sent to the FTP server one by one.
#include "publish/Sink.h"

#include "model/core/PathHelpers.h"
#include "publish/upload/FtpSession.h"

#include <vector>

namespace {

constexpr const char* kEstablishing = "\r\nEstablishing connection to server: ";
constexpr const char* kNoConnection = "Unable to establish a connection to server: ";
constexpr const char* kCancelled = "Transfer request cancelled";
constexpr const char* kConnected = "Connection made to server: ";

} // namespace

// Does nothing without a session, so it may be called at any time and more than once.
void CPublishSink::CloseSession() {
    if (!m_session)
        return;
    m_session->CloseFtpSession();
    m_session.reset();
}

int CPublishSink::TransferFiles() {
    if (!m_destination.IsFTPDestination())
        return 1;
    // A copy, in remote path order; the loop below does not depend on the list staying unchanged.
    const std::vector<CTransmit> items = m_transmitList.Items();
    int total = 0;
    for (const CTransmit& item : items)
        total += item.size;
    if (m_progress) {
        Report(m_progress->BeginProgress(total));
        Report(m_progress->UpdateTotal(0, total));
    }
    std::vector<char> host(size_t(m_destination.address.GetLength()) + 1);
    StripURLScheme(m_destination.address, host.data());
    const CString target = CString(host.data()) + m_destination.ftpdir;
    Log(kEstablishing + target);

    // A session left open by an earlier call is closed before a new one takes its place.
    CloseSession();
    m_session = std::make_unique<CFtpSession>(m_destination, m_progress);
    m_session->SetUserInterfaceShown(m_userInterface);
    if (!m_session->OpenFtpSession(true)) {
        // A cancelled login differs only in its log line: it too counts as an error and returns 0.
        Log(m_session->IsCancelled() ? CString(kCancelled) : kNoConnection + target);
        ++m_errorCount;
        return 0;
    }
    Log(kConnected + CString(host.data()) + "\r\n");
    if (m_progress)
        Report(m_progress->SetDestination(m_destination.ftpdir, nullptr));

    for (const CTransmit& item : items) {
        // Items not reached after a stop are not added to the not-transferred list.
        if (m_stopped || m_session->IsCancelled())
            return 0;
        if (m_progress) {
            Report(m_progress->ShowTransferringFile(unsigned(item.size), item.remotePath));
            if (m_stopped)
                break;
        }
        // The session's error count keeps running across files, so only the growth is added: 2
        // before and 3 after adds 1.
        const int errorsBefore = m_session->ErrorCount();
        if (m_session->UploadFile(item.localPath, item.remotePath)) {
            if (m_progress)
                Report(m_progress->UpdateTotal(item.size, -1));
        } else {
            // A failed file does not end the loop, so the result can be 1 with entries in this
            // list.
            m_notTransferred.push_back(item.remotePath);
        }
        m_errorCount += m_session->ErrorCount() - errorsBefore;
        // Carries a cancel inside the session over to the run's flag, so that a cancel during the
        // last file still returns 0.
        if (m_session->IsCancelled())
            m_stopped = true;
    }
    return m_stopped ? 0 : 1;
}
