// The system clipboard as the document's Copy, Cut and Paste see it: our
// own "QEL Objects" block, which only says that the clipboard still holds
// this program's copy, a picture of the copied object, and what other
// programs put there. The GUI installs the desktop's clipboard; without one
// the document keeps a clipboard of its own in memory.
#pragma once

#include "platform/base/WinTypes.h"

#include <cstdint>
#include <vector>

inline constexpr const char* kObjectsClipboardFormat = "QEL Objects";

// The paste priority list, in order.
enum class ClipboardFormat { kObjects, kDib, kText, kBitmap };

class CDocumentClipboard {
public:
    virtual ~CDocumentClipboard() = default;
    virtual BOOL HasFormat(ClipboardFormat format) const = 0;
    // The bytes of the "QEL Objects" block; empty without one.
    virtual std::vector<BYTE> GetObjectsBlock() const = 0;
    // Replaces the clipboard's content with our block and, when not empty,
    // the object's picture (a packed device-independent bitmap).
    virtual void SetObjectsContent(const std::vector<BYTE>& block,
                                   const std::vector<BYTE>& picture) = 0;
};

// A clipboard in memory: the document's own until a GUI installs the
// desktop's, and what tests fill with other programs' formats.
class CMemoryClipboard : public CDocumentClipboard {
public:
    BOOL HasFormat(ClipboardFormat format) const override;
    std::vector<BYTE> GetObjectsBlock() const override { return m_block; }
    void SetObjectsContent(const std::vector<BYTE>& block,
                           const std::vector<BYTE>& picture) override;
    // Another program's content: a picture and or text, no block of ours.
    void SetForeignContent(bool picture, bool text);
    // Any bytes as the "QEL Objects" block (another copy of the program, or
    // a damaged block).
    void SetRawObjectsBlock(const std::vector<BYTE>& block) { m_block = block; }
    const std::vector<BYTE>& GetPicture() const { return m_picture; }

private:
    std::vector<BYTE> m_block;
    std::vector<BYTE> m_picture;
    bool m_foreignPicture = false;
    bool m_text = false;
};

// The block: a fixed marker of this process and of one copy, never the
// object's memory.
std::vector<BYTE> MakeObjectsBlock(uint32_t sequence);
// True only for a block that this process wrote for that copy.
bool IsOwnObjectsBlock(const std::vector<BYTE>& block, uint32_t sequence);
