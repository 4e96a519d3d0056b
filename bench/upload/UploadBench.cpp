// The upload of a generated site to a vsftpd on loopback, plain and FTPS:
// ours (the publish run's sink and session) beside one `curl -T "{a,b,...}"`
// call per folder, each on one reused connection, and `lftp -e "mirror -R"`.
// The site: 1 000 files of 2 to 50 KB in ten folders and five of 5 MB.
// Goals: at most 1.1 times curl's time and at most lftp's. As root (the
// server gets a user of its own); `upload_bench [plain|ftps] [rounds]`.
// Each round sends the site once with each of the three, in an order that
// turns from round to round, to folders of its own; the medians are compared
// (a loaded machine makes single runs swing by a factor of two). A run whose
// tree on the server differs from the local one counts as failed.
#include "ftp/VsftpdServer.h"
#include "model/project/ModelSetup.h"
#include "publish/Progress.h"
#include "publish/PublishDestination.h"
#include "publish/Sink.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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
    // A publish run lists a folder's files together, as curl and lftp get
    // them (one call per folder, one folder after another).
    std::stable_sort(files.begin(), files.end(),
                     [](const SiteFile& a, const SiteFile& b) { return a.folder < b.folder; });
    return files;
}

// The progress report that also notes when each file starts, so that a
// stall of one file shows beside the total.
class TimedProgress : public CHeadlessProgress {
public:
    int ShowTransferringFile(unsigned size, const char* name) override {
        m_starts.push_back(std::chrono::steady_clock::now());
        return CHeadlessProgress::ShowTransferringFile(size, name);
    }
    // The longest time between two file starts, in seconds.
    double Slowest() const {
        double slowest = 0;
        for (size_t i = 1; i < m_starts.size(); ++i)
            slowest = std::max(
                slowest, std::chrono::duration<double>(m_starts[i] - m_starts[i - 1]).count());
        return slowest;
    }

private:
    std::vector<std::chrono::steady_clock::time_point> m_starts;
};

double g_slowestFile = 0;

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Whether every local file arrived under `remote` with its bytes.
bool Arrived(const VsftpdServer& server, const std::string& remote, const std::string& root,
             const std::vector<SiteFile>& files) {
    for (const SiteFile& file : files) {
        const std::string relative = file.path.substr(root.size());
        const std::string copy = server.Root() + "/" + remote + "/" + relative;
        std::error_code error;
        if (std::filesystem::file_size(copy, error) != std::filesystem::file_size(file.path))
            return false;
        std::ifstream a(file.path, std::ios::binary), b(copy, std::ios::binary);
        if (!std::equal(std::istreambuf_iterator<char>(a), std::istreambuf_iterator<char>(),
                        std::istreambuf_iterator<char>(b)))
            return false;
    }
    return true;
}

double Ours(const VsftpdServer& server, bool tls, const std::string& root,
            const std::vector<SiteFile>& files, const std::string& remote) {
    server.MakeFolder(remote);
    const std::string ftpdir = "/" + remote + "/";
    CPublishDestination destination;
    destination.destination = kDestinationFtp;
    destination.address = server.Address().c_str();
    destination.port = server.Port();
    destination.user = server.User().c_str();
    destination.password = VsftpdServer::kPassword;
    destination.path = root.c_str();
    destination.ftpdir = ftpdir.c_str();
    destination.sslchoice = tls ? 0 : 2;
    destination.caFile = server.CaFile().c_str();
    // Binary throughout, as curl and lftp send.
    destination.AsciiXFerList = "";
    const auto start = std::chrono::steady_clock::now();
    CPublishSink sink(destination);
    sink.SetUserInterfaceShown(false);
    TimedProgress progress;
    sink.WriteTransferHeader(&progress, int(files.size()), nullptr);
    for (const SiteFile& file : files)
        sink.AddOutputFile(file.path.c_str(), 0, 0, file.folder.c_str(), 0);
    const int sent = sink.TransferFiles();
    sink.WriteTransferSummary();
    const double seconds = Seconds(start);
    g_slowestFile = std::max(g_slowestFile, progress.Slowest());
    if (!sent || sink.ErrorCount() != 0) {
        std::fprintf(stderr, "our upload failed:\n%s\n", progress.Text().c_str());
        return -1;
    }
    return seconds;
}

