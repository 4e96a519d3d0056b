#include "model/ModelTestSupport.h"
#include "model/components/QELAction.h"
#include "model/components/QELAttribute.h"
#include "model/object/QELObject.h"
#include "model/page/QELScene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace {

// A stream into memory whose text the test reads back.
class CapturedOutput {
public:
    CapturedOutput() : m_file(open_memstream(&m_buffer, &m_size)) {}
    ~CapturedOutput() {
        if (m_file)
            std::fclose(m_file);
        std::free(m_buffer);
    }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;
    FILE* File() const { return m_file; }
    std::string Text() {
        std::fflush(m_file);
        return std::string(m_buffer, m_size);
    }

private:
    char* m_buffer = nullptr;
    size_t m_size = 0;
    FILE* m_file;
};

// An unbuffered stream that takes whole writes until `capacity` bytes are
// used, then refuses every write; it counts the initialiser lines offered
// (the C library may retry a refused write byte by byte).
class LimitedOutput {
public:
    explicit LimitedOutput(size_t capacity) : m_capacity(capacity) {
        cookie_io_functions_t functions = {};
        functions.write = &LimitedOutput::WriteHook;
        m_file = fopencookie(this, "w", functions);
        std::setvbuf(m_file, nullptr, _IONBF, 0);
    }
    ~LimitedOutput() { std::fclose(m_file); }
    LimitedOutput(const LimitedOutput&) = delete;
    LimitedOutput& operator=(const LimitedOutput&) = delete;
    FILE* File() const { return m_file; }
    const std::string& Text() const { return m_text; }
    int LinesOffered() const { return m_attempts; }

private:
    static ssize_t WriteHook(void* cookie, const char* data, size_t size) {
        auto* self = static_cast<LimitedOutput*>(cookie);
        if (std::string_view(data, size).starts_with("initAttr("))
            ++self->m_attempts;
        if (self->m_text.size() + size > self->m_capacity)
            return -1;
        self->m_text.append(data, size);
        return ssize_t(size);
    }
    size_t m_capacity;
    std::string m_text;
    int m_attempts = 0;
    FILE* m_file;
};

class AttributeScriptTest : public ModelTest {};

constexpr const char* kDefaultLine0 = "initAttr(0,2,14606046,0,0,5066061,45,0,'Sshd0','');\n";
constexpr const char* kDefaultLine1 = "initAttr(1,2,14606046,0,0,5066061,45,0,'Sshd1','');\n";

} // namespace

TEST_F(AttributeScriptTest, InitialiserLineCarriesIndexKindStopsAndName) {
    new CQELAttribute;
    auto* shading = new CQELAttribute;
    shading->SetName("Glow");
    shading->SetKind(CQELAttribute::kFillLinear);
    shading->SetColor(0, 0x80FF0000);
    shading->SetPoint(0, POINT{-20, 10});
    shading->SetColor(1, 0x000000FF);
    shading->SetPoint(1, POINT{45, -3});
    CapturedOutput output;
    EXPECT_EQ(shading->WriteJS(output.File()), 1);
    // The colour goes out as a signed value of the whole word.
    EXPECT_EQ(output.Text(), "initAttr(1,10,-2130771968,-20,10,255,45,-3,'SGlow','');\n");
}

TEST_F(AttributeScriptTest, NewShadingPublishesItsDefaults) {
    auto* shading = new CQELAttribute;
    CapturedOutput output;
    shading->WriteJS(output.File());
    EXPECT_EQ(output.Text(), kDefaultLine0);
}

TEST_F(AttributeScriptTest, ListWithoutAPageTakesEveryShadingButTransparencyOnly) {
    new CQELAttribute;
    auto* transparency = new CQELAttribute;
    transparency->SetKind(CQELAttribute::kFillTransparency);
    auto* last = new CQELAttribute;
    last->SetKind(CQELAttribute::kFillImageTiled);
    CapturedOutput output;
    EXPECT_EQ(CQELAttribute::WriteJSList(output.File(), 0, 0, nullptr), 1);
    EXPECT_EQ(output.Text(),
              std::string(kDefaultLine0) + "initAttr(2,3,14606046,0,0,5066061,45,0,'Sshd2','');\n");
}

TEST_F(AttributeScriptTest, ListForAPageTakesTheShadingsItsObjectsUse) {
    new CQELAttribute;
    auto* direct = new CQELAttribute;
    auto* unused = new CQELAttribute;
    auto* throughPath = new CQELAttribute;
    new CQELObject;
    auto* page = new CQELScene;
    page->AddObject(CQELObject::GetAt(0)); // slot 0 holds the default object
    auto* object = new CQELObject;
    object->SetAttribute(direct);
    page->AddObject(object);
    auto* moving = new CQELObject;
    new CQELAction;
    auto* action = new CQELAction;
    action->SetAttribute(throughPath);
    moving->SetAction(action);
    page->AddObject(moving);
    (void)unused;

    CapturedOutput output;
    EXPECT_EQ(CQELAttribute::WriteJSList(output.File(), 0, 0, page), 1);
    EXPECT_EQ(output.Text(),
              std::string(kDefaultLine1) + "initAttr(3,2,14606046,0,0,5066061,45,0,'Sshd3','');\n");
}

TEST_F(AttributeScriptTest, ListStopsAtTheFirstFailedWrite) {
    for (int i = 0; i < 3; ++i)
        new CQELAttribute;
    LimitedOutput output(std::string(kDefaultLine0).size());
    EXPECT_EQ(CQELAttribute::WriteJSList(output.File(), 0, 0, nullptr), 0);
    EXPECT_EQ(output.Text(), kDefaultLine0);
    EXPECT_EQ(output.LinesOffered(), 2);
}
