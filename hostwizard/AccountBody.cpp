// The account body: the customer, payment and plan record the server and
// the wizard exchange, the client's system block and the DomainsAdd
// parameter text; the change test against the server's copy; the country
// table of the address pages.
#include "hostwizard/AccountData.h"

#include "hostwizard/ParamBlock.h"
#include "hostwizard/WizardMessages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/utsname.h>

namespace {

// Offsets and widths of the account body, with the error code a text too
// long for its field fails with.
struct TextField {
    size_t offset;
    // Counts the closing zero, so a field of width 32 holds at most 31 characters.
    size_t width;
    // The card fields have 0 here because WriteCardBlock skips a text that is too long instead of
    // reporting it.
    int code;
};
// Up to the e-mail the fields lie without gaps, each offset being the one before plus its width:
// the street at 64 with width 64 puts the second street line at 128.
constexpr TextField kLastName = {0, 32, 7};
constexpr TextField kFirstName = {32, 32, 8};
constexpr TextField kStreet = {64, 64, 9};
constexpr TextField kStreet2 = {128, 64, 21};
constexpr TextField kCity = {192, 32, 10};
constexpr TextField kState = {224, 32, 11};
constexpr TextField kCountry = {256, 64, 12};
constexpr TextField kZip = {320, 32, 13};
constexpr TextField kEmail = {352, 64, 14};
// The e-mail ends at 352 + 64 = 416, so the 256 bytes before this field belong to no text in this
// table.
constexpr TextField kWorkPhone = {672, 32, 15};
constexpr TextField kContactPhone = {704, 32, 16};
constexpr TextField kFax = {736, 32, 17};
constexpr TextField kCardHolder = {768, 64, 0};
constexpr TextField kCardNumber = {832, 32, 0};
constexpr TextField kCardExpiry = {864, 8, 0};
// The two codes take two bytes each and fill exactly the space between the card expiry, which ends
// at 864 + 8 = 872, and the first server text at 876.
constexpr size_t kPaymentCodeOffset = 872;
constexpr size_t kPlanCodeOffset = 874;
constexpr TextField kServerText1 = {876, 64, 24};
constexpr TextField kServerText2 = {940, 64, 22};
constexpr size_t kServerTokenOffset = 1004;
constexpr size_t kEditorSerialOffset = 1008;
// A longer serial is cut to this length, not refused. Its field runs from 1008 to the password at
// 1042, so zeros always follow the text.
constexpr int kEditorSerialLength = 31;
constexpr TextField kPassword = {1042, 32, 2};
constexpr size_t kParamTextOffset = AccountBody::fixedSize;

constexpr int kBadCardType = 4;
constexpr int kBadPaymentMethod = 5;
constexpr int kBadPlan = 6;
// Plans are numbered from 0, so 0 to 4 are accepted, both when writing and when reading a record.
constexpr int kPlanCount = 5;
constexpr const char* kDomainsSection = "DomainsAdd";

// The payment code table: what each method (and card type) travels as.
struct PaymentCode {
    WORD code;
    int method;
    int cardType; // -1: any
};
// Used for reading only and not an exact mirror of WritePaymentCode: 10 and 11 both give method 5
// here, while writing sends method 2 as 10 and method 5 as 11. A change to one side needs a look
// at the other.
constexpr PaymentCode kReadCodes[] = {
    {1, 3, -1}, {2, 1, 2},  {3, 1, 0},   {4, 1, 1},   {5, 1, 3},
    {6, 1, 4},  {9, 4, -1}, {10, 5, -1}, {11, 5, -1},
};

// Numbers travel with the high byte first whatever the machine's order: 0x0409 becomes 04 09.
void PutU16(BYTE* at, WORD value) {
    at[0] = BYTE(value >> 8);
    at[1] = BYTE(value);
}

// The shifts are 24, 16, 8 and 0, which puts the highest byte first.
void PutU32(BYTE* at, DWORD value) {
    for (int i = 0; i < 4; ++i)
        at[i] = BYTE(value >> (24 - 8 * i));
}

WORD GetU16(const BYTE* at) {
    return WORD(at[0] << 8 | at[1]);
}

// The comparison is strict to keep one byte for the closing zero: 31 characters fit a width of 32,
// 32 do not.
bool Fits(const CString& text, const TextField& field) {
    return size_t(text.GetLength()) < field.width;
}

// Copies the characters without a closing zero, so the record must be zeroed beforehand, and
// checks no length itself: callers test with Fits or cut the text first.
void PutText(BYTE* record, const TextField& field, const CString& text) {
    std::memcpy(record + field.offset, text.GetString(), size_t(text.GetLength()));
}

// Looks for the closing zero inside the field only, so a text never runs on into the next field.
// No zero gives nullopt, which differs from an empty text, a valid value.
std::optional<CString> GetText(const BYTE* record, const TextField& field) {
    const void* end = std::memchr(record + field.offset, '\0', field.width);
    if (!end)
        return std::nullopt;
    return CString(reinterpret_cast<const char*>(record + field.offset),
                   int(static_cast<const BYTE*>(end) - (record + field.offset)));
}

// The operating system's release numbers, "6.1.0-18-amd64" giving 6, 1, 0.
void ReleaseNumbers(DWORD numbers[3]) {
    // Cleared first, so a failed uname or a release with fewer than three numbers leaves zeros.
    numbers[0] = numbers[1] = numbers[2] = 0;
    struct utsname name {};
    if (::uname(&name) != 0)
        return;
    const char* p = name.release;
    for (int i = 0; i < 3; ++i) {
        char* end = nullptr;
        numbers[i] = DWORD(std::strtoul(p, &end, 10));
        // The number is stored before this test, so the last one counts even without a dot after
        // it: "5.15-rc1" gives 5, 15, 0.
        if (end == p || *end != '.')
            break;
        p = end + 1;
    }
}

// The locale's language and territory, "de_DE.UTF-8" giving "de_DE".
std::string LocaleName() {
    // The first variable that is set and not empty wins; an empty LC_ALL falls through to the
    // next.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return std::string(value).substr(0, std::string(value).find_first_of(".@"));
    }
    return std::string();
}

