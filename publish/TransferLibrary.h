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
class TransferLibraryPreload {
public:
    TransferLibraryPreload();
    ~TransferLibraryPreload();
    TransferLibraryPreload(const TransferLibraryPreload&) = delete;
    TransferLibraryPreload& operator=(const TransferLibraryPreload&) = delete;

private:
    std::thread m_thread;
};
