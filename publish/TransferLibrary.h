// The transfer library is opened on the first call of its that a program
// makes (TransferLibrary.cpp). A run that will make one after long work of
// its own, such as the run header's question for the library's version after
// a project loads, opens it beside that work instead.
#pragma once

#include <thread>

// Opens the transfer library on a thread of its own; a call made meanwhile
// waits for the opening to end. So do a thread being made meanwhile and a
// thread's first use of a per-thread value with a destructor (both need the
// loader's lock that the opening holds): work beside the opening makes its
// threads first. The thread is joined when this goes.
//
// A run that asks the library for nothing but its version line (a run to a
// folder names it in its header and sends nothing) has the line read by a
// child process instead, made while this process is small and has no
// other thread: the library and the two dozen behind it are then mapped in
// the child's memory, and the mapping does not hold up the work beside it
// here. Where no such child can be made, the library opens on a thread as
// above; a child that does not answer leaves the line to the library opened
// here on first use.
class TransferLibraryPreload {
public:
    enum class Use {
        kTransfers,       // the run may send files
        kVersionLineOnly, // the run only names the library's version
    };
    explicit TransferLibraryPreload(Use use = Use::kTransfers);
    ~TransferLibraryPreload();
    TransferLibraryPreload(const TransferLibraryPreload&) = delete;
    TransferLibraryPreload& operator=(const TransferLibraryPreload&) = delete;

private:
    std::thread m_thread;
    bool m_asked = false; // a child was asked for the version line
};
