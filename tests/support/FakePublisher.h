// A publisher for writer tests: it answers the model's publish services from
// a few settings the test makes and keeps every file handed to its sink.
// The services are plain functions, so one fake at a time is installed; it
// stays installed until it is destroyed.
#pragma once

#include "model/output/PublishServices.h"

#include <string>
#include <vector>

// One file handed to the output-file sink.
struct SinkCall {
    CQELExportProfiles* profile;
    std::string path;
    DWORD kind;
    DWORD subKind;
    bool hasSubFolder;
    int option;
};

class FakePublisher {
public:
    FakePublisher() = default;
    ~FakePublisher() {
        if (Installed() == this) {
            InstallPublishServices(PublishServices());
            Installed() = nullptr;
        }
    }
    FakePublisher(const FakePublisher&) = delete;
    FakePublisher& operator=(const FakePublisher&) = delete;

    // Stands for the profile of the run; only its address is used.
    static CQELExportProfiles* Profile() {
        static char storage;
        return reinterpret_cast<CQELExportProfiles*>(&storage);
    }

    void Install() {
        Installed() = this;
        PublishServices services;
        services.getPublishing = [] { return Installed()->running ? Profile() : nullptr; };
        services.addOutputFile = [](CQELExportProfiles* profile, const char* localPath, DWORD kind,
                                    DWORD subKind, const char* subFolder, int option) {
            FakePublisher& self = *Installed();
            self.calls.push_back({profile, localPath ? localPath : "<null>", kind, subKind,
                                  subFolder != nullptr, option});
            return profile ? self.sinkAnswer : 0;
        };
        services.getSubDirectory = [](CQELExportProfiles*, DWORD, DWORD, CString& subFolder) {
            subFolder = Installed()->profileSubFolder.c_str();
        };
        services.getDefaultSubDirectory = [](DWORD, DWORD, CString& subFolder) {
            subFolder = Installed()->defaultSubFolder.c_str();
        };
        InstallPublishServices(services);
    }

    // While running, the publishing profile is `Profile()`; else there is none.
    bool running = false;
    // The sub-folder the profile names for every kind of file.
    std::string profileSubFolder;
    // The sub-folder used outside a run or when the profile names none.
    std::string defaultSubFolder;
    // What the sink answers for a file handed over with a profile (without
    // one it answers 0, as the publisher's sink does).
    int sinkAnswer = 1;
    std::vector<SinkCall> calls;

private:
    static FakePublisher*& Installed() {
        static FakePublisher* installed = nullptr;
        return installed;
    }
};
