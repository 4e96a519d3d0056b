// Running a built program with an argument vector and extra environment, as a
// file manager or an installer starts it: no shell between, standard output
// kept, standard error dropped or written to a file.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

struct ProcessRun {
    int status = -1; // the exit status, or -1 when it did not exit normally
    std::string output;
};

// `environment` entries ("NAME=value") are added to this process's own;
// `input` is what the program reads on its standard input; standard error
// goes to `errorPath` when one is given.
inline ProcessRun RunProcess(const std::vector<std::string>& arguments,
                             const std::vector<std::string>& environment = {},
                             const std::string& input = "", const std::string& errorPath = "") {
    ProcessRun run;
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> entries(environment);
    for (char** entry = environ; *entry; ++entry)
        entries.emplace_back(*entry);
    std::vector<char*> envp;
    for (std::string& entry : entries)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    int pipeEnds[2];
    int inputEnds[2];
    if (::pipe(pipeEnds) != 0)
        return run;
    if (::pipe(inputEnds) != 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inputEnds[0], 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    if (errorPath.empty())
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    else
        posix_spawn_file_actions_addopen(&actions, 2, errorPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, inputEnds[1]);
    pid_t child = 0;
    const int spawned =
        ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    ::close(inputEnds[0]);
    // Small inputs (a password line) fit the pipe: written whole before the
    // output is read.
    if (spawned == 0 && !input.empty())
        (void)!::write(inputEnds[1], input.data(), input.size());
    ::close(inputEnds[1]);
    if (spawned == 0) {
        char buffer[4096];
        ssize_t count = 0;
        while ((count = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0)
            run.output.append(buffer, size_t(count));
    }
    ::close(pipeEnds[0]);
    if (spawned != 0)
        return run;
    int status = 0;
    ::waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
