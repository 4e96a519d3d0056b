// The HTML form element: action, method, encoding, submit and reset
// handlers and hidden fields (list items 1 on: label the name, value the
// value). Controls belong to it through its form-element id. Every element
// is listed in the form-element table besides the form table.
#pragma once

#include "model/content/form/Form.h"

class CQELFormHolder : public CQELForm {
    DECLARE_DYNAMIC(CQELFormHolder)

public:
    static constexpr const char* kDefaultMethod = "GET";
    static constexpr const char* kDefaultEnctype = "application/x-www-form-urlencoded";

    CQELFormHolder();
    explicit CQELFormHolder(const CQELGeometry* source);
    ~CQELFormHolder() override;

    // ---- Form-element table ---------------------------------------------

    // Null for a negative id, an empty table or an id no element has.
    static CQELFormHolder* FindById(int id);
    // Null outside 0 .. last index.
    static CQELFormHolder* GetAt(int index);
    static int GetLastIndex();
    static int GetLastIdGiven();
    // The page's form CSS, once per page section.
    static int WriteCSS(CPublishContext* context);
    // "def" with the element's name; TRUE when it has own font settings.
    static BOOL GetDefaultClassName(const CQELFormHolder* element, CString& name);

    int32_t GetElementIndex() const { return m_elementIndex; }
    int32_t GetElementId() const { return m_elementId; }
    int GetFormId() const override { return m_elementId; }
    const CString& GetAction() const { return m_action; }
    void SetAction(const char* text) { m_action = text; }
    const CString& GetMethod() const { return m_method; }
    void SetMethod(const char* text) { m_method = text; }
    const CString& GetEnctype() const { return m_enctype; }
    void SetEnctype(const char* text) { m_enctype = text; }
    const CString& GetSubmitHandler() const { return m_submitHandler; }
    void SetSubmitHandler(const char* text) { m_submitHandler = text; }
    const CString& GetResetHandler() const { return m_resetHandler; }
    void SetResetHandler(const char* text) { m_resetHandler = text; }

    BOOL AppendBorderCSS(CString& text) const;

    const char* GetTypeName() const override { return "Form Holder"; }
    int WriteHTML(CPublishContext* context, const CGeometryHTMLArgs& args) override;
    int WriteSVG(CPublishContext*, const CGeometryHTMLArgs&) override { return 1; }
    int WriteForm(CArchive& archive, int version) override;
    int ReadForm(CArchive& archive, int version) override;

    virtual void CopyFormElementFrom(const CQELFormHolder* other);
    virtual void CopyFormElementStrings(const CQELFormHolder* other);
    virtual BOOL FormElementDiffers(const CQELFormHolder* other) const;

private:
    void RegisterElement();
    // A loaded id: new elements take ids above it.
    static void NoteStoredId(int id);

    int32_t m_elementIndex = 0;
    int32_t m_elementId = 0;
    CString m_action;
    CString m_method = kDefaultMethod;
    CString m_enctype = kDefaultEnctype;
    CString m_submitHandler;
    CString m_resetHandler;
};
