/*
 * Runs a function in a forked child and brings its one-line result back through a pipe. Start
 * forks and keeps the child's id and the pipe's read end; Take reads to the end of the pipe, while
 * Abandon kills the child instead. Both finish in Reap, which frees the object for another Start.
 */
#include "platform/system/ChildLine.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Whether no thread runs here but the calling one.
bool IsSingleThreaded() {
    // Any failure to read the count answers false, so Start refuses to fork when in doubt.
    const int file = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    char text[8192];
    const ssize_t length = ::read(file, text, sizeof text - 1);
    ::close(file);
    if (length <= 0)
        return false;
    text[length] = 0;
    // The leading newline ties the match to the start of a line.
    const char* threads = std::strstr(text, "\nThreads:");
    return threads && std::strtol(threads + std::strlen("\nThreads:"), nullptr, 10) == 1;
}

// The child's whole life: the line and a newline in one go.
[[noreturn]] void Answer(std::string (*answer)(), int out) {
    const std::string line = answer();
    if (!line.empty() && line.find('\n') == std::string::npos) {
        const std::string text = line + '\n';
        // A write may take only part of the text, so the loop goes on from what was sent.
        for (size_t sent = 0; sent < text.size();) {
            const ssize_t wrote = ::write(out, text.data() + sent, text.size() - sent);
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote <= 0)
                break;
            sent += size_t(wrote);
        }
    }
    ::_exit(0);
}

} // namespace

bool CChildLine::Start(std::string (*answer)()) {
    if (Started() || !IsSingleThreaded())
        return false;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        Answer(answer, ends[1]);
    }
    ::close(ends[1]);
    if (child < 0) {
        ::close(ends[0]);
        return false;
    }
    m_child = child;
    m_answer = ends[0];
    return true;
}

std::string CChildLine::Take() {
    if (!Started())
        return std::string();
    std::string text;
    char buffer[512];
    // Reading stops at end of file, which needs every write end closed: Start closed this
    // process's copy, and the child's closes when it exits. "abc\n" then gives "abc", while "abc"
    // or a lone "\n" gives an empty string.
    for (;;) {
        const ssize_t got = ::read(m_answer, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        text.append(buffer, size_t(got));
    }
    Reap();
    // Only a whole answer counts: the child ends its line with a newline.
    if (text.size() > 1 && text.back() == '\n')
        return text.substr(0, text.size() - 1);
    return std::string();
}

void CChildLine::Abandon() {
    if (!Started())
        return;
    ::kill(m_child, SIGKILL);
    Reap();
}

void CChildLine::Reap() {
    ::close(m_answer);
    // A signal can interrupt the wait, which is then repeated so the child is not left a zombie.
    while (::waitpid(m_child, nullptr, 0) < 0 && errno == EINTR) {
    }
    m_child = -1;
    m_answer = -1;
}
