// A one-line answer worked out by a child process made by fork, for work
// whose side effects (libraries mapped, memory touched) should stay out of
// this process. A child is made only while this process has no other
// thread, so that no lock another thread held is left taken in it.
#pragma once

#include <string>
#include <sys/types.h>

class CChildLine {
public:
    CChildLine() = default;
    ~CChildLine() { Abandon(); }
    CChildLine(const CChildLine&) = delete;
    CChildLine& operator=(const CChildLine&) = delete;

    // Makes a child that runs `answer` and sends back the line it returns
    // (empty, or one holding a newline: no answer); the child ends without
    // running this program's exit handlers. False, and no child, when
    // another thread runs here or no child can be made.
    bool Start(std::string (*answer)());
    bool Started() const { return m_child >= 0; }

    // The child's line, waited for, and the child reaped; empty when it
    // gave none, sent only part of it, or none was started.
    std::string Take();

    // Ends and reaps the child, its line unread.
    void Abandon();

private:
    void Reap();

    pid_t m_child = -1;
    int m_answer = -1; // the read end of the child's pipe
};
