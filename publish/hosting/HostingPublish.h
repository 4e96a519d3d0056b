// The hosting end of a publish run: the written folder handed to the
// hosting wizard, to the account's site (with the password asked again
// while the wizard says it was wrong) or to the trial site.
#pragma once

#include "document/DocumentServices.h"

class CPublishSink;
class CQELExportProfiles;

// Hands the run's folder to the wizard for a hosting or trial destination;
// one of the uploader's results (publish/PublishDriver.h). `wizardDone` is
// set when a wizard call answered done.
int HandRunToHostingWizard(CPublishSink& sink, CQELExportProfiles& profile,
                           const DocumentPublishRequest& request, bool& wizardDone);

// Makes the document's hosting commands reach the wizard bridge, and the
// profile reader ask the bridge whether the library is there.
void InstallHostingServices();
