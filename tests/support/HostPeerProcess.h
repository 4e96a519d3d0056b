// The local hosting peer (tests/hostpeer), started for one test on loopback
// and stopped by its process id.
#pragma once

#include <csignal>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Spawns the peer with its standard output on a pipe and reads back the port it reports. The
// constructor blocks until that line is read, so a finished object has its port ready for the test
// to connect to. The destructor sends SIGTERM and then waits, so the child is reaped before the
// test goes on.
extern char** environ;

class HostPeerProcess {
public:
    struct Options {
        std::string addresses = "127.0.0.1";
        std::string log;
        std::string store;
    };

    HostPeerProcess(const std::string& program, const std::string& secrets,
                    const std::string& script, const Options& options) {
        int output[2];
        if (::pipe(output) != 0)
            throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        std::vector<std::string> words = {program,    "--port",    "0",
                                          "--config", secrets,     "--script",
                                          script,     "--address", options.addresses};
        // An empty option leaves its switch out altogether.
        if (!options.log.empty())
            words.insert(words.end(), {"--log", options.log});
        if (!options.store.empty())
            words.insert(words.end(), {"--store", options.store});
        // These pointers lead into the strings of `words`, so they are collected only after the
        // last insert; a later one could move the strings.
        std::vector<char*> arguments;
        for (std::string& word : words)
            arguments.push_back(word.data());
        arguments.push_back(nullptr);
        // posix_spawn returns the error number itself, and it takes the program as a path without
        // searching PATH.
        const int spawned =
            posix_spawn(&m_pid, program.c_str(), &actions, nullptr, arguments.data(), environ);
        // The parent's write end is closed as well, so that a peer that exits early ends the pipe
        // and the read below returns at once.
        posix_spawn_file_actions_destroy(&actions);
        ::close(output[1]);
        if (spawned != 0) {
            ::close(output[0]);
            throw std::runtime_error("the peer cannot be started: " + program);
        }
        m_port = ReadPort(output[0]);
        ::close(output[0]);
    }
    ~HostPeerProcess() {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
    // A copy would signal and wait for the same process a second time.
    HostPeerProcess(const HostPeerProcess&) = delete;
    HostPeerProcess& operator=(const HostPeerProcess&) = delete;

    int Port() const { return m_port; }

private:
    // The port is the peer's first line; a peer that says nothing for ten
    // seconds has failed to start.
    static int ReadPort(int descriptor) {
        std::string line;
        char ch = 0;
        pollfd wait{descriptor, POLLIN, 0};
        // The timeout is renewed for each byte; end of file also ends the loop.
        while (::poll(&wait, 1, 10000) > 0 && ::read(descriptor, &ch, 1) == 1 && ch != '\n')
            line += ch;
        if (line.empty())
            throw std::runtime_error("the peer printed no port");
        return std::stoi(line);
    }

    pid_t m_pid = -1;
    int m_port = 0;
};
