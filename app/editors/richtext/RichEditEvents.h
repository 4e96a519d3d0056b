// What the rich-edit engine tells and asks: the input it is given (keys and
// mouse, in the window's client coordinates), the notifications its owner
// receives (each only while its bit of the event mask is set), and what it
// asks of the window that shows it.
#pragma once

#include "app/editors/richtext/RichEditFormat.h"
#include "platform/base/Geometry.h"

#include <string>

// Event mask bits.
inline constexpr DWORD ENM_NONE = 0x00000000;
inline constexpr DWORD ENM_CHANGE = 0x00000001;
inline constexpr DWORD ENM_UPDATE = 0x00000002;
inline constexpr DWORD ENM_KEYEVENTS = 0x00010000;
inline constexpr DWORD ENM_MOUSEEVENTS = 0x00020000;
inline constexpr DWORD ENM_REQUESTRESIZE = 0x00040000;
inline constexpr DWORD ENM_SELCHANGE = 0x00080000;
inline constexpr DWORD ENM_PROTECTED = 0x00200000;
inline constexpr DWORD ENM_OBJECTPOSITIONS = 0x02000000;
inline constexpr DWORD ENM_LINK = 0x04000000;

// Selection types of a selection change.
inline constexpr WORD SEL_EMPTY = 0x0000;
inline constexpr WORD SEL_TEXT = 0x0001;
inline constexpr WORD SEL_MULTICHAR = 0x0004;

enum class RichKey {
    None,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    PageUp,
    PageDown,
    Back,
    Delete,
    Return,
    Insert,
    Tab,
    Escape,
    Letter, // with the letter, A to Z
    Other,
};

enum class RichKeyMessage { KeyDown, KeyUp, Char };

struct RichKeyEvent {
    RichKeyMessage message = RichKeyMessage::KeyDown;
    RichKey key = RichKey::None;
    char letter = 0;        // RichKey::Letter: 'A' to 'Z'
    char32_t character = 0; // RichKeyMessage::Char: the character typed
    bool shift = false;
    bool control = false;
    bool alt = false;
};

enum class RichMouseMessage { LeftDown, LeftUp, LeftDoubleClick, RightDown, RightUp, Move };

struct RichMouseEvent {
    RichMouseMessage message = RichMouseMessage::Move;
    POINT point{0, 0}; // client coordinates
    bool shift = false;
    bool control = false;
    bool leftButton = false; // held during a move
};

// The owner's side: the editor window (tests use a recording fake).
class CRichEditNotify {
public:
    virtual ~CRichEditNotify() = default;
    // The text or its formats changed.
    virtual void OnChange() = 0;
    virtual void OnSelectionChange(const CHARRANGE& selection, WORD type) = 0;
    // A change would touch protected characters; true lets it happen.
    virtual bool OnProtected(const CHARRANGE& range) = 0;
    // The mouse on characters with the link effect; `link` is the run of
    // them. True swallows the message (the engine does nothing with it).
    virtual bool OnLink(const RichMouseEvent& event, const CHARRANGE& link) = 0;
    // Every mouse and key message before the engine acts on it; true
    // swallows it.
    virtual bool OnMouseFilter(const RichMouseEvent& event) = 0;
    virtual bool OnKeyFilter(const RichKeyEvent& event) = 0;
    // The text's laid-out size changed: the formatting rectangle it needs.
    virtual void OnRequestResize(const RECT& needed) = 0;
};

// The window's side: the control that shows the engine.
class CRichEditHost {
public:
    virtual ~CRichEditHost() = default;
    // Client pixels to paint again.
    virtual void RepaintClient(const RECT& client) = 0;
    // The scroll position or the scrolled extent changed.
    virtual void ScrollChanged() = 0;
    virtual void Beep() = 0;
    // The desktop's clipboard: RTF and plain text in the engine's code page.
    virtual void SetClipboard(const std::string& rtf, const std::string& text) = 0;
    // False when the clipboard holds neither.
    virtual bool GetClipboard(std::string& rtf, std::string& text) = 0;
    virtual bool ClipboardHasText() = 0;
};
