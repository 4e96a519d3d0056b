// The upload of a generated site to a vsftpd on loopback, plain and FTPS:
// ours (the publish run's sink and session) beside one `curl -T "{a,b,...}"`
// call per folder, each on one reused connection, and `lftp -e "mirror -R"`.
// The site: 1 000 files of 2 to 50 KB in ten folders and five of 5 MB.
// Goals: at most 1.1 times curl's time and at most lftp's. As root (the
// server gets a user of its own); `upload_bench [plain|ftps]`.
#include "ftp/VsftpdServer.h"
#include "model/project/ModelSetup.h"
#include "publish/Progress.h"
#include "publish/PublishDestination.h"
#include "publish/Sink.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kFolders = 10;
constexpr int kSmallFiles = 1000;
constexpr int kLargeFiles = 5;
constexpr size_t kLargeSize = 5 * 1024 * 1024;

struct SiteFile {
    std::string folder; // "" or "dirN/"
    std::string path;
};

std::vector<SiteFile> MakeSite(const std::string& root) {
    std::vector<SiteFile> files;
    std::mt19937 random(38);
    std::uniform_int_distribution<size_t> size(2 * 1024, 50 * 1024);
    std::string bytes(kLargeSize, '\0');
    for (char& c : bytes)
        c = char(random());
    for (int i = 0; i < kSmallFiles; ++i) {
        const std::string folder = "dir" + std::to_string(i % kFolders) + "/";
        std::filesystem::create_directories(root + folder);
        const std::string path = root + folder + "file" + std::to_string(i) + ".bin";
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(size(random)));
        files.push_back({folder, path});
    }
    for (int i = 0; i < kLargeFiles; ++i) {
        const std::string folder = "dir" + std::to_string(i) + "/";
        const std::string path = root + folder + "large" + std::to_string(i) + ".bin";
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(kLargeSize));
        files.push_back({folder, path});
    }
    return files;
}

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Ours(const VsftpdServer& server, bool tls, const std::string& root,
            const std::vector<SiteFile>& files) {
    server.MakeFolder("ours");
    CPublishDestination destination;
    destination.destination = kDestinationFtp;
    destination.address = server.Address().c_str();
    destination.port = server.Port();
    destination.user = server.User().c_str();
    destination.password = VsftpdServer::kPassword;
    destination.path = root.c_str();
    destination.ftpdir = "/ours/";
    destination.sslchoice = tls ? 0 : 2;
    destination.caFile = server.CaFile().c_str();
    // Binary throughout, as curl and lftp send.
    destination.AsciiXFerList = "";
    const auto start = std::chrono::steady_clock::now();
    CPublishSink sink(destination);
    sink.SetUserInterfaceShown(false);
    CHeadlessProgress progress;
    sink.WriteTransferHeader(&progress, int(files.size()), nullptr);
    for (const SiteFile& file : files)
        sink.AddOutputFile(file.path.c_str(), 0, 0, file.folder.c_str(), 0);
    const int sent = sink.TransferFiles();
    sink.WriteTransferSummary();
    const double seconds = Seconds(start);
    if (!sent || sink.ErrorCount() != 0)
        std::fprintf(stderr, "our upload failed:\n%s\n", progress.Text().c_str());
    return seconds;
}

double Curl(const VsftpdServer& server, bool tls, const std::string& root) {
    const auto start = std::chrono::steady_clock::now();
    for (int folder = 0; folder < kFolders; ++folder) {
        const std::string name = "dir" + std::to_string(folder) + "/";
        std::string list;
        for (const auto& entry : std::filesystem::directory_iterator(root + name))
            list += (list.empty() ? "{" : ",") + entry.path().string();
        list += "}";
        std::vector<std::string> arguments{
            "curl", "-sS", "--ftp-create-dirs", "-u", server.User() + ":" + VsftpdServer::kPassword,
            "-T",   list};
        if (tls) {
            arguments.insert(arguments.end(), {"--ssl-reqd", "--cacert", server.CaFile()});
        }
        arguments.push_back("ftp://127.0.0.1:" + std::to_string(server.Port()) + "/curl/" + name);
        if (VsftpdServer::Run(arguments) != 0)
            std::fprintf(stderr, "curl failed for %s\n", name.c_str());
    }
    return Seconds(start);
}

double Lftp(const VsftpdServer& server, bool tls, const std::string& root) {
    const std::string settings =
        tls ? "set ftp:ssl-force true; set ftp:ssl-protect-data true; set ssl:ca-file " +
                  server.CaFile() + "; "
            : "set ftp:ssl-allow false; ";
    const auto start = std::chrono::steady_clock::now();
    if (VsftpdServer::Run({"lftp", "-u", server.User() + "," + VsftpdServer::kPassword, "-p",
                           std::to_string(server.Port()), "-e",
                           settings + "mirror -R " + root + " /lftp; quit", "127.0.0.1"}) != 0)
        std::fprintf(stderr, "lftp failed\n");
    return Seconds(start);
}

} // namespace

int main(int argc, char** argv) {
    InitializeModel();
    std::vector<bool> modes;
    const std::string asked = argc > 1 ? argv[1] : "";
    if (asked != "ftps")
        modes.push_back(false);
    if (asked != "plain")
        modes.push_back(true);
    char pattern[] = "/tmp/qel-upload-bench.XXXXXX";
    if (!::mkdtemp(pattern))
        return 1;
    const std::string root = std::string(pattern) + "/";
    const std::vector<SiteFile> files = MakeSite(root);
    int status = 0;
    for (const bool tls : modes) {
        VsftpdServer server(VsftpdOptions{tls, true, 0});
        const std::string why = server.Start();
        if (!why.empty()) {
            std::fprintf(stderr, "upload_bench: %s\n", why.c_str());
            status = 1;
            break;
        }
        const double ours = Ours(server, tls, root, files);
        const double curl = Curl(server, tls, root);
        const double lftp = Lftp(server, tls, root);
        std::printf("%-5s ours %6.2f s   curl %6.2f s (%.2fx, goal <= 1.10x)   lftp %6.2f s "
                    "(%.2fx, goal <= 1.00x)\n",
                    tls ? "FTPS" : "plain", ours, curl, ours / curl, lftp, ours / lftp);
    }
    std::filesystem::remove_all(root);
    return status;
}
