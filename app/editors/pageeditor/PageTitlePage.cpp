/*
 * Keeps the Title tab's state between control events. Titles pass straight into the sheet's
 * scratch page, while the character set stays here until the sheet applies it.
 */
#include "app/editors/pageeditor/PageTitlePage.h"

#include "app/editors/pageeditor/PageEditSheet.h"
#include "model/core/QELMain.h"
#include "model/page/QELScene.h"

#include <string>

namespace {

CString FirstCharacters(const char* text, int count) {
    return text ? CString(text).Left(count) : CString();
}

} // namespace

void CPageTitleSession::Activate() {
    const CQELScene* scratch = m_sheet.Scratch();
    m_title = FirstCharacters(scratch ? scratch->GetTitle() : nullptr, kPageTitleShownLimit);
    // While a choice is held the project is not read again, so one stored by ReadBack survives a
    // return to the tab.
    if (m_choice == kCharsetUnchosen) {
        m_choice = CQELMain::GetCharsetFlag();
        m_otherText = CQELMain::GetCharsetText();
    }
    m_otherBoxEnabled = m_choice == kCharsetOther;
}

void CPageTitleSession::TitleFocusLost(const char* text) {
    m_title = FirstCharacters(text ? text : "", kPageTitleReadLimit);
    // A page without a title anchor keeps no title.
    if (CQELScene* scratch = m_sheet.Scratch())
        scratch->SetTitle(m_title);
}

void CPageTitleSession::RadioClicked(int choice) {
    // m_choice stays as it was; ReadBack is what stores the clicked button.
    m_otherBoxEnabled = choice == kCharsetOther;
}

std::optional<PageFieldError> CPageTitleSession::ReadBack(int choice, const char* otherText) {
    const CString other = otherText ? otherText : "";
    // The check precedes both assignments, so a refused text of 20 characters leaves the choice
    // and the old text unchanged.
    if (other.GetLength() > kCharsetOtherLimit) {
        CString text = kTooManyCharactersText;
        text.Replace("%1", std::to_string(kCharsetOtherLimit).c_str());
        return PageFieldError{kIdCharsetOtherText, text};
    }
    if (choice >= kCharsetUtf8 && choice <= kCharsetOther)
        m_choice = choice;
    m_otherText = other;
    return std::nullopt;
}
