/*
 * Keeps the domain page's state between server answers and user clicks. ReadAnswer rebuilds the
 * entries and also replaces the promotion flags shared by the wizard; Layout must follow it to set
 * the slots and page count for the new list, and DerivePrivacyChoice to settle the privacy tick.
 * Slots are positions on the screen, entries are indexes in the whole list, and SlotEntries
 * translates between them for the current page. Totals and the display address are computed from
 * the ticks whenever they are asked for.
 */
#include "hostwizard/pages/DomainPageRules.h"

#include "hostwizard/ParamBlock.h"
#include "hostwizard/PellamData.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char* kSection = "Domains";
// Server texts this short carry nothing worth showing.
constexpr size_t kShortText = 5;
constexpr int kOneColumnMargin = 10;

const char* ValueAt(const CParamBlock& answer, const char* key, int occurrence) {
    return answer.GetValueAt(kSection, key, occurrence);
}

bool IsOne(const char* text) {
    return text && std::atoi(text) == 1;
}

} // namespace

double ParseServerNumber(const char* text) {
    if (!text)
        return 0;
    // from_chars does not skip leading blanks itself. It ignores the locale and stops at the first
    // character that does not fit, so " 9.95 x" gives 9.95, while "$9.95" gives 0.
    while (*text == ' ')
        ++text;
    double value = 0;
    const char* end = text + std::strlen(text);
    if (std::from_chars(text, end, value).ec != std::errc())
        return 0;
    return value;
}

BOOL CDomainListing::ReadAnswer(const CParamBlock& answer, const char* typedSuffix) {
    const char* message = ValueAt(answer, "UserMessage", 0);
    m_userMessage = message ? message : "";
    m_entries.clear();
    m_page = 0;
    // Each answer derives the choice again (DerivePrivacyChoice).
    m_privacyChoice = false;
    const char* count = ValueAt(answer, "NumDomains", 0);
    const int domains = count ? std::atoi(count) : 0;
    // Leaving here keeps the earlier promotion and privacy offer, but the entries, page and
    // privacy choice are already reset.
    if (domains < 1)
        return FALSE;

    CPromotionFlags& promotion = GetWizardShared().promotion;
    // The flags are cleared before parsing, so an answer without a list does not leave the last
    // one's flags in force.
    promotion = CPromotionFlags();
    const char* list = answer.GetValue("StrPromo", "StrPromoList");
    if (list && *list)
        ParsePromotionList(promotion, list);
    m_promotionAmount = 0;
    if (const char* amount = answer.GetValue("StrPromo", "StrPromoDomAmount"); amount && *amount)
        m_promotionAmount = ParseServerNumber(amount);

    m_privacyOffer = IsOne(ValueAt(answer, "PPOffer", 0));
    m_privacyDefault = IsOne(ValueAt(answer, "PPDefIsChecked", 0));
    m_privacyDescription.Empty();
    m_privacyWhatIs.Empty();
    if (m_privacyOffer) {
        const char* description = ValueAt(answer, "PPDescription", 0);
        // A text needs at least six characters to be kept.
        if (description && std::strlen(description) > kShortText)
            m_privacyDescription = description;
        const char* whatIs = ValueAt(answer, "PPWhatIsText", 0);
        if (whatIs && std::strlen(whatIs) > kShortText)
            m_privacyWhatIs = whatIs;
    }

    const int limit = domains < kMaximumDomains ? domains : kMaximumDomains;
    for (int i = 0; i < limit; ++i) {
        const char* available = ValueAt(answer, "Available", i);
        // A missing occurrence ends the list whatever the count said.
        if (!available)
            break;
        // Unavailable domains use up an occurrence but get no entry. With Available 1, 0, 1 the
        // entries 0 and 1 come from occurrences 0 and 2, so the two indexes must not be mixed. If
        // none is available the list is empty and the result is still TRUE.
        if (std::atoi(available) == 0)
            continue;
        CDomainEntry entry;
        entry.available = std::atoi(available);
        const char* suffix = ValueAt(answer, "Suffix", i);
        const char* fullUrl = ValueAt(answer, "FullUrl", i);
        entry.suffix = suffix ? suffix : "";
        entry.fullUrl = fullUrl ? fullUrl : "";
        entry.price = float(ParseServerNumber(ValueAt(answer, "Price", i)));
        entry.privacyAvailable = IsOne(ValueAt(answer, "PPAvail", i));
        entry.privacyCost = float(ParseServerNumber(ValueAt(answer, "PPCost", i)));
        entry.ticked = typedSuffix && entry.suffix.CompareNoCase(typedSuffix) == 0;
        m_entries.push_back(entry);
    }
    return TRUE;
}

void CDomainListing::Clear() {
    m_entries.clear();
    m_page = 0;
    m_pageCount = 1;
    m_privacyChoice = false;
}

