// What the publisher's tests share: a disk or FTP destination over a
// temporary folder, a sink installed and started on it with a recording
// progress, and small files made in the test.
#pragma once

#include "publish/Progress.h"
#include "publish/PublishDestination.h"
#include "publish/Sink.h"
#include "support/SystemTestSupport.h"

#include <memory>
#include <regex>
#include <string>

inline CPublishDestination DiskDestination(const std::string& folder, DWORD flags) {
    CPublishDestination destination;
    destination.name = "Site";
    destination.destination = kDestinationDisk;
    destination.flags = flags;
    destination.path = folder.c_str();
    return destination;
}

// A run's log as a golden text holds it: the times, the libcurl version and
// `folder` masked, the line ends shown.
inline std::string MaskedRunLog(const std::string& text, const std::string& folder) {
    std::string masked = std::regex_replace(text, std::regex("libcurl/[^\r\n]*"), "<libcurl>");
    masked = std::regex_replace(masked,
                                std::regex("[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d "
                                           "\\d\\d:\\d\\d:\\d\\d \\d{4}"),
                                "<time>");
    masked = std::regex_replace(masked, std::regex("Logged at: [^=]*="), "Logged at: <time> =");
    size_t at = 0;
    while ((at = masked.find(folder, at)) != std::string::npos)
        masked.replace(at, folder.size(), "<folder>/");
    return std::regex_replace(masked, std::regex("\r"), "<CR>");
}

inline void WriteBytes(const std::string& path, size_t size, char fill = 'x') {
    WriteTextFile(path, std::string(size, fill));
}

// A sink started on `destination` with a recording progress.
struct StartedSink {
    explicit StartedSink(CPublishDestination destination)
        : sink(std::make_unique<CPublishSink>(std::move(destination))) {
        sink->Install();
        started = sink->WriteTransferHeader(&progress, 10, "index.html");
    }
    CRecordingProgress progress;
    std::unique_ptr<CPublishSink> sink;
    int started = 0;
};
