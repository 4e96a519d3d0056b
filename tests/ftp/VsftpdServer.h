// A vsftpd server of the test's own on loopback: a system user made for this
// instance alone (so that parallel tests never share one), its chroot folder
// in a temporary folder, free ports, and for FTPS a test CA with a
// certificate for 127.0.0.1. Making users needs root; without it Start says
// why and the tests skip. Stopped by process id: the listener and the
// session processes it forked, then the user and the folder go.
#pragma once

#include "support/ProcessRun.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

struct VsftpdOptions {
    bool tls = false;
    // With TLS: the data connections too (else the control connection only).
    bool tlsData = true;
    // Bytes per second per session; 0 leaves the rate free.
    long maxRate = 0;
};

class VsftpdServer {
public:
    static constexpr const char* kPassword = "Qel-test-pw 7";

    explicit VsftpdServer(VsftpdOptions options = {}) : m_options(options) {}
    ~VsftpdServer() { Stop(); }
    VsftpdServer(const VsftpdServer&) = delete;
    VsftpdServer& operator=(const VsftpdServer&) = delete;

    // Empty when the server runs; else why it does not.
    std::string Start() {
        if (::geteuid() != 0)
            return "the FTP tests need root to make a user of their own for vsftpd";
        for (const char* program : {"/usr/sbin/vsftpd", "/usr/sbin/useradd", "/usr/bin/openssl"}) {
            if (::access(program, X_OK) != 0)
                return std::string(program) + " is not installed";
        }
        char pattern[] = "/tmp/qelftp.XXXXXX";
        if (!::mkdtemp(pattern))
            return "no temporary folder";
        m_folder = pattern;
        // The user needs search permission on every parent of its root.
        ::chmod(m_folder.c_str(), 0711);
        static std::atomic<int> counter{0};
        m_user = "qelftp_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
        std::filesystem::create_directories(Root());
        std::filesystem::create_directories(m_folder + "/empty");
        if (Run({"useradd", "-M", "-d", Root(), "-s", "/bin/sh", m_user}) != 0)
            return "useradd " + m_user + " failed";
        m_userMade = true;
        if (Run({"chpasswd", "-c", "SHA512"}, m_user + ":" + kPassword + "\n") != 0)
            return "chpasswd failed";
        if (Run({"chown", m_user, Root()}) != 0)
            return "chown failed";
        if (m_options.tls && !MakeCertificates())
            return "openssl could not make the test certificates";
        if (!PickPorts())
            return "no free loopback ports";
        WriteConfiguration();
        return Spawn();
    }

    void Stop() {
        StopListener();
        if (m_userMade) {
            if (Run({"userdel", m_user}) != 0)
                Run({"userdel", "-f", m_user});
            m_userMade = false;
        }
        if (!m_folder.empty()) {
            std::error_code error;
            std::filesystem::remove_all(m_folder, error);
            m_folder.clear();
        }
    }

    int Port() const { return m_port; }
    const std::string& User() const { return m_user; }
    // The user's root on disk: what the server shows as "/".
    std::string Root() const { return m_folder + "/root"; }
    std::string CaFile() const { return m_folder + "/ca.pem"; }
    // A CA that signed nothing this server shows.
    std::string OtherCaFile() const { return m_folder + "/other-ca.pem"; }
    std::string Address() const { return "127.0.0.1"; }

