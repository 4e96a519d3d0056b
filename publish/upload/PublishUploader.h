// The upload engine as the publish driver's uploader: the FTP road of a run
// sends the sink's upload list through one FTP/FTPS session.
#pragma once

#include "publish/PublishDriver.h"

class CFtpPublishUploader : public CPublishUploader {
public:
    int TransferFiles(CPublishSink& sink, CPublishProgress& progress) override;
};

// Makes the upload engine the driver's uploader for the rest of the process.
void InstallFtpPublishUploader();
