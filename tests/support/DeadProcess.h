// The id of a process that has ended: for tests of code that tells files of
// running processes from those of dead ones.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// A child that exits at once and is reaped, so its id names no process
// (until the system hands it out again, which takes a full turn of ids).
inline pid_t DeadProcessId() {
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    return child;
}
