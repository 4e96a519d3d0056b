/*
 * Keeps the registry of HTML form elements and publishes them as style rules and opening form
 * tags. A constructed element joins a static table with an index, which is its place there, and an
 * id, which later removals leave alone. Publishing runs on two paths: WriteCSS walks the table for
 * the page's form rules, while WriteHTML handles a single element and writes either its own style
 * rule or its tag with the hidden fields, depending on the pass. The table and the id counter are
 * shared static state without locking.
 */
#include "model/content/form/FormHolder.h"

#include "model/core/OutputFlags.h"
#include "model/object/QELObject.h"
#include "model/output/GeometryHTMLArgs.h"
#include "model/output/OutputText.h"
#include "model/output/PublishContext.h"
#include "model/output/TextEscapers.h"
#include "platform/system/Profile.h"

#include <algorithm>
#include <vector>

IMPLEMENT_DYNAMIC(CQELFormHolder, CQELForm)

namespace {

std::vector<CQELFormHolder*>& ElementTable() {
    static std::vector<CQELFormHolder*> table;
    return table;
}

// The last id given; -1 while no element exists.
int s_lastIdGiven = -1;

constexpr const char* kFormRule = "  visibility: visible;\n  margin: 0px;\n";
constexpr const char* kPositionLine = "  position: absolute;\n";

CString FontSizeLine() {
    CString line;
    if (CQELMain::GetRelativeSize())
        line.Format("  font-size: %dpx;\n", CQELMain::kEmBaseSize);
    return line;
}

} // namespace

CQELFormHolder::CQELFormHolder() {
    RegisterElement();
    m_formType = kTypeElement;
}

CQELFormHolder::CQELFormHolder(const CQELGeometry* source) : CQELForm(source) {
    // Without a source the object stays out of the table, with index and id 0, and the destructor
    // then finds nothing to remove.
    if (!source)
        return;
    RegisterElement();
    m_formType = kTypeElement;
    // A source that is no form element fails the cast, and action, method and the rest keep their
    // defaults.
    CopyFormElementStrings(dynamic_cast<const CQELFormHolder*>(source));
}

CQELFormHolder::~CQELFormHolder() {
    std::vector<CQELFormHolder*>& table = ElementTable();
    const auto found = std::find(table.begin(), table.end(), this);
    if (found == table.end())
        return;
    const auto position = table.erase(found);
    // The elements behind the gap have moved down and need new indexes: with A, B and C at 0, 1
    // and 2, removing B gives C index 1. Their ids stay, because controls refer to those.
    for (auto it = position; it != table.end(); ++it)
        (*it)->m_elementIndex = int32_t(it - table.begin());
    // An empty table starts the ids over, so the next element gets id 0.
    if (table.empty())
        s_lastIdGiven = -1;
}

void CQELFormHolder::RegisterElement() {
    std::vector<CQELFormHolder*>& table = ElementTable();
    // The size before the push is the place the element is about to take. Index and id drift apart
    // once elements are removed or loaded.
    m_elementIndex = int32_t(table.size());
    m_elementId = ++s_lastIdGiven;
    table.push_back(this);
}

void CQELFormHolder::NoteStoredId(int id) {
    // With 3 as the last id given, a stored 7 makes the next new id 8, while a stored 2 changes
    // nothing.
    s_lastIdGiven = std::max(s_lastIdGiven, id);
}

CQELFormHolder* CQELFormHolder::FindById(int id) {
    if (id < 0)
        return nullptr;
    for (CQELFormHolder* element : ElementTable()) {
        if (element && element->m_elementId == id)
            return element;
    }
    return nullptr;
}

CQELFormHolder* CQELFormHolder::GetAt(int index) {
    const std::vector<CQELFormHolder*>& table = ElementTable();
    if (index < 0 || size_t(index) >= table.size())
        return nullptr;
    return table[size_t(index)];
}

int CQELFormHolder::GetLastIndex() {
    return int(ElementTable().size()) - 1;
}

int CQELFormHolder::GetLastIdGiven() {
    return s_lastIdGiven;
}