    // The certificates the server can show (FTPS): the test CA's for the
    // address, its own (self-signed), the CA's that expired in 2020, and
    // the CA's for another host name.
    enum class Certificate { kSigned, kSelfSigned, kExpired, kOtherHost };
    // Replaces the certificate the server shows (the listener starts again
    // to read it); false when openssl could not make it or the server did
    // not come back.
    bool UseCertificate(Certificate certificate) {
        if (!MakeCertificate(certificate))
            return false;
        StopListener();
        return Spawn().empty();
    }

private:
    bool MakeCertificate(Certificate certificate) {
        const std::string folder = m_folder + "/";
        const std::string csr = folder + "server.csr";
        const std::string out = folder + "server.pem";
        switch (certificate) {
        case Certificate::kSigned:
            return SignByTheCa(folder + "ext.cnf");
        case Certificate::kSelfSigned:
            return Run({"openssl", "x509", "-req", "-in", csr, "-signkey", folder + "server.key",
                        "-out", out, "-days", "2", "-extfile", folder + "ext.cnf"}) == 0;
        case Certificate::kOtherHost:
            std::ofstream(folder + "other.cnf") << "subjectAltName=DNS:other.example.net\n";
            return SignByTheCa(folder + "other.cnf");
        case Certificate::kExpired: {
            std::filesystem::remove(folder + "index.txt");
            std::ofstream(folder + "index.txt");
            std::ofstream(folder + "serial") << "01\n";
            std::ofstream(folder + "ca.cnf")
                << "[ca]\ndefault_ca = test\n[test]\ndatabase = " << folder
                << "index.txt\nnew_certs_dir = " << m_folder << "\ncertificate = " << folder
                << "ca.pem\nprivate_key = " << folder << "ca.key\nserial = " << folder
                << "serial\ndefault_md = sha256\npolicy = any\n[any]\ncommonName = supplied\n";
            return Run({"openssl", "ca", "-batch", "-config", folder + "ca.cnf", "-in", csr, "-out",
                        out, "-startdate", "20200101000000Z", "-enddate", "20200102000000Z",
                        "-extfile", folder + "ext.cnf", "-notext"}) == 0;
        }
        }
        return false;
    }

public:
    // A folder below the root that the user owns, as one it made itself.
    void MakeFolder(const std::string& relative) const {
        const std::filesystem::path folder = std::filesystem::path(Root()) / relative;
        std::filesystem::create_directories(folder);
        const passwd* entry = ::getpwnam(m_user.c_str());
        for (std::filesystem::path at = folder; entry && at != Root(); at = at.parent_path())
            (void)!::chown(at.c_str(), entry->pw_uid, entry->pw_gid);
    }

