// The domain page's list without a window: the available domains of the
// server's answer, how many slots a screen page shows and in how many
// columns, the paging between screen pages, the ticks, the privacy offer
// and the annual fee.
#pragma once

#include "hostwizard/DomainNames.h"
#include "platform/base/CString.h"
#include "platform/base/Collections.h"

#include <array>
#include <vector>

class CParamBlock;

// One available domain of the last answer.
struct CDomainEntry {
    CString suffix; // with its leading "."
    CString fullUrl;
    int available = 0;
    float price = 0;
    BOOL ticked = FALSE;
    BOOL privacyAvailable = FALSE;
    float privacyCost = 0;
};

class CDomainListing {
public:
    static constexpr int kSlotCount = 8;
    // The answer's count is the server's word: no more than this is read.
    static constexpr int kMaximumDomains = 256;

    // The Domains section of an answer: the available domains (the one of
    // the typed suffix ticked), the privacy offer and its texts, and the
    // promotion list and amount. FALSE when the answer names no domain.
    BOOL ReadAnswer(const CParamBlock& answer, const char* typedSuffix);
    // A new query forgets the last answer's domains (the user's privacy
    // decision stays).
    void Clear();

    // The slots for the widest address text against the group box's width
    // W: two columns of W x 5 / 11 below W / 2, else one column; a row is
    // given up for the paging buttons when the list needs more than one
    // screen page.
    void Layout(int widestText, int groupWidth);
    bool IsTwoColumns() const { return m_twoColumns; }
    // The width of the left column's boxes: W x 5 / 11 in two columns,
    // else 10 pixels short of the group box's right side.
    int LeftColumnWidth(int groupWidth) const;
    int GetPerPage() const { return m_perPage; }
    int GetPageCount() const { return m_pageCount; }
    int GetPage() const { return m_page; }
    bool IsSlotInUse(int slot) const { return m_inUse[size_t(slot)]; }
    // Whether the paging buttons show, and which of them are enabled.
    bool ShowsPaging() const { return m_pageCount > 1; }
    bool CanGoBack() const { return m_page > 0; }
    bool CanGoMore() const { return m_page + 1 < m_pageCount; }
    void GoBack();
    void GoMore();
    // The entry each slot shows on the current screen page (-1 for none).
    std::array<int, kSlotCount> SlotEntries() const;

    // A slot's box ticked or cleared.
    void TickSlot(int slot, BOOL ticked);
    bool AnyTicked() const;

    // The privacy box: ticked sets the choice and records the decision.
    void SetPrivacyTicked(bool ticked);
    // After an answer: the user's decision, or the offer's default tick
    // while the user has not decided.
    void DerivePrivacyChoice();
    bool PrivacyChoice() const { return m_privacyChoice; }

    float DomainTotal() const;
    // Counted only while the offer and the choice are both on.
    float PrivacyTotal() const;
    // "$%4.2f" of both totals, in the "C" numeric conventions.
    CString TotalText() const;

    // The display address "www." + name + the typed suffix's ticked entry,
    // the other ticked suffixes after ";", and the suffixes in that order.
    CString DisplayAddress(const char* namePart, const char* typedSuffix,
                           CStringArray& suffixes) const;

    const std::vector<CDomainEntry>& Entries() const { return m_entries; }
    bool PrivacyOffer() const { return m_privacyOffer; }
    bool PrivacyDefault() const { return m_privacyDefault; }
    const CString& PrivacyDescription() const { return m_privacyDescription; }
    const CString& PrivacyWhatIs() const { return m_privacyWhatIs; }
    const CString& UserMessage() const { return m_userMessage; }
    double PromotionAmount() const { return m_promotionAmount; }

private:
    std::vector<CDomainEntry> m_entries;
    bool m_twoColumns = true;
    int m_perPage = 8;
    int m_pageCount = 1;
    int m_page = 0;
    std::array<bool, kSlotCount> m_inUse{};
    std::array<int, kSlotCount> m_slotEntry{};
    bool m_privacyOffer = false;
    bool m_privacyDefault = false;
    bool m_privacyChoice = false;
    // 2 not decided yet, 0 ticked, 1 cleared; kept across answers.
    int m_privacyDecision = 2;
    CString m_privacyDescription;
    CString m_privacyWhatIs;
    CString m_userMessage;
    double m_promotionAmount = 0;
};

// A decimal number of a server text in the "C" conventions; 0 for none.
double ParseServerNumber(const char* text);