// The few locales the hosting servers told apart by number; any other is
// reported as United States English.
DWORD LocaleId() {
    const struct {
        const char* name;
        DWORD id;
    } known[] = {{"en_US", 0x0409}, {"en_GB", 0x0809}, {"de_DE", 0x0407}, {"fr_FR", 0x040C},
                 {"es_ES", 0x0C0A}, {"it_IT", 0x0410}, {"nl_NL", 0x0413}, {"ja_JP", 0x0411}};
    // Language and territory must both match, so "de_AT" is not taken as German but gets the
    // default 0x0409.
    const std::string locale = LocaleName();
    for (const auto& entry : known) {
        if (locale == entry.name)
            return entry.id;
    }
    return 0x0409;
}

// The English name of the locale's country, with the names the country table spells otherwise.
CString LocaleCountryName() {
    const struct {
        const char* territory;
        const char* name;
    } known[] = {{"US", "United States"}, {"GB", "United Kingdom"},  {"CA", "Canada"},
                 {"AU", "Australia"},     {"DE", "Germany"},         {"FR", "France"},
                 {"ES", "Spain"},         {"IT", "Italy"},           {"NL", "Netherlands"},
                 {"JP", "Japan"},         {"IL", "Hebrew Speaking"}, {"CN", "PR China"},
                 {"KR", "Korea"}};
    const std::string locale = LocaleName();
    // A locale without an underscore, such as "C", has no territory. It matches no entry, and the
    // country stays empty.
    const size_t underscore = locale.find('_');
    const std::string territory =
        underscore == std::string::npos ? "" : locale.substr(underscore + 1);
    CString country;
    for (const auto& entry : known) {
        if (territory == entry.territory)
            country = entry.name;
    }
    // Second step of the mapping: "IL" gives "Hebrew Speaking" from the table above and leaves
    // here as "Israel".
    if (country == "Hebrew Speaking")
        country = "Israel";
    else if (country == "PR China")
        country = "China";
    else if (country == "Korea")
        country = "Republic of Korea";
    return country;
}

} // namespace

// Returns FALSE after showing the message, so a check can report and leave in a single return
// statement.
BOOL CAccountData::FailBodyCheck(int code) {
    ShowApplicationError(kContinueOperation, kErrorInternalCheck, code, 0, 0);
    return FALSE;
}

