// The program's unattended FTP run (`QELTobbinV2 site.qel /pub PROFILE /ftp
// USER -`) of the three-page sample against the suite's vsftpd: the server
// receives the folder a disk run leaves, every reference resolves there, the
// log block is the expected one, and the pages load over HTTP from the FTP
// root. The HTTP check runs when QEL_SERVED_PAGES_CHECK names the browser
// check (the browser label sets it); the ftp label runs the rest.
#include "ftp/FtpTestSupport.h"
#include "support/GoldenText.h"
#include "support/ProcessRun.h"
#include "support/ProjectFiles.h"
#include "support/PublishedReferences.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <chrono>
#include <regex>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

class ProgramFtpPublish : public FtpServerTest<false> {
protected:
    void SetUp() override {
        FtpServerTest<false>::SetUp();
        if (IsSkipped())
            return;
        for (const char* folder : {"settings", "config", "data", "documents", "music", "tmp",
                                   "install/Bin", "common", "home", "project", "site", "sending"})
            fs::create_directories(Local(folder));
        m_environment = {"QEL_SETTINGS_DIR=" + Local("settings/"),
                         "XDG_CONFIG_HOME=" + Local("config/"),
                         "XDG_DATA_HOME=" + Local("data/"),
                         "XDG_DOCUMENTS_DIR=" + Local("documents/"),
                         "XDG_MUSIC_DIR=" + Local("music/"),
                         "TMPDIR=" + Local("tmp/"),
                         "QEL_INSTALL_DIR=" + Local("install/"),
                         "QEL_COMMON_DATA_DIR=" + Local("common/"),
                         "HOME=" + Local("home/"),
                         "DISPLAY=",
                         "WAYLAND_DISPLAY="};
        for (const char* library : {"xuhtm25.js", "xusvg25.js"})
            fs::copy_file(std::string(QEL_SCRIPT_LIBRARY_DIR) + "/" + library,
                          Local(std::string("install/Bin/") + library));
        // The installation's first run is over.
        WriteTextFile(Local("settings/machine.reg"),
                      "; QELTobbinV2 settings\n\n[HKEY_LOCAL_MACHINE\\Software\\Corvatek\\"
                      "Plenwick V2\\Setup]\n\"Setup\"=\"03/07/2014 18:05:09\"\n");
        WriteTextFile(Local("settings/user.reg"),
                      "; QELTobbinV2 settings\n\n[HKEY_CURRENT_USER\\Software\\Corvatek\\"
                      "QELTobbinV2\\Setup]\n\"InstallData\"=\"03/08/2014 18:05:09\"\n");
        for (const auto& entry : fs::directory_iterator(fs::path(QEL_SOURCE_DIR) / "samples/site"))
            fs::copy_file(entry.path(), Local("project/" + entry.path().filename().string()));
        // The per-user files are made at the first start.
        Program({});
        // "Site" publishes to disk; "Upload" sends to the suite's server,
        // into the test's own remote folder, without a login of its own.
        WriteTextFile(
            Local("data/QELTobbinV2/duvuri.ini"),
            "[Status]\nversion=102\ncount=2\n[Profile 0]\nname=Site\ndestination=1\n"
            "flags=4096\npath=" +
                Local("site/") + "\n[Profile 1]\nname=Upload\ndestination=2\nflags=4096\naddress=" +
                Server().Address() + "\nport=" + std::to_string(Server().Port()) +
                "\nuser=nobody\nftpdir=/" + m_remote +
                "/\nftppasv=1\nsslchoice=2\nretry=0\nftptimeout=10\npath=" + Local("sending/") +
                "\n");
    }

    ProcessRun Program(std::vector<std::string> arguments, const std::string& input = "") {
        arguments.insert(arguments.begin(), QELTOBBIN_PATH);
        return RunProcess(arguments, m_environment, input);
    }

    static std::vector<std::string> FilesUnder(const std::string& folder) {
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file())
                files.push_back(fs::relative(entry.path(), folder).generic_string());
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    std::vector<std::string> m_environment;
};

// The log with what differs between runs made constant: the times, the
// test's folders, the server's port and user.
std::string MaskedLog(std::string text, const std::string& local, const std::string& remote,
                      int port, const std::string& user) {
    auto replaceAll = [&text](const std::string& from, const std::string& to) {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
            text.replace(at, from.size(), to), at += to.size();
    };
    replaceAll(local, "LOCAL/");
    replaceAll(remote, "REMOTE");
    replaceAll(user, "USER");
    replaceAll(":" + std::to_string(port), ":PORT");
    // Line by line: the run's times and the transfer library's version line.
    const std::regex logged("Logged at: .* (=+)");
    const std::regex clock("[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9:]{8} [0-9]{4}");
    std::string masked;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("libcurl/", 0) == 0)
            line = line.back() == '\r' ? "LIBCURL\r" : "LIBCURL";
        line = std::regex_replace(line, logged, "Logged at: TIME $1");
        line = std::regex_replace(line, clock, "TIME");
        masked += line + "\n";
    }
    return masked;
}

// A free loopback port.
int FreePort() {
    const int socketFd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(socketFd);
    return port;
}

