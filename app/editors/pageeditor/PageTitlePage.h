// The rules of the Page Editor's Title tab without its window: the page
// title, kept in the scratch page as the title box loses the focus, and the
// project's character set, held here until the sheet applies it on OK.
#pragma once

#include "platform/base/CString.h"

#include <optional>

class CPageEditSession;

// The controls of the Title tab.
inline constexpr int kIdPageTitleText = 1595;
inline constexpr int kIdCharsetUtf8 = 2497;
inline constexpr int kIdCharsetAnsi = 2498;
inline constexpr int kIdCharsetOther = 2499;
inline constexpr int kIdCharsetOtherText = 1601;

// The character-set choices in the order of their radio buttons; none
// until the tab has been shown.
inline constexpr int kCharsetUnchosen = -1;
inline constexpr int kCharsetUtf8 = 0;
inline constexpr int kCharsetAnsi = 1;
inline constexpr int kCharsetOther = 2;

// The title box shows this much of a stored title and gives back one less.
inline constexpr int kPageTitleShownLimit = 1000;
inline constexpr int kPageTitleReadLimit = 999;
inline constexpr int kCharsetOtherLimit = 19;
// The toolkit's own refusal of a text over a box's limit ("%1" the limit).
inline constexpr const char* kTooManyCharactersText = "Please enter no more than %1 characters.";

struct PageFieldError {
    int control = 0;
    CString text;
};

class CPageTitleSession {
public:
    explicit CPageTitleSession(CPageEditSession& sheet) : m_sheet(sheet) {}

    // The tab shown: the title from the scratch page; on the first showing
    // the choice and the other name from the project. A choice made here
    // stays through a visit to the other tab.
    void Activate();
    const CString& Title() const { return m_title; }
    int Choice() const { return m_choice; }
    const CString& OtherText() const { return m_otherText; }

    // The title box lost the focus with `text`: its first 999 characters
    // become the scratch page's title.
    void TitleFocusLost(const char* text);
    // A radio button clicked: only the other box's enabling follows.
    void RadioClicked(int choice);
    bool OtherBoxEnabled() const { return m_otherBoxEnabled; }
    void OtherFocusLost(const char* text) { m_otherText = text ? text : ""; }
    // The controls read back as the tab is left or OK is pressed on it: a
    // text too long for the other box refuses, and the tab stays.
    std::optional<PageFieldError> ReadBack(int choice, const char* otherText);

private:
    CPageEditSession& m_sheet;
    CString m_title;
    int m_choice = kCharsetUnchosen;
    CString m_otherText;
    bool m_otherBoxEnabled = false;
};
