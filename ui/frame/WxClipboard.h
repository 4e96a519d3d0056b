// The desktop's clipboard behind the document's Copy, Cut and Paste: our
// block under its own MIME type, the copied object's picture as PNG and
// BMP, and what other programs put there read back for a paste.
#pragma once

#include "document/DocClipboard.h"

class CMimeDataObject;

class CWxClipboard : public CDocumentClipboard {
public:
    BOOL HasFormat(ClipboardFormat format) const override;
    std::vector<BYTE> GetObjectsBlock() const override;
    void SetObjectsContent(const std::vector<BYTE>& block,
                           const std::vector<BYTE>& picture) override;
};

// Every format the view's drop takes that the clipboard holds, read into
// `into` (which must list those formats).
void ReadClipboardForDrop(CMimeDataObject& into);
// A PNG file of a packed bitmap; empty when the bitmap makes no sense.
std::vector<BYTE> PngOfPackedBitmap(const std::vector<BYTE>& dib);