    // Runs a program with an argument vector; its output is dropped.
    static int Run(const std::vector<std::string>& arguments, const std::string& input = "",
                   const std::vector<std::string>& environment = {}) {
        return RunProcess(arguments, environment, input).status;
    }

private:
    // Ends the listener and the sessions it forked, by process id.
    void StopListener() {
        if (m_pid <= 0)
            return;
        // Sessions outlive a SIGTERM to the listener: they go first.
        for (pid_t session : Descendants(m_pid))
            ::kill(session, SIGKILL);
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        for (int wait = 0; wait < 100 && !Descendants(m_pid, true).empty(); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        m_pid = -1;
    }

    bool MakeCertificates() {
        const std::string folder = m_folder + "/";
        auto makeCa = [&folder](const std::string& name) {
            return Run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                        "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", folder + name + ".key",
                        "-out", folder + name + ".pem", "-days", "2", "-subj",
                        "/CN=QEL test " + name}) == 0;
        };
        if (!makeCa("ca") || !makeCa("other-ca"))
            return false;
        std::ofstream(folder + "ext.cnf") << "subjectAltName=IP:127.0.0.1\n";
        return Run({"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                    "-nodes", "-keyout", folder + "server.key", "-out", folder + "server.csr",
                    "-subj", "/CN=127.0.0.1"}) == 0 &&
               SignByTheCa(folder + "ext.cnf");
    }

    // The server's certificate for its request, signed by the test CA with
    // the extensions of `extensions`.
    bool SignByTheCa(const std::string& extensions) {
        const std::string folder = m_folder + "/";
        return Run({"openssl", "x509", "-req", "-in", folder + "server.csr", "-CA",
                    folder + "ca.pem", "-CAkey", folder + "ca.key", "-CAcreateserial", "-out",
                    folder + "server.pem", "-days", "2", "-extfile", extensions}) == 0;
    }

    static int BoundPort(int port) {
        const int socketId = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(uint16_t(port));
        socklen_t length = sizeof address;
        int result = -1;
        if (::bind(socketId, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(socketId, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            result = ntohs(address.sin_port);
        ::close(socketId);
        return result;
    }

    // The first port the system hands out for outgoing connections.
    static int FirstEphemeralPort() {
        std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
        int first = 0;
        return range >> first && first > kLowestPort + 2 * kPassivePorts ? first : 32768;
    }

    // The listener's port and a block of passive ports right after it, all
    // below the ports outgoing connections get: a passive port that one of
    // them holds (a data connection of the same run, or of another test)
    // makes vsftpd drop the session with "500 OOPS: vsf_sysutil_bind", as
    // a server whose passive range overlaps its own clients' ports would.
    bool PickPorts() {
        std::random_device seed;
        std::mt19937 random(seed());
        std::uniform_int_distribution<int> first(kLowestPort,
                                                 FirstEphemeralPort() - kPassivePorts - 2);
        for (int attempt = 0; attempt < 50; ++attempt) {
            const int port = first(random);
            bool free = true;
            for (int i = 0; i <= kPassivePorts && free; ++i)
                free = BoundPort(port + i) == port + i;
            if (free) {
                m_port = port;
                return true;
            }
        }
        return false;
    }

    void WriteConfiguration() {
        std::ostringstream text;
        text << "listen=YES\nlisten_address=127.0.0.1\nlisten_port=" << m_port
             << "\nbackground=NO\nlocal_enable=YES\nwrite_enable=YES\nchroot_local_user=YES\n"
                "allow_writeable_chroot=YES\npasv_enable=YES\npasv_min_port="
             << m_port + 1 << "\npasv_max_port=" << m_port + kPassivePorts
             << "\nport_enable=YES\nconnect_from_port_20=NO\nseccomp_sandbox=NO\nisolate=NO\n"
                "isolate_network=NO\ndeny_file={*.refused}\nsecure_chroot_dir="
             << m_folder << "/empty\n";
        if (m_options.maxRate > 0)
            text << "local_max_rate=" << m_options.maxRate << "\n";
        if (m_options.tls) {
            text << "ssl_enable=YES\nrsa_cert_file=" << m_folder
                 << "/server.pem\nrsa_private_key_file=" << m_folder
                 << "/server.key\nforce_local_logins_ssl=YES\nforce_local_data_ssl="
                 << (m_options.tlsData ? "YES" : "NO")
                 << "\nrequire_ssl_reuse=NO\nssl_ciphers=HIGH\n";
        }
        std::ofstream(m_folder + "/vsftpd.conf") << text.str();
        // Session tickets sent on a TLS 1.3 data connection make uploads
        // fail now and then with 426.
        std::ofstream(m_folder + "/openssl.cnf")
            << "openssl_conf = conf_init\n[conf_init]\nssl_conf = ssl_sect\n[ssl_sect]\n"
               "system_default = sys_default\n[sys_default]\nNumTickets = 0\n";
    }

    std::string Spawn() {
        const std::string configuration = m_folder + "/vsftpd.conf";
        const std::string opensslConf = "OPENSSL_CONF=" + m_folder + "/openssl.cnf";
        char* argv[] = {const_cast<char*>("/usr/sbin/vsftpd"),
                        const_cast<char*>(configuration.c_str()), nullptr};
        std::vector<std::string> entries{opensslConf};
        for (char** entry = environ; *entry; ++entry)
            entries.emplace_back(*entry);
        std::vector<char*> envp;
        for (std::string& entry : entries)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned = ::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            m_pid = -1;
            return "vsftpd could not be started";
        }
        // A bad option makes vsftpd exit at once without a word.
        for (int attempt = 0; attempt < 200; ++attempt) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return "vsftpd exited at start (check its configuration)";
            }
            if (Greets())
                return "";
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return "vsftpd did not answer 220";
    }

    bool Greets() const {
        const int socketId = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(uint16_t(m_port));
        bool greeted = false;
        if (::connect(socketId, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            timeval timeout{2, 0};
            ::setsockopt(socketId, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
            char reply[4] = {};
            greeted =
                ::recv(socketId, reply, 3, MSG_WAITALL) == 3 && std::strcmp(reply, "220") == 0;
            (void)!::write(socketId, "QUIT\r\n", 6);
        }
        ::close(socketId);
        return greeted;
    }

    // The processes below `root`, children first found; `any` stops at one.
    static std::vector<pid_t> Descendants(pid_t root, bool any = false) {
        std::set<pid_t> family{root};
        std::vector<pid_t> found;
        for (bool grew = true; grew;) {
            grew = false;
            for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
                const std::string name = entry.path().filename();
                if (name.find_first_not_of("0123456789") != std::string::npos)
                    continue;
                std::ifstream stat(entry.path() / "stat");
                std::string line;
                std::getline(stat, line);
                const size_t close = line.rfind(')');
                if (close == std::string::npos)
                    continue;
                std::istringstream fields(line.substr(close + 2));
                char state = 0;
                pid_t parent = 0;
                fields >> state >> parent;
                const pid_t pid = pid_t(std::stol(name));
                if (state != 'Z' && family.count(parent) && !family.count(pid)) {
                    family.insert(pid);
                    found.push_back(pid);
                    grew = true;
                    if (any)
                        return found;
                }
            }
        }
        return found;
    }

    static constexpr int kLowestPort = 10000;
    static constexpr int kPassivePorts = 32;

    VsftpdOptions m_options;
    std::string m_folder;
    std::string m_user;
    bool m_userMade = false;
    int m_port = 0;
    pid_t m_pid = -1;
};