BOOL CQELFormHolder::GetDefaultClassName(const CQELFormHolder* element, CString& name) {
    if (!element)
        return FALSE;
    // The name is filled in even when the result is FALSE: an element called Order gives defOrder
    // either way.
    name.Format("def%s", element->GetName());
    CString own;
    return element->GetOwnFontCSS(own) && !own.IsEmpty();
}

// ---- Copies ------------------------------------------------------------------------

void CQELFormHolder::CopyFormElementFrom(const CQELFormHolder* other) {
    if (!other)
        return;
    CopyFormFrom(*other);
    CopyFormElementStrings(other);
}

// Leaves the table index and the id alone, so the target keeps its identity.
void CQELFormHolder::CopyFormElementStrings(const CQELFormHolder* other) {
    if (!other)
        return;
    m_action = other->m_action;
    m_method = other->m_method;
    m_enctype = other->m_enctype;
    m_submitHandler = other->m_submitHandler;
    m_resetHandler = other->m_resetHandler;
}

BOOL CQELFormHolder::FormElementDiffers(const CQELFormHolder* other) const {
    if (!other)
        return FALSE;
    return FormDiffers(other) || m_action != other->m_action || m_method != other->m_method ||
           m_enctype != other->m_enctype || m_submitHandler != other->m_submitHandler ||
           m_resetHandler != other->m_resetHandler;
}

// ---- Publishing ---------------------------------------------------------------------

BOOL CQELFormHolder::AppendBorderCSS(CString& text) const {
    int style = m_strokeStyle;
    if (style == kBorderSystem)
        return TRUE;
    CString line;
    // The colour bytes are written from the last to the first, two hex digits apiece: bytes 0x0a,
    // 0x20, 0x30 come out as #30200a.
    line.Format("border-width:%d;border-color:#%2.2x%2.2x%2.2x;border-style:%s;", m_strokeWidth,
                m_strokeColor[2], m_strokeColor[1], m_strokeColor[0], BorderStyleName(style));
    text += line;
    return TRUE;
}

int CQELFormHolder::WriteHTML(CPublishContext* context, const CGeometryHTMLArgs& args) {
    if (!context)
        return 1;
    const auto [file, outputFolder, optionWord, outputFlags] = context->GetOutput();
    if (!file)
        return 1;
    CQELObject* object = args.m_object;
    // In the style sheet pass the element writes its rule and no tag, and it needs the page
    // object, which supplies position, overflow, background and box. The tag pass does without the
    // object.
    if (optionWord & kOptionStyleSheetPass) {
        if (!object)
            return 1;
        CString css;
        object->WritePositionCSS(css);
        object->WriteOverflowCSS(css, kKindForm);
        AppendBorderCSS(css);
        object->WriteBackgroundCSS(css, context);
        object->WriteBoxCSS(css, args.m_rect);
        if (!css.IsEmpty())
            WriteOutputFormat(file, "#O%s {\n%s}\n", EscapeCssName(GetName()), css.GetString());
        return 1;
    }

    const bool xhtml = CQELMain::Thread().xhtmlSwitch != 0;
    CString id;
    id.Format(xhtml ? " id=\"%s\"" : " id=\"O%s\"", EscapeAttribute(GetName()).GetString());
    CString name;
    if (!xhtml)
        name.Format(" name=\"%s\"", EscapeAttribute(GetName()).GetString());
    CString action;
    action.Format(" action=\"%s\"", EscapeAttribute(m_action).GetString());
    CString method;
    if (!m_method.IsEmpty()) {
        CString value = m_method;
        // XHTML compares attribute values by case and defines get and post in lower case. Another
        // spelling, such as Post, is passed on as it is.
        if (xhtml && (value == "GET" || value == "POST"))
            value.MakeLower();
        method.Format(" method=\"%s\"", EscapeAttribute(value).GetString());
    }
    CString enctype;
    if (!m_enctype.IsEmpty())
        enctype.Format(" enctype=\"%s\"", EscapeAttribute(m_enctype).GetString());
    CString submit;
    if (!m_submitHandler.IsEmpty())
        submit.Format(" onSubmit=\"%s\"", m_submitHandler.GetString());
    CString reset;
    if (!m_resetHandler.IsEmpty())
        reset.Format(" onReset=\"%s\"", m_resetHandler.GetString());
    CString code;
    if (!GetControlText().IsEmpty())
        code.Format(" %s", GetControlText().GetString());
    // Ten slots, ten arguments: the two empty strings fill the seventh and eighth, so a slot and
    // its argument have to be removed together.
    WriteOutputFormat(file, "<form%s%s%s%s%s%s%s%s%s%s>\n", id.GetString(), name.GetString(),
                      action.GetString(), method.GetString(), enctype.GetString(),
                      submit.GetString(), "", "", reset.GetString(), code.GetString());
    for (int i = 1; i <= GetLastItemIndex(); ++i) {
        // A field with an empty label is dropped, since a browser does not submit an input without
        // a name.
        if (GetItemLabel(i).IsEmpty())
            continue;
        WriteOutputFormat(file, "<input type=\"hidden\" %s=\"%s\" value=\"%s\"%s\n",
                          CQELMain::GetNameAttr(), AttributeLabel(i).GetString(),
                          AttributeValue(i).GetString(), CQELMain::GetTagEnd());
    }
    return 1;
}

