#include "publish/upload/PublishUploader.h"

#include "publish/Sink.h"
#include "publish/upload/FtpSession.h"

int CFtpPublishUploader::TransferFiles(CPublishSink& sink, CPublishProgress&) {
    const size_t refusedBefore = sink.NotTransferred().size();
    if (sink.TransferFiles())
        return sink.NotTransferred().size() == refusedBefore ? kUploadDone : kUploadIncomplete;
    // Without a stop, the sink gives up only when the server could not be
    // reached or refused the login; a stop is the run's own answer.
    const CFtpSession* session = sink.Session();
    if (sink.IsStopped() || (session && session->IsCancelled()))
        return kUploadIncomplete;
    return kUploadConnectionFailed;
}

void InstallFtpPublishUploader() {
    static CFtpPublishUploader uploader;
    InstallPublishUploader(&uploader);
}