BOOL CAccountData::WritePaymentCode(BYTE* record) {
    WORD code = 0;
    switch (m_paymentMethod) {
    case 1: {
        // Indexed by card type and the inverse of the method 1 rows in kReadCodes: type 0 is
        // written as 3, and 3 is read back as type 0. The range test below must come before the
        // lookup.
        static constexpr WORD cardCodes[] = {3, 4, 2, 5, 6};
        if (m_cardType < 0 || m_cardType > 4)
            return FailBodyCheck(kBadCardType);
        code = cardCodes[m_cardType];
        break;
    }
    case 2:
        code = 10;
        break;
    case 3:
        code = 1;
        break;
    case 5:
        code = 11;
        break;
    // Methods other than 1, 2, 3 and 5 have no code to write and stop the record.
    default:
        return FailBodyCheck(kBadPaymentMethod);
    }
    PutU16(record + kPaymentCodeOffset, code);
    return TRUE;
}

BOOL CAccountData::WriteCustomerFields(BYTE* record) {
    // The entries hold references to the members and fields, so nothing is copied; the table must
    // not outlive this call.
    const struct {
        const CString& text;
        const TextField& field;
    } customer[] = {{m_lastName, kLastName},
                    {m_firstName, kFirstName},
                    {m_street, kStreet},
                    {m_street2, kStreet2},
                    {m_city, kCity},
                    {m_state, kState},
                    {m_country, kCountry},
                    {m_zip, kZip},
                    {m_email, kEmail},
                    {m_workPhone, kWorkPhone},
                    {m_contactPhone, kContactPhone},
                    {m_fax, kFax}};
    for (const auto& entry : customer) {
        // The first text that is too long ends the loop with its own code. Fields before it are
        // already written, so a record must not be used after FALSE.
        if (!Fits(entry.text, entry.field))
            return FailBodyCheck(entry.field.code);
        PutText(record, entry.field, entry.text);
    }
    return TRUE;
}

// Reports nothing: if one of the three texts does not fit, the whole card block keeps its zeros
// and the record is still built.
void CAccountData::WriteCardBlock(BYTE* record) {
    if (!Fits(m_cardHolderName, kCardHolder) || !Fits(m_cardNumber, kCardNumber) ||
        !Fits(m_cardExpiry, kCardExpiry))
        return;
    PutText(record, kCardHolder, m_cardHolderName);
    // The security code has no field of its own and travels behind the number after a semicolon.
    const CString number =
        m_cardSecurityCode.IsEmpty() ? m_cardNumber : m_cardNumber + ";" + m_cardSecurityCode;
    // Joining can pass the limit although the number alone fits: 28 digits, the semicolon and 3
    // more make 32, one too many, and the number field then stays zero.
    if (Fits(number, kCardNumber))
        PutText(record, kCardNumber, number);
    PutText(record, kCardExpiry, m_cardExpiry);
}

// Writes at the block's place in a whole record. Bytes 4 to 15 of the block are not written and
// keep what the record held, zeros for the callers here.
void CAccountData::WriteSystemBlock(BYTE* record) {
    BYTE* block = record + AccountBody::systemBlockOffset;
    DWORD release[3];
    ReleaseNumbers(release);
    constexpr DWORD platformId = 2;
    PutU16(block + 0, m_configVersion[0]);
    PutU16(block + 2, m_configVersion[1]);
    PutU32(block + 16, release[0]);
    PutU32(block + 20, release[1]);
    PutU32(block + 24, release[2]);
    PutU32(block + 28, platformId);
    PutU32(block + 32, LocaleId());
    PutU16(block + 36, m_planSetVersion[0]);
    PutU16(block + 38, m_planSetVersion[1]);
}

void CAccountData::FillSystemBlock(BYTE block[AccountBody::systemBlockSize]) {
    // WriteSystemBlock needs a full record to write into, so a zeroed scratch record is filled and
    // only the block copied out.
    BYTE record[AccountBody::fixedSize] = {};
    WriteSystemBlock(record);
    std::memcpy(block, record + AccountBody::systemBlockOffset, AccountBody::systemBlockSize);
}