int CQELFormHolder::WriteCSS(CPublishContext* context) {
    const int lastIndex = GetLastIndex();
    FILE* file = context ? context->GetOutputFile() : nullptr;
    if (lastIndex < 1 || !file)
        return 1;
    std::vector<CQELFormHolder*> visited;
    for (int i = 1; i <= lastIndex; ++i) {
        CQELFormHolder* element = GetAt(i);
        if (element && IsFormElementInUse(element) != 0)
            visited.push_back(element);
    }
    const CString fontSize = FontSizeLine();
    const int mode = int(GetProfileInt("Settings", "UseGlobalFormDefault", 0));
    // With the global default on, one form rule and one rule for input, textarea and select serve
    // the whole page, and elements with own font settings add a class holding those.
    if (mode != 0) {
        WriteOutputFormat(file, "form {\n%s%s}\n", kFormRule, fontSize.GetString());
        FormFontRecord record;
        InitFontRecordFromDefault(record);
        CString defaults;
        if (WriteFontCSS(record, defaults) && !defaults.IsEmpty())
            WriteOutputFormat(file, "input,textarea,select  {\n%s%s}\n", kPositionLine,
                              defaults.GetString());
        for (CQELFormHolder* element : visited) {
            CString own;
            CString className;
            if (element->GetOwnFontCSS(own) && !own.IsEmpty() &&
                GetDefaultClassName(element, className))
                WriteOutputFormat(file, ".%s {%s}\n", EscapeCssName(className), own.GetString());
        }
        return 1;
    }
    bool defaultWritten = false;
    for (CQELFormHolder* element : visited) {
        WriteOutputFormat(file, "form#O%s {\n%s%s}\n", EscapeCssName(element->GetName()), kFormRule,
                          fontSize.GetString());
        // The record starts from the defaults and the element's own font is laid over it, so the
        // class written below is built from both.
        FormFontRecord record;
        InitFontRecordFromDefault(record);
        const BOOL own = element->ApplyOwnFont(record);
        CString rules;
        WriteFontCSS(record, rules);
        if (rules.IsEmpty())
            continue;
        // Added after the test for emptiness; put in earlier, the position line would make the
        // rules look filled.
        rules = CString(kPositionLine) + rules;
        if (own) {
            WriteOutputFormat(file, ".def%s  {\n%s}\n", element->GetName(), rules.GetString());
        } else if (!defaultWritten) {
            // Elements without own settings share this class, so it is written for the first of
            // them alone.
            WriteOutputFormat(file, ".dfltf  {\n%s}\n", rules.GetString());
            defaultWritten = true;
        }
    }
    return 1;
}
