#include "model/output/OutputText.h"

#include "model/output/TextEscapers.h"

#include <array>
#include <cstring>
#include <memory>

bool WriteOutput(FILE* file, const char* text, size_t length) {
    if (!file)
        return false;
    if (length == 0)
        return std::ferror(file) == 0;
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

// The buffers of the lines alive on this thread, innermost last. Lines nest
// only a few deep (an element and the geometry inside it); a deeper one
// takes a buffer of its own.
constexpr size_t kKeptLineBuffers = 4;
struct LineBuffers {
    std::array<std::string, kKeptLineBuffers> kept;
    size_t inUse = 0;
};
thread_local LineBuffers t_lineBuffers;

std::string* TakeLineBuffer() {
    LineBuffers& buffers = t_lineBuffers;
    if (buffers.inUse < kKeptLineBuffers) {
        std::string* text = &buffers.kept[buffers.inUse++];
        Empty(*text);
        return text;
    }
    return new std::string;
}

void GiveBackLineBuffer(std::string* text) {
    LineBuffers& buffers = t_lineBuffers;
    if (buffers.inUse > 0 && text == &buffers.kept[buffers.inUse - 1]) {
        --buffers.inUse;
        return;
    }
    delete text;
}

} // namespace

std::string& OutputScratch() {
    thread_local std::string scratch;
    Empty(scratch);
    return scratch;
}

OutputLine::OutputLine(FILE* file) : m_file(file), m_text(TakeLineBuffer()) {}

OutputLine::~OutputLine() {
    GiveBackLineBuffer(m_text);
}

OutputLine& OutputLine::Int(int value, int width) {
    char digits[16];
    char* first = digits + 1;
    char* end = std::to_chars(first, digits + sizeof digits,
                              value < 0 ? 0u - unsigned(value) : unsigned(value))
                    .ptr;
    if (value < 0)
        *--first = '-';
    const size_t length = size_t(end - first);
    if (width > 0 && size_t(width) > length)
        m_text->append(size_t(width) - length, ' ');
    m_text->append(first, length);
    return *this;
}

OutputLine& OutputLine::Xml(const char* text) {
    AppendEscapedXml(*m_text, text);
    return *this;
}

OutputLine& OutputLine::ScriptString(const char* text) {
    AppendEscapedScriptString(*m_text, text);
    return *this;
}

OutputLine& OutputLine::CssName(const char* text) {
    AppendEscapedCssName(*m_text, text);
    return *this;
}

bool OutputLine::Write() {
    if (!WriteOutput(m_file, m_text->data(), m_text->size()))
        m_failed = true;
    m_text->clear();
    return !m_failed;
}

bool WriteOutput(FILE* file, const char* text) {
    return WriteOutput(file, text ? text : "", text ? std::strlen(text) : 0);
}