// Expects a zeroed record, as the writers set no closing zeros and skip some parts. The checks run
// one after another, so with several bad values only the first is reported, the payment before the
// customer texts.
BOOL CAccountData::FillAccountRecord(BYTE record[AccountBody::fixedSize]) {
    if (!WritePaymentCode(record) || !WriteCustomerFields(record))
        return FALSE;
    WriteCardBlock(record);
    if (!Fits(m_serverText2, kServerText2))
        return FailBodyCheck(kServerText2.code);
    PutText(record, kServerText2, m_serverText2);
    // The width of 34 is given only to name the field; Left does the limiting here, as PutText
    // does not check.
    if (!m_editorSerial.IsEmpty())
        PutText(record, {kEditorSerialOffset, 34, 0}, m_editorSerial.Left(kEditorSerialLength));
    // The token is copied as raw bytes, without the byte order conversion that the numbers get.
    std::memcpy(record + kServerTokenOffset, m_serverToken, sizeof m_serverToken);
    if (m_planIndex < 0 || m_planIndex >= kPlanCount)
        return FailBodyCheck(kBadPlan);
    PutU16(record + kPlanCodeOffset, WORD(m_planIndex));
    if (!Fits(m_serverText1, kServerText1))
        return FailBodyCheck(kServerText1.code);
    PutText(record, kServerText1, m_serverText1);
    if (!Fits(m_password, kPassword))
        return FailBodyCheck(kPassword.code);
    PutText(record, kPassword, m_password);
    WriteSystemBlock(record);
    return TRUE;
}

// Gives nullopt only when domains are wanted but no suffix is listed. Without domains there is
// still a text, holding at least StrPubIdent.
std::optional<std::string> CAccountData::BuildDomainsText(BOOL domainsWanted,
                                                          const char* domAcctCreateMode,
                                                          const char* totBilledNow) {
    CParamBlock block;
    if (domainsWanted) {
        const INT_PTR count = m_domainSuffixes.GetSize();
        if (count == 0)
            return std::nullopt;
        block.SetInt(kDomainsSection, "NumDomains", int(count));
        INT_PTR preferred = -1;
        // The loop condition ends the search at the first match. Case is ignored, so "NET" finds
        // "net".
        for (INT_PTR i = 0; i < count && preferred < 0; ++i) {
            if (m_domainSuffixes[i].CompareNoCase(m_preferredSuffix) == 0)
                preferred = i;
        }
        block.SetInt(kDomainsSection, "PrefFirst", preferred >= 0 ? 1 : 0);
        if (preferred >= 0)
            block.SetValue(kDomainsSection, "Suf", m_domainSuffixes[preferred]);
        // Adds the other suffixes in list order after the preferred one. With "com" and "net"
        // listed and "net" preferred, "net" goes first, then "com"; without a match PrefFirst is 0
        // and the list keeps its order.
        for (INT_PTR i = 0; i < count; ++i) {
            if (m_domainSuffixes[i].CompareNoCase(m_preferredSuffix) != 0)
                block.SetValue(kDomainsSection, "Suf", m_domainSuffixes[i]);
        }
        block.SetInt(kDomainsSection, "PPUserSelected", m_userSelected);
        block.SetInt(kDomainsSection, "PPUserWasOffered", m_userWasOffered);
        // A null argument is written as an empty text, here and for TotBilledNow.
        block.SetValue(kDomainsSection, "DomAcctCreateMode",
                       domAcctCreateMode ? domAcctCreateMode : "");
        block.SetValue(kDomainsSection, "TotBilledNow", totBilledNow ? totBilledNow : "");
        if (m_promotionsOn) {
            block.SetValue(kDomainsSection, "StrPromoValidateCode", m_promoCode);
            block.SetValue(kDomainsSection, "StrPromoValidatePlanId", m_promoPlanId);
            block.SetValue(kDomainsSection, "StrPromoValidatePlanBillAmt", m_promoPlanBillAmount);
            block.SetValue(kDomainsSection, "StrPromoValidatePlanType", m_promoPlanType);
            block.SetValue(kDomainsSection, "StrPromoMonPlanCap",
                           "PROMO_MONTHLY_DISC_1,PROMO_DOMAIN_DISC_2");
        }
    }
    // The serial and the module path are left out when empty, while StrPubIdent is set even then.
    // All three are independent of domainsWanted.
    if (!m_editorSerial.IsEmpty())
        block.SetValue(kDomainsSection, "DomainsAddEditorSerialNumber", m_editorSerial);
    if (!m_modulePath.IsEmpty())
        block.SetValue(kDomainsSection, "StrModulePath", m_modulePath);
    block.SetValue(kDomainsSection, "StrPubIdent", m_publisherIdentity);
    return std::string(block.GetText());
}