double Curl(const VsftpdServer& server, bool tls, const std::string& root,
            const std::string& remote) {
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
        arguments.push_back("ftp://127.0.0.1:" + std::to_string(server.Port()) + "/" + remote +
                            "/" + name);
        if (VsftpdServer::Run(arguments) != 0) {
            std::fprintf(stderr, "curl failed for %s\n", name.c_str());
            return -1;
        }
    }
    return Seconds(start);
}

double Lftp(const VsftpdServer& server, bool tls, const std::string& root,
            const std::string& remote) {
    const std::string settings =
        tls ? "set ftp:ssl-force true; set ftp:ssl-protect-data true; set ssl:ca-file " +
                  server.CaFile() + "; "
            : "set ftp:ssl-allow false; ";
    const auto start = std::chrono::steady_clock::now();
    if (VsftpdServer::Run({"lftp", "-u", server.User() + "," + VsftpdServer::kPassword, "-p",
                           std::to_string(server.Port()), "-e",
                           settings + "mirror -R " + root + " /" + remote + "; quit",
                           "127.0.0.1"}) != 0) {
        std::fprintf(stderr, "lftp failed\n");
        return -1;
    }
    return Seconds(start);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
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
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    char pattern[] = "/tmp/qel-upload-bench.XXXXXX";
    if (!::mkdtemp(pattern))
        return 1;
    const std::string root = std::string(pattern) + "/";
    const std::vector<SiteFile> files = MakeSite(root);
    int status = 0;
    static const char* const kNames[] = {"ours", "curl", "lftp"};
    for (const bool tls : modes) {
        VsftpdServer server(VsftpdOptions{tls, true, 0});
        const std::string why = server.Start();
        if (!why.empty()) {
            std::fprintf(stderr, "upload_bench: %s\n", why.c_str());
            status = 1;
            break;
        }
        std::array<std::vector<double>, 3> times;
        for (int round = 0; round < rounds && status == 0; ++round) {
            for (int turn = 0; turn < 3; ++turn) {
                const int who = (round + turn) % 3;
                const std::string remote = kNames[who] + std::to_string(round);
                const double seconds = who == 0   ? Ours(server, tls, root, files, remote)
                                       : who == 1 ? Curl(server, tls, root, remote)
                                                  : Lftp(server, tls, root, remote);
                if (seconds < 0 || !Arrived(server, remote, root, files)) {
                    std::fprintf(stderr, "upload_bench: %s did not send the site whole\n",
                                 kNames[who]);
                    status = 1;
                    break;
                }
                times[size_t(who)].push_back(seconds);
            }
        }
        if (status != 0)
            break;
        const double ours = Median(times[0]);
        const double curl = Median(times[1]);
        const double lftp = Median(times[2]);
        std::printf("%-5s %d rounds, medians: ours %6.2f s   curl %6.2f s (%.2fx, goal <= 1.10x)   "
                    "lftp %6.2f s (%.2fx, goal <= 1.00x)\n",
                    tls ? "FTPS" : "plain", rounds, ours, curl, ours / curl, lftp, ours / lftp);
        std::printf("      ours' slowest file: %.3f s\n", g_slowestFile);
        g_slowestFile = 0;
        for (int who = 0; who < 3; ++who) {
            std::printf("      %s:", kNames[who]);
            for (const double seconds : times[size_t(who)])
                std::printf(" %.2f", seconds);
            std::printf("\n");
        }
    }
    std::filesystem::remove_all(root);
    return status;
}
