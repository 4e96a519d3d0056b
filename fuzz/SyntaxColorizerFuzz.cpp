// libFuzzer entry for the HTML colourer. The first byte chooses a range
// (the whole text or a part given by the next two bytes), the rest is the
// text. Whatever it holds, every span lies inside the range read, starts
// before it ends, and the first one is the default format over all of it.
#include "app/editors/legacy/colourer/SyntaxColorizer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "syntax colourer fuzz: %s\n", what);
    std::abort();
}

class CheckingTarget : public IColourTarget {
public:
    explicit CheckingTarget(std::string text) : m_text(std::move(text)) {}
    int TextLength() const override { return int(m_text.size()); }
    std::string TextRange(int start, int end) const override {
        if (start < 0 || end < start || end > int(m_text.size()))
            Fail("a read outside the text");
        m_start = start;
        m_end = end;
        return m_text.substr(size_t(start), size_t(end - start));
    }
    void ApplySpans(const std::vector<ColourSpan>& spans) override {
        if (spans.empty() || spans.front().start != m_start)
            Fail("no default span at the range's start");
        for (const ColourSpan& span : spans)
            if (span.start < m_start || span.end > m_end || span.start >= span.end)
                Fail("a span outside the range read");
    }

private:
    std::string m_text;
    mutable int m_start = 0;
    mutable int m_end = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3)
        return 0;
    static CSyntaxColorizer colourer;
    const bool whole = data[0] & 1;
    const int start = whole ? 0 : int(data[1]) - 8;
    const int end = whole ? -1 : int(data[2]) - 8;
    CheckingTarget target(std::string(reinterpret_cast<const char*>(data + 3), size - 3));
    colourer.ColorizeRange(start, end, target);
    return 0;
}