std::vector<BYTE> CAccountData::BuildAccountBody(BOOL domainsWanted, const char* domAcctCreateMode,
                                                 const char* totBilledNow) {
    const std::optional<std::string> text =
        BuildDomainsText(domainsWanted, domAcctCreateMode, totBilledNow);
    // Includes the closing zero, which ApplyAccountBody insists on when it reads a body. No text
    // gives 0.
    const size_t textLength = text ? text->size() + 1 : 0;
    // The vector starts zeroed, as FillAccountRecord needs, and has one zero byte more than its
    // parts: a text of 40 characters makes fixedSize + 42 bytes.
    std::vector<BYTE> body(textLength + AccountBody::fixedSize + 1, 0);
    if (text) {
        // Can be set before the record is filled because FillAccountRecord does not clear the
        // record first.
        PutU16(&body[AccountBody::paramFlagOffset], 1);
        std::memcpy(&body[kParamTextOffset], text->c_str(), textLength);
    }
    // An empty vector tells the caller of the failure; the message has already been shown by then.
    if (!FillAccountRecord(body.data()))
        return {};
    return body;
}

BOOL CAccountData::ReadAccountRecord(const BYTE* body, size_t length) {
    const TextField texts[] = {kServerText1,  kFirstName,  kLastName, kStreet,     kStreet2,
                               kCity,         kState,      kZip,      kCountry,    kWorkPhone,
                               kContactPhone, kFax,        kEmail,    kCardHolder, kCardNumber,
                               kCardExpiry,   kServerText2};
    // Once intact is false the && keeps GetText from being called, so a null or short body is
    // never read. All texts are tested before a member changes.
    bool intact = body && length >= AccountBody::recordSize;
    for (const TextField& field : texts)
        intact = intact && GetText(body, field).has_value();
    if (!intact) {
        ShowAccountInformationError();
        return FALSE;
    }

    const WORD paymentCode = GetU16(body + kPaymentCodeOffset);
    const PaymentCode* payment = nullptr;
    for (const PaymentCode& entry : kReadCodes) {
        if (entry.code == paymentCode)
            payment = &entry;
    }
    if (!payment) {
        ShowAccountInformationError();
        return FALSE;
    }
    m_paymentMethod = payment->method;
    // Codes whose card type is -1 leave the card type as it was.
    if (payment->cardType >= 0)
        m_cardType = payment->cardType;

    const WORD planCode = GetU16(body + kPlanCodeOffset);
    // The code is unsigned, so the upper limit is the only one to test.
    if (planCode >= kPlanCount) {
        ShowAccountInformationError();
        return FALSE;
    }
    m_planIndex = planCode;
    m_planType = planCode;
    // Depends on the password already held by this object; the one in the body is not read.
    m_savePassword = m_password.IsEmpty() ? 0 : 1;
    m_passwordPresent = m_savePassword;

    const struct {
        CString& member;
        const TextField& field;
    } fields[] = {{m_serverText1, kServerText1},
                  {m_firstName, kFirstName},
                  {m_lastName, kLastName},
                  {m_street, kStreet},
                  {m_street2, kStreet2},
                  {m_city, kCity},
                  {m_state, kState},
                  {m_zip, kZip},
                  {m_country, kCountry},
                  {m_workPhone, kWorkPhone},
                  {m_contactPhone, kContactPhone},
                  {m_fax, kFax},
                  {m_email, kEmail},
                  {m_cardHolderName, kCardHolder},
                  {m_cardNumber, kCardNumber},
                  {m_cardExpiry, kCardExpiry},
                  {m_serverText2, kServerText2}};
    // GetText is used without a test because the loop above has found a closing zero in each of
    // these fields.
    for (const auto& entry : fields)
        entry.member = *GetText(body, entry.field);
    // The number was read with whatever followed its semicolon. An old code left here would be
    // joined to it again by WriteCardBlock.
    m_cardSecurityCode.Empty();
    return TRUE;
}

