#include "model/output/OutputText.h"

#include "model/output/TextEscapers.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <stdio_ext.h>

namespace {

// A piece that fits the free part of the buffer of a stream that only its
// writer's thread uses (the written files) goes in by a copy, the way
// putc_unlocked stores a character: a page puts hundreds of small pieces,
// and the library's general write path costs more than the copy each time.
// Outside put mode, or line buffered, the free part is empty and the library
// writes the piece as before.
bool PutIntoStreamBuffer(FILE* file, const char* text, size_t length) {
    if (__fsetlocking(file, FSETLOCKING_QUERY) != FSETLOCKING_BYCALLER)
        return false;
    char* const at = file->_IO_write_ptr;
    if (!at || file->_IO_write_end - at < std::ptrdiff_t(length))
        return false;
    std::memcpy(at, text, length);
    file->_IO_write_ptr = at + length;
    return true;
}

} // namespace

bool WriteOutput(FILE* file, const char* text, size_t length) {
    if (!file)
        return false;
    if (length == 0)
        return std::ferror(file) == 0;
    if (PutIntoStreamBuffer(file, text, length))
        return ferror_unlocked(file) == 0;
    // The C library's fwrite can answer the whole count for a write the
    // stream refused; the stream's error flag tells.
    return std::fwrite(text, 1, length, file) == length && std::ferror(file) == 0;
}

namespace {

// What one huge piece (a long code text) made room for is not kept.
constexpr size_t kKeptCapacity = size_t(1) << 20;

void Empty(std::string& text) {
    if (text.capacity() > kKeptCapacity)
        std::string().swap(text);
    text.clear();
}

} // namespace

std::string& OutputScratch() {
    thread_local std::string scratch;
    Empty(scratch);
    return scratch;
}

// The room of one line; lines alive on the same thread nest only a few deep
// (an element and the geometry inside it), and a deeper one takes a buffer
// of its own.
struct OutputLineBuffer {
    std::unique_ptr<char[]> data;
    size_t capacity = 0;
};

namespace {

constexpr size_t kLineRoom = 4096;
constexpr size_t kKeptLineBuffers = 4;

struct LineBuffers {
    std::array<OutputLineBuffer, kKeptLineBuffers> kept;
    size_t inUse = 0;
};
thread_local LineBuffers t_lineBuffers;

OutputLineBuffer* TakeLineBuffer() {
    LineBuffers& buffers = t_lineBuffers;
    OutputLineBuffer* buffer =
        buffers.inUse < kKeptLineBuffers ? &buffers.kept[buffers.inUse++] : new OutputLineBuffer;
    if (!buffer->data || buffer->capacity > kKeptCapacity) {
        buffer->data.reset(new char[kLineRoom]);
        buffer->capacity = kLineRoom;
    }
    return buffer;
}

void GiveBackLineBuffer(OutputLineBuffer* buffer) {
    LineBuffers& buffers = t_lineBuffers;
    if (buffers.inUse > 0 && buffer == &buffers.kept[buffers.inUse - 1]) {
        --buffers.inUse;
        return;
    }
    delete buffer;
}

} // namespace

OutputLine::OutputLine(FILE* file) : m_file(file), m_buffer(TakeLineBuffer()) {
    m_begin = m_end = m_buffer->data.get();
    m_limit = m_begin + m_buffer->capacity;
}

OutputLine::~OutputLine() {
    GiveBackLineBuffer(m_buffer);
}

void OutputLine::Grow(size_t length) {
    const size_t used = size_t(m_end - m_begin);
    size_t capacity = m_buffer->capacity * 2;
    while (capacity - used < length)
        capacity *= 2;
    std::unique_ptr<char[]> data(new char[capacity]);
    std::memcpy(data.get(), m_begin, used);
    m_buffer->data = std::move(data);
    m_buffer->capacity = capacity;
    m_begin = m_buffer->data.get();
    m_end = m_begin + used;
    m_limit = m_begin + capacity;
}

void OutputLine::FixedAtLength(double value, int precision) {
    std::string& text = OutputScratch();
    AppendFixedC(text, value, precision);
    Text(text);
}

OutputLine& OutputLine::Int(int value, int width) {
    char digits[kNumberRoom];
    const char* first = digits;
    const size_t length = size_t(PutInt(digits, value) - first);
    const size_t blanks = width > 0 && size_t(width) > length ? size_t(width) - length : 0;
    char* at = Room(blanks + length);
    // A few characters each: loops, not calls.
    for (size_t i = 0; i < blanks; ++i)
        *at++ = ' ';
    for (size_t i = 0; i < length; ++i)
        *at++ = first[i];
    m_end = at;
    return *this;
}

template <typename Escape> OutputLine& OutputLine::Escaped(const char* text, Escape escape) {
    const char* begin = text ? text : "";
    const char* kept = begin + KeptPrefixLength(begin);
    Text(std::string_view(begin, size_t(kept - begin)));
    if (*kept) {
        std::string& escaped = OutputScratch();
        escape(escaped, kept);
        Text(escaped);
    }
    return *this;
}

OutputLine& OutputLine::Xml(const char* text) {
    return Escaped(text, AppendEscapedXml);
}

OutputLine& OutputLine::ScriptString(const char* text) {
    return Escaped(text, AppendEscapedScriptString);
}

OutputLine& OutputLine::CssName(const char* text) {
    return Escaped(text, AppendEscapedCssName);
}

bool OutputLine::Write() {
    if (!WriteOutput(m_file, m_begin, size_t(m_end - m_begin)))
        m_failed = true;
    m_end = m_begin;
    return !m_failed;
}

bool WriteOutput(FILE* file, const char* text) {
    return WriteOutput(file, text ? text : "", text ? std::strlen(text) : 0);
}
