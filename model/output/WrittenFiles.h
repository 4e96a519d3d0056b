// Finishing a file a writer filled through a stdio stream. Writes are
// buffered, so a full disk or a failing device shows only in the stream's
// error mark, the last flush or the close: all three are looked at before a
// file counts as written, and a file that did not reach the disk whole is
// removed rather than handed on half written.
#pragma once

#include <cstdio>
#include <string>

// Creates (or empties) the file at `nativePath` for writing and reading, as
// fopen's "w+" does, as a stream that remembers why its first write failed:
// the cause then comes back from FinishWrittenFile, however much the writer
// did after it. Null, with errno set, when the file cannot be opened. The
// stream takes no lock of its own: it is used by one thread at a time.
FILE* OpenWrittenFile(const std::string& nativePath);

// Flushes and closes `file`: 0 when everything written reached the file,
// else an errno value (EIO when the stream knew of an earlier failure but
// not its cause). The stream is closed either way.
int FinishWrittenFile(FILE* file);

// Removes what a failed write left at `path` (a model path) when that is a
// regular file; a device or a link standing there is left alone.
void RemovePartialFile(const char* path);

// The run's log line for a file that could not be written; the run's
// summary names the file too.
void LogWriteFailure(const char* path, int error);

// The run's log line for a page the run leaves out ("Page "NAME" was not
// published: WHY."); the run's summary names the page, its file and why.
void LogPageNotPublished(const char* pageName, const char* path, const char* why);