// Slots 0 to 3 are the left column and 4 to 7 the right. Nine entries in two columns exceed eight
// slots, so slots 3 and 7 are given up, six fit on a page and (9 + 5) / 6 makes two pages. Eight
// entries still fit without paging.
void CDomainListing::Layout(int widestText, int groupWidth) {
    m_twoColumns = widestText < groupWidth / 2;
    m_inUse.fill(false);
    for (int slot = 0; slot < (m_twoColumns ? kSlotCount : kSlotCount / 2); ++slot)
        m_inUse[size_t(slot)] = true;
    m_perPage = m_twoColumns ? kSlotCount : kSlotCount / 2;
    const int count = int(m_entries.size());
    m_pageCount = 1;
    if (count > m_perPage) {
        // The last row makes room for the paging buttons.
        m_inUse[3] = false;
        if (m_twoColumns)
            m_inUse[7] = false;
        m_perPage = m_twoColumns ? 6 : 3;
        m_pageCount = (count + m_perPage - 1) / m_perPage;
    }
    // The page returns to the first, since the old number may not exist under the new page size.
    m_page = 0;
}

int CDomainListing::LeftColumnWidth(int groupWidth) const {
    // Multiplying before dividing keeps the precision of the integer result: a width of 330 gives
    // 150 in two columns, or 320 in one.
    return m_twoColumns ? groupWidth * 5 / 11 : groupWidth - kOneColumnMargin;
}

void CDomainListing::GoBack() {
    if (CanGoBack())
        --m_page;
}

void CDomainListing::GoMore() {
    if (CanGoMore())
        ++m_page;
}

std::array<int, CDomainListing::kSlotCount> CDomainListing::SlotEntries() const {
    std::array<int, kSlotCount> shown;
    shown.fill(-1);
    int entry = m_page * m_perPage;
    // The last page may be partly filled. With nine entries at six a page, page 1 runs from entry
    // 6 up to 9, so slots 0 to 2 show 6, 7 and 8 and the other slots stay at -1.
    const int end = std::min<int>(int(m_entries.size()), entry + m_perPage);
    for (int slot = 0; slot < kSlotCount && entry < end; ++slot)
        if (m_inUse[size_t(slot)])
            shown[size_t(slot)] = entry++;
    return shown;
}

void CDomainListing::TickSlot(int slot, BOOL ticked) {
    if (slot < 0 || slot >= kSlotCount)
        return;
    // The slot is resolved against the page now showing, so a tick lands on the visible entry, and
    // an empty slot changes nothing.
    const int entry = SlotEntries()[size_t(slot)];
    if (entry >= 0)
        m_entries[size_t(entry)].ticked = ticked;
}

bool CDomainListing::AnyTicked() const {
    for (const CDomainEntry& entry : m_entries)
        if (entry.ticked)
            return true;
    return false;
}

void CDomainListing::SetPrivacyTicked(bool ticked) {
    m_privacyChoice = ticked;
    m_privacyDecision = ticked ? 0 : 1;
}

void CDomainListing::DerivePrivacyChoice() {
    if (!m_privacyOffer)
        return;
    // The offer's default counts only while the decision is 2; a recorded 0 gives a tick and 1
    // gives none, whatever the default says.
    m_privacyChoice = m_privacyDecision == 2 ? m_privacyDefault : m_privacyDecision == 0;
}

float CDomainListing::DomainTotal() const {
    float total = 0;
    for (const CDomainEntry& entry : m_entries)
        if (entry.ticked)
            total += entry.price;
    return total;
}

float CDomainListing::PrivacyTotal() const {
    float total = 0;
    if (!m_privacyChoice || !m_privacyOffer)
        return total;
    // Privacy is charged per ticked domain, and a domain that does not offer it adds nothing.
    for (const CDomainEntry& entry : m_entries)
        if (entry.ticked && entry.privacyAvailable)
            total += entry.privacyCost;
    return total;
}

CString CDomainListing::TotalText() const {
    std::string text;
    qel::detail::AppendFormatC(text, "$%4.2f", double(DomainTotal() + PrivacyTotal()));
    return CString(text.c_str());
}

CString CDomainListing::DisplayAddress(const char* namePart, const char* typedSuffix,
                                       CStringArray& suffixes) const {
    suffixes.RemoveAll();
    CString display = CString("www.") + (namePart ? namePart : "");
    bool appended = false;
    int first = -1;
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].ticked && typedSuffix &&
            m_entries[i].suffix.CompareNoCase(typedSuffix) == 0) {
            first = int(i);
            suffixes.Add(m_entries[i].suffix);
            display += m_entries[i].suffix;
            appended = true;
            break;
        }
    for (size_t i = 0; i < m_entries.size(); ++i) {
        // The entry already placed is skipped by index, not by suffix, so it is not added twice.
        if (!m_entries[i].ticked || int(i) == first)
            continue;
        suffixes.Add(m_entries[i].suffix);
        // If the typed suffix was not ticked, the first ticked one joins the name directly,
        // without a semicolon.
        display += (appended ? ";" : "") + m_entries[i].suffix;
        appended = true;
    }
    return display;
}
