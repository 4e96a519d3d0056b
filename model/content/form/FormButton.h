// The one class of every HTML form control: push, submit and reset buttons,
// checkboxes, radio buttons, text boxes, text areas, password fields, image
// buttons, file-upload fields and selection lists. List item 0 holds the
// control's name and value; a selection list's options are the later items
// (label shown, value sent, text the selection mark).
#pragma once

#include "model/content/form/Form.h"

class CQELFormButton : public CQELForm {
    DECLARE_DYNAMIC(CQELFormButton)

public:
    // Control kinds.
    static constexpr int32_t kButton = 0;
    static constexpr int32_t kSubmit = 1;
    static constexpr int32_t kReset = 2;
    static constexpr int32_t kCheckbox = 3;
    static constexpr int32_t kRadio = 4;
    static constexpr int32_t kTextBox = 5;
    static constexpr int32_t kTextArea = 6;
    static constexpr int32_t kPassword = 7;
    static constexpr int32_t kImage = 8;
    static constexpr int32_t kFileUpload = 9;
    static constexpr int32_t kSelectionList = 10;
    static constexpr int32_t kKindCount = 11;
    // The file-upload button's width in font heights.
    static constexpr double kBrowseButtonHeights = 6.2;

    CQELFormButton(int32_t kind, int32_t formElementId);
    explicit CQELFormButton(const CQELForm* source);

    static const char* GetKindTypeName(int32_t kind);
    static const char* GetKindDisplayName(int32_t kind);
    // The input type written for the kind ("button" above 10).
    static const char* GetKindHTMLType(int32_t kind);

    int32_t GetControlKind() const { return m_controlKind; }
    void SetKind(int32_t kind);

    const char* GetTypeName() const override;
    BOOL IsImageControl() const override { return m_controlKind == kImage; }
    int GetRenderMode() const override { return m_controlKind == kImage ? 1 : 0; }
    int CanSkew() const override { return m_controlKind == kImage ? 0 : 1; }
    int IsClickControl() const override;
    int GetSubKind() const override { return m_controlKind; }
    void SetSize(int width, int height) override;
    int WriteHTML(CPublishContext* context, const CGeometryHTMLArgs& args) override;
    int WriteSVG(CPublishContext*, const CGeometryHTMLArgs&) override { return 1; }
    int WriteForm(CArchive& archive, int version) override;
    int ReadForm(CArchive& archive, int version) override;
    void DrawForm(CDC* dc, const RECT& rect, int spare, CQELObject* object) override;

    virtual CQELFormButton* AssignControl(const CQELFormButton& other);
    virtual void CopyControlFrom(const CQELFormButton& other);
    virtual void CopyKindAndPoints(const CQELForm& other);
    virtual BOOL ControlDiffers(const CQELFormButton* other) const;

    // The image control's address for its src attribute; FALSE for other
    // kinds or without an image. A control that the high-quality renderer
    // draws publishes its rendered picture instead of its image file.
    BOOL GetImageSource(CQELObject* object, const char* outputFolder, DWORD flags,
                        DWORD outputFlags, CString& address);

private:
    void DrawNativeFace(CDC* dc, const RECT& rect, COLORREF face) const;
    void DrawTextArea(CDC* dc, const RECT& rect, COLORREF face, COLORREF line) const;
    void DrawFileUpload(CDC* dc, const RECT& rect, COLORREF face, COLORREF line) const;
    void DrawSelectionList(CDC* dc, const RECT& rect, COLORREF face, COLORREF line) const;
    void DrawByStyle(CDC* dc, const RECT& rect, COLORREF face, COLORREF line, int width) const;
    void DrawControlText(CDC* dc, const RECT& rect, const char* text) const;
    void DrawListLines(CDC* dc, const RECT& rect, bool firstOnly) const;

    int32_t m_controlKind = kButton;
};

// True unless a table writes the object in the document flow (or its
// placement asks for the flow): the control then gets its own positioned
// element.
bool IsWrapped(const CQELObject* object);