// `python3 -m http.server` on loopback, serving `folder`; stopped by its
// process id when the object goes.
class HttpServer {
public:
    explicit HttpServer(const std::string& folder) : m_port(FreePort()) {
        const std::string port = std::to_string(m_port);
        std::vector<std::string> arguments = {"python3",   "-m", "http.server", "--bind",
                                              "127.0.0.1", port, "--directory", folder};
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 0x1, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 0x1, 0);
        if (::posix_spawnp(&m_pid, "python3", &actions, nullptr, argv.data(), environ) != 0)
            m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        // Serving once the port takes connections.
        for (int attempt = 0; m_pid && attempt < 100 && !Answers(); ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~HttpServer() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    bool Answers() const {
        const int socketFd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(uint16_t(m_port));
        const bool connected =
            ::connect(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(socketFd);
        return connected;
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

private:
    int m_port;
    pid_t m_pid = 0;
};

TEST_F(ProgramFtpPublish, TheServerGetsTheDiskRunsFolderAndItsPagesLoadOverHttp) {
    const std::string project = Local("project/site.qel");
    const ProcessRun disk = Program({project, "/pub", "Site", "/pages", "all"});
    ASSERT_EQ(disk.status, 0);

    const std::string log = Local("run.log");
    WriteTextFile(log, "earlier runs\n");
    const ProcessRun upload = Program({project, "/pub", "Upload", "/pages", "all", "/log", log,
                                       "append", "/ftp", Server().User(), "-"},
                                      std::string(VsftpdServer::kPassword) + "\n");
    const std::string logText = ReadWhole(log);
    ASSERT_EQ(upload.status, 0) << logText;

    const std::vector<std::string> published = FilesUnder(Local("site/"));
    ASSERT_GT(published.size(), 3u);
    EXPECT_EQ(FilesUnder(RemoteOnDisk()), published);
    for (const std::string& file : published)
        EXPECT_TRUE(ReadWhole(Local("site/" + file)) == ReadWhole(RemoteOnDisk(file))) << file;
    EXPECT_EQ(UnresolvedReferences(RemoteOnDisk()), std::vector<std::string>());

    EXPECT_EQ(logText.find(VsftpdServer::kPassword), std::string::npos);
    EXPECT_TEXT_MATCHES_GOLDEN(
        MaskedLog(logText, Local(""), m_remote, Server().Port(), Server().User()),
        QEL_SOURCE_DIR "/tests/fixtures/publish/unattended-ftp.log");

    const char* check = std::getenv("QEL_SERVED_PAGES_CHECK");
    if (!check || !*check)
        return;
    HttpServer http(Server().Root());
    ASSERT_TRUE(http.Answers()) << "python3 -m http.server did not start";
    std::vector<std::string> arguments = {"bash", "-c", std::string(check) + " \"$@\" 2>&1",
                                          "check"};
    for (const std::string& file : published) {
        if (file.size() > 5 && file.compare(file.size() - 5, 5, ".html") == 0)
            arguments.push_back(http.Url() + m_remote + "/" + file);
    }
    const ProcessRun browser = RunProcess(arguments);
    EXPECT_EQ(browser.status, 0) << browser.output;
}

// An upload of a project with a protected page sends the project file
// without the page's password: no file the server holds has it, and the log
// says so.
TEST_F(ProgramFtpPublish, APagePasswordNeverReachesTheServer) {
    const std::string project = Local("project/site.qel");
    constexpr const char* kPassword = "Tr0ub4dor-3x";
    ProtectProjectPage(project, "index", kPassword);
    const std::string log = Local("run.log");
    const ProcessRun upload = Program(
        {project, "/pub", "Upload", "/pages", "all", "/log", log, "/ftp", Server().User(), "-"},
        std::string(VsftpdServer::kPassword) + "\n");
    const std::string logText = ReadWhole(log);
    ASSERT_EQ(upload.status, 0) << logText;
    ASSERT_TRUE(fs::is_regular_file(RemoteOnDisk("site.qel")));
    ASSERT_TRUE(fs::is_regular_file(RemoteOnDisk("index.html")));
    EXPECT_EQ(FilesHolding(Server().Root(), kPassword), std::vector<std::string>());
    EXPECT_EQ(FilesHolding(Local("sending"), kPassword), std::vector<std::string>());
    CString line;
    line.Format(kProjectFileWithoutPasswordsLine, "site.qel");
    EXPECT_NE(logText.find(line.GetString()), std::string::npos) << logText;
}

// A file the server refuses (a folder stands in its place) ends the run
// with the write-error code; the other files arrive.
TEST_F(ProgramFtpPublish, AFileTheServerRefusesEndsTheRunWithTheWriteErrorCode) {
    fs::create_directories(RemoteOnDisk("contact.html"));
    const ProcessRun run = Program({Local("project/site.qel"), "/pub", "Upload", "/pages", "all",
                                    "/ftp", Server().User(), "-"},
                                   std::string(VsftpdServer::kPassword) + "\n");
    EXPECT_EQ(run.status, 4);
    EXPECT_TRUE(fs::is_regular_file(RemoteOnDisk("index.html")));
    EXPECT_TRUE(fs::is_directory(RemoteOnDisk("contact.html")));
}

// A refused login ends the run with the connection code and sends nothing.
TEST_F(ProgramFtpPublish, AWrongPasswordEndsTheRunWithTheConnectionCode) {
    const ProcessRun run =
        Program({Local("project/site.qel"), "/pub", "Upload", "/ftp", Server().User(), "-"},
                "not the password\n");
    EXPECT_EQ(run.status, 6);
    EXPECT_EQ(FilesUnder(RemoteOnDisk()), std::vector<std::string>());
}

} // namespace