// Takes the snapshot for IsAccountChanged and the domain data from a body, but not the customer
// fields, which ReadAccountRecord reads.
BOOL CAccountData::ApplyAccountBody(const BYTE* body, size_t length) {
    if (!body || length < AccountBody::fixedSize) {
        ShowAccountInformationError();
        return FALSE;
    }
    const bool hasText = GetU16(body + AccountBody::paramFlagOffset) != 0;
    const BYTE* text = body + kParamTextOffset;
    // Parse gets no length, so the closing zero must lie within the received bytes. A body of
    // exactly fixedSize with the flag set has no bytes to search and is refused.
    if (hasText && !std::memchr(text, '\0', length - kParamTextOffset)) {
        ShowAccountInformationError();
        return FALSE;
    }
    // Copied only after the checks, so a refused body leaves the previous snapshot in place.
    std::memcpy(m_snapshot.data(), body, m_snapshot.size());
    if (!hasText)
        return TRUE;

    CParamBlock block;
    block.Parse(reinterpret_cast<const char*>(text));
    m_byUrl = block.GetInt(kDomainsSection, "ByUrl");
    // The suffix list is replaced only when ByUrl is 0; otherwise the present list stays.
    if (m_byUrl == 0) {
        m_domainSuffixes.RemoveAll();
        const int count = block.GetInt(kDomainsSection, "NumDomains");
        // The count is only an upper limit, as the loop also ends at the first missing suffix: a
        // count of 5 with two suffixes adds two, and a negative count adds none.
        for (int n = 0; n < count; ++n) {
            const char* suffix = block.GetValueAt(kDomainsSection, "Suf", n);
            if (!suffix)
                break;
            m_domainSuffixes.Add(suffix);
        }
    }
    WriteSiteUrls(block.GetValue(kDomainsSection, "FullSiteUrl"),
                  block.GetValue(kDomainsSection, "FullMktUrl"));
    return TRUE;
}

// Builds a record from the current members as if to send it and compares that with the server's
// copy. If it cannot be built, the message is shown and the answer is FALSE, as for an unchanged
// account.
BOOL CAccountData::IsAccountChanged() {
    BYTE fresh[AccountBody::fixedSize] = {};
    if (!FillAccountRecord(fresh))
        return FALSE;
    // Works on a copy, so the snapshot stays as received for later calls.
    std::array<BYTE, AccountBody::snapshotSize> snapshot = m_snapshot;
    // The system block and what follows it are the client's, never the user's change.
    std::memcpy(snapshot.data() + AccountBody::systemBlockOffset,
                fresh + AccountBody::systemBlockOffset,
                AccountBody::snapshotSize - AccountBody::systemBlockOffset);
    // Compares bytes, not texts: what stands behind a text's closing zero counts too, and in the
    // fresh record that is zeros.
    return std::memcmp(snapshot.data(), fresh, AccountBody::snapshotSize) != 0;
}

// Reads the settings once; later calls return at once. After a failure the flag is still unset, so
// the next call tries again.
BOOL CAccountData::LoadCountryInfo() {
    if (m_countriesLoaded)
        return TRUE;
    CIniSettings& settings = GetIniSettings();
    const int total = settings.GetInt("Country Info", "Total Countries", 0);
    // The address pages list a few hundred countries at most.
    constexpr int maximumCountries = 1000;
    // Tested before the table is sized by this number. A missing entry reads as 0 and fails here
    // as well.
    if (total <= 0 || total > maximumCountries)
        return FALSE;
    m_defaultCountry = settings.GetInt("Country Info", "Default Country", 0);
    m_countries.assign(size_t(total), CCountryEntry());
    // The width counts a closing zero, like the record fields: 63 keeps at most 62 characters.
    auto read = [&](const char* format, int n, const char* defaultText, int width) {
        char key[32];
        std::snprintf(key, sizeof key, format, n);
        return settings.GetString("Country Info", key, defaultText).Left(width - 1);
    };
    // The keys are numbered from 0, so with three countries they run from Country0 to Country2.
    for (int n = 0; n < total; ++n) {
        CCountryEntry& entry = m_countries[size_t(n)];
        entry.name = read("Country%d", n, "", 63);
        entry.stateMask = read("State%d", n, "XXXXXXXXXXXXXXXXXXXXXX", 31);
        entry.zipMask = read("Zip%d", n, "XXXXXXXXXXXXX", 31);
        entry.phoneMask = read("Phone%d", n, "NNNNNNNNNNNNNNNNNNNN", 31);
        char key[32];
        std::snprintf(key, sizeof key, "PhoneDigits%d", n);
        entry.phoneDigits = settings.GetInt("Country Info", key, 1);
    }
    m_localeCountry = LocaleCountryName();
    // Set last, when the table and the locale's country are both in place.
    m_countriesLoaded = true;
    return TRUE;
}
