/*
 * Checks the account data sent to and received from the server: a fixed record of 1628 bytes,
 * which parameter text may follow. FillAccountRecord writes the record and BuildAccountBody adds
 * the text; on the way back ReadAccountRecord and ApplyAccountBody judge the same bytes
 * independently, so one may refuse what the other accepts. Most expectations are built by hand
 * from byte offsets and compared with an account filled with known values. The system block within
 * the record depends on the machine, so it is blanked for the whole-body comparison and tested
 * separately. The last two tests cover the country table and the splitting of bracketed text.
 */
#include "hostwizard/AccountData.h"

#include "hostwizard/AccountTestSupport.h"
#include "hostwizard/WizardTestSupport.h"

#include <sys/utsname.h>

namespace {

class AccountBodyTest : public WizardTest {
protected:
    // Fill comes last, so the tests start from its values whatever the calls before it set.
    AccountBodyTest() {
        m_account.SetDataRoot(m_folder.Path("root").c_str());
        std::filesystem::create_directories(m_folder.Path("root/abc"));
        m_account.SetSiteName("abc");
        Fill(m_account);
    }

    // Takes the account as a parameter so that tests can also fill fresh ones. ExpectedRecord
    // repeats these values at their offsets, so a change here needs the same change there.
    static void Fill(CAccountData& account) {
        account.m_lastName = "Doe";
        account.m_firstName = "Jane";
        account.m_street = "1 Main St";
        account.m_street2 = "Apt 2";
        account.m_city = "Springfield";
        account.m_state = "IL";
        account.m_country = "United States";
        account.m_zip = "62701";
        account.m_email = "jane@example.com";
        account.m_workPhone = "5551234567[12]";
        account.m_contactPhone = "5557654321[]";
        account.m_fax = "[]";
        account.m_paymentMethod = 1;
        account.m_cardType = 0;
        account.m_cardHolderName = "JANE DOE";
        account.m_cardNumber = "4111111111111111";
        account.m_cardSecurityCode = "123";
        account.m_cardExpiry = "12/2031";
        account.m_planIndex = 2;
        account.m_serverText1 = "st1";
        account.m_serverText2 = "st2";
        account.m_editorSerial = "SER-1";
        const BYTE token[4] = {0xDE, 0xAD, 0xBE, 0xEF};
        std::memcpy(account.m_serverToken, token, 4);
        account.m_password = "pw12";
        account.m_publisherIdentity = "Pub:1";
        account.m_configVersion[0] = 3;
        account.m_configVersion[1] = 7;
        account.m_planSetVersion[0] = 1;
        account.m_planSetVersion[1] = 2;
    }

    // The fixed part as the field table gives it, the system block left zero.
    static Bytes ExpectedRecord() {
        Bytes record(1628, 0);
        PutField(record, 0, "Doe");
        PutField(record, 32, "Jane");
        PutField(record, 64, "1 Main St");
        PutField(record, 128, "Apt 2");
        PutField(record, 192, "Springfield");
        PutField(record, 224, "IL");
        PutField(record, 256, "United States");
        PutField(record, 320, "62701");
        PutField(record, 352, "jane@example.com");
        PutField(record, 672, "5551234567[12]");
        PutField(record, 704, "5557654321[]");
        PutField(record, 736, "[]");
        PutField(record, 768, "JANE DOE");
        // The card number and its code share one field, joined by a semicolon: 16 + 1 + 3 = 20
        // characters of the 32 available.
        PutField(record, 832, "4111111111111111;123");
        PutField(record, 864, "12/2031");
        PutBigEndian16(record, 872, 3); // card, Visa
        PutBigEndian16(record, 874, 2);
        PutField(record, 876, "st1");
        PutField(record, 940, "st2");
        // The token is four raw bytes that run right up to the next field at 1008, with no room
        // for a terminator.
        PutField(record, 1004, "\xDE\xAD\xBE\xEF");
        PutField(record, 1008, "SER-1");
        PutField(record, 1042, "pw12");
        return record;
    }

    // Clears bytes 1330 to 1369, whose content depends on the system running the test. The
    // argument is a copy, so the caller's body stays as it was; it must hold at least 1370 bytes.
    static Bytes WithoutSystemBlock(Bytes bytes) {
        std::fill(bytes.begin() + 1330, bytes.begin() + 1370, 0);
        return bytes;
    }

    CAccountData m_account;
};

// The preference "NET" matches the suffix "net" despite its case. That suffix moves to the front
// in the spelling of the list, and com and org keep their order behind it.
TEST_F(AccountBodyTest, BodyWithDomainsPrefersTheSuffixGivenInAnyCase) {
    for (const char* suffix : {"com", "net", "org"})
        m_account.m_domainSuffixes.Add(suffix);
    m_account.m_preferredSuffix = "NET";
    m_account.m_userWasOffered = 1;
    const std::vector<BYTE> body = m_account.BuildAccountBody(TRUE, "New", "9.95");

    // The number after ^cnv_DomainsAdd counts the parameters that follow it, here 11, with each
    // Suf counted separately. Adding a parameter to the text means raising it.
    const std::string text =
        "^cnv_DomainsAdd=11&NumDomains=3&PrefFirst=1&Suf=net&Suf=com&Suf=org&PPUserSelected=0&"
        "PPUserWasOffered=1&DomAcctCreateMode=New&TotBilledNow=9.95&"
        "DomainsAddEditorSerialNumber=SER-1&StrPubIdent=Pub:1&";
    Bytes expected = ExpectedRecord();
    // The 16-bit value at 1626 is 1 when parameter text follows the record. The text starts at
    // 1628 and is followed by two zero bytes, which gives the 1630 in the size check.
    PutBigEndian16(expected, 1626, 1);
    expected.resize(1628 + text.size() + 2, 0);
    PutField(expected, 1628, text);
    ASSERT_EQ(body.size(), 1630 + text.size());
    EXPECT_EQ(HexOf(WithoutSystemBlock(body)), HexOf(expected));
}

TEST_F(AccountBodyTest, SystemBlockNamesTheClient) {
    BYTE record[1628] = {};
    ASSERT_TRUE(m_account.FillAccountRecord(record));
    // Offsets in this block count from byte 1330 of the record. The configuration version from
    // Fill goes to 0 and 2, the plan set version to 36 and 38, and bytes 4 to 15 are expected to
    // stay zero.
    Bytes expected(40, 0);
    PutBigEndian16(expected, 0, 3);
    PutBigEndian16(expected, 2, 7);
    struct utsname name {};
    ASSERT_EQ(::uname(&name), 0);
    unsigned major = 0, minor = 0, build = 0;
    // A release such as "6.5.0-generic" gives 6, 5 and 0, since reading stops at the first
    // character that doesn't fit. Numbers missing from the release stay 0 from their initial
    // values.
    std::sscanf(name.release, "%u.%u.%u", &major, &minor, &build);
    PutBigEndian32(expected, 16, major);
    PutBigEndian32(expected, 20, minor);
    PutBigEndian32(expected, 24, build);
    PutBigEndian32(expected, 28, 2);
    PutBigEndian32(expected, 32, 0x0409);
    PutBigEndian16(expected, 36, 1);
    PutBigEndian16(expected, 38, 2);
    ScopedEnvironment locale("LC_ALL", "en_US.UTF-8");
    // The record is filled again now that the locale is fixed, because the language value 0x0409
    // is expected for en_US. The first call ran under whatever locale the test was started with.
    ASSERT_TRUE(m_account.FillAccountRecord(record));
    EXPECT_EQ(HexOf(record + 1330, 40), HexOf(expected));
}

// Without suffixes to offer, the body is the record plus one byte, and the value at 1626 stays 0.
// With domains left out altogether, text is still sent, but it holds just the serial number and
// the identity, hence the count of 2.
TEST_F(AccountBodyTest, BodyWithoutSuffixesOrDomains) {
    const std::vector<BYTE> noSuffixes = m_account.BuildAccountBody(TRUE, "", "");
    ASSERT_EQ(noSuffixes.size(), 1629u);
    EXPECT_EQ(noSuffixes[1626], 0);
    EXPECT_EQ(noSuffixes[1627], 0);

    const std::vector<BYTE> noDomains = m_account.BuildAccountBody(FALSE, "", "");
    const std::string text = "^cnv_DomainsAdd=2&DomainsAddEditorSerialNumber=SER-1&"
                             "StrPubIdent=Pub:1&";
    ASSERT_EQ(noDomains.size(), 1630 + text.size());
    // The string built here ends at the first zero byte, so it compares the text alone; the size
    // check above accounts for the two bytes after it.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&noDomains[1628])), text);
}

// An oversized card field does not make FillAccountRecord fail; it leaves data out. A number of 31
// digits with ";1" comes to 33 characters, which empties the number field but keeps the holder. A
// holder that is too long empties both.
TEST_F(AccountBodyTest, CardBlock) {
    struct Case {
        const char* number;
        const char* code;
        const char* holder;
        const char* atNumber;
        const char* atHolder;
    } cases[] = {
        {"4111111111111111", "123", "JD", "4111111111111111;123", "JD"},
        {"4111111111111111", "", "JD", "4111111111111111", "JD"},
        // A number with its code reaching 32 characters leaves the field empty.
        {"1234567890123456789012345678901", "1", "JD", "", "JD"},
        // A field too long for its width drops the whole block.
        {"4111", "", "", "", ""},
    };
    for (const Case& c : cases) {
        m_account.m_cardNumber = c.number;
        m_account.m_cardSecurityCode = c.code;
        // An empty holder in the table stands for 64 letters, one more than fits beside the
        // terminator in the 64 bytes from 768. The temporary string lives until the end of this
        // statement, long enough for the assignment.
        m_account.m_cardHolderName = *c.holder ? c.holder : std::string(64, 'h').c_str();
        BYTE record[1628] = {};
        ASSERT_TRUE(m_account.FillAccountRecord(record));
        EXPECT_STREQ(reinterpret_cast<const char*>(record + 832), c.atNumber) << c.number;
        EXPECT_STREQ(reinterpret_cast<const char*>(record + 768), c.atHolder);
    }
}

// Writing and reading are not mirror images. Method 2 is written as 10, but 10 is read back as
// method 5, as is 11. Code 9 is read as method 4, which cannot be written at all.
TEST_F(AccountBodyTest, PaymentCodesBothWays) {
    const struct {
        int method;
        int cardType;
        int code;
    } written[] = {{3, 0, 1}, {1, 2, 2}, {1, 0, 3},  {1, 1, 4},
                   {1, 3, 5}, {1, 4, 6}, {2, 0, 10}, {5, 0, 11}};
    for (const auto& w : written) {
        m_account.m_paymentMethod = w.method;
        m_account.m_cardType = w.cardType;
        BYTE record[1628] = {};
        ASSERT_TRUE(m_account.FillAccountRecord(record));
        EXPECT_EQ(record[872] << 8 | record[873], w.code) << w.method << "/" << w.cardType;
    }
    const struct {
        int method;
        int cardType;
        // The second number in the message tells the reasons apart: 4 for an unknown card type, 5
        // for an unknown method. In both cases the whole body comes back empty.
        const char* codes;
    } refused[] = {
        {1, 5, "2029 - 4 - 0 - 0"}, {4, 0, "2029 - 5 - 0 - 0"}, {0, 0, "2029 - 5 - 0 - 0"}};
    for (const auto& r : refused) {
        m_account.m_paymentMethod = r.method;
        m_account.m_cardType = r.cardType;
        BYTE record[1628] = {};
        EXPECT_FALSE(m_account.FillAccountRecord(record));
        EXPECT_NE(Questions().back().text.Find(r.codes), -1) << Questions().back().text;
        EXPECT_TRUE(m_account.BuildAccountBody(FALSE, "", "").empty());
    }

    const struct {
        int code;
        int method; // 0: refused
        int cardType;
    } read[] = {{1, 3, 9}, {2, 1, 2}, {3, 1, 0},  {4, 1, 1},     {5, 1, 3},
                {6, 1, 4}, {9, 4, 9}, {10, 5, 9}, {11, 5, 9},    {0, 0, 9},
                {7, 0, 9}, {8, 0, 9}, {12, 0, 9}, {0x0103, 0, 9}};
    for (const auto& r : read) {
        Bytes body = ExpectedRecord();
        PutBigEndian16(body, 872, uint16_t(r.code));
        CAccountData account;
        // 9 is no card type that a code yields, so finding it afterwards shows that a refused or
        // non-card code left the member alone.
        account.m_cardType = 9;
        account.m_paymentMethod = 0;
        EXPECT_EQ(account.ReadAccountRecord(body.data(), body.size()), r.method != 0) << r.code;
        EXPECT_EQ(account.m_paymentMethod, r.method) << r.code;
        EXPECT_EQ(account.m_cardType, r.cardType) << r.code;
    }
}

// A text may be one character shorter than its field, because the terminator has to fit too: 31
// letters pass in a width of 32, and 32 are refused. Each field reports its own number in the
// message, so the user's report names the field.
TEST_F(AccountBodyTest, OverlongFieldsStopTheBodyWithTheirCode) {
    const struct {
        CString CAccountData::*member;
        int width;
        int code;
    } cases[] = {{&CAccountData::m_lastName, 32, 7},     {&CAccountData::m_street2, 64, 21},
                 {&CAccountData::m_email, 64, 14},       {&CAccountData::m_fax, 32, 17},
                 {&CAccountData::m_serverText2, 64, 22}, {&CAccountData::m_serverText1, 64, 24},
                 {&CAccountData::m_password, 32, 2}};
    for (const auto& c : cases) {
        // A fresh account for each case keeps the overlong value of the case before from being
        // reported instead.
        CAccountData account;
        Fill(account);
        account.*c.member = CString('x', c.width - 1);
        BYTE record[1628] = {};
        EXPECT_TRUE(account.FillAccountRecord(record)) << c.code;
        account.*c.member = CString('x', c.width);
        EXPECT_FALSE(account.FillAccountRecord(record)) << c.code;
        CString codes;
        codes.Format("2029 - %d - 0 - 0", c.code);
        EXPECT_NE(Questions().back().text.Find(codes), -1) << Questions().back().text;
    }
    m_account.m_planIndex = 5;
    BYTE record[1628] = {};
    EXPECT_FALSE(m_account.FillAccountRecord(record));
    EXPECT_NE(Questions().back().text.Find("2029 - 6 - 0 - 0"), -1);
}

TEST_F(AccountBodyTest, ServerCopyReadBackIsUnchangedUntilTheUserEdits) {
    // The server sends the record back with a system block of its own and
    // parameters of its own.
    m_account.m_paymentMethod = 1;
    m_account.m_cardType = 1;
    m_account.m_cardSecurityCode.Empty();
    BYTE fixed[1628] = {};
    ASSERT_TRUE(m_account.FillAccountRecord(fixed));
    Bytes body(fixed, fixed + 1628);
    // Overwrites the system block and the rest up to the flag at 1626 with bytes no client would
    // write. The comparison in IsAccountChanged must therefore leave this range out, or each
    // account would count as changed as soon as it arrived.
    std::fill(body.begin() + 1330, body.begin() + 1626, 0x77);
    const std::string text = "^cnv_DomainsAdd=6&ByUrl=0&NumDomains=2&Suf=biz&Suf=info&"
                             "FullSiteUrl=http://abc.example&FullMktUrl=x&";
    PutBigEndian16(body, 1626, 1);
    body.resize(1628 + text.size() + 2, 0);
    PutField(body, 1628, text);

    CAccountData received;
    received.SetDataRoot(m_folder.Path("root").c_str());
    received.SetSiteName("abc");
    // These members equal what the record was built with, so none of them can be the cause of a
    // difference below.
    received.m_password = "pw12";
    received.m_editorSerial = "SER-1";
    std::memcpy(received.m_serverToken, m_account.m_serverToken, 4);
    // The received suffixes must replace the list, not extend it: with "old" kept, the size
    // checked below would be 3 instead of 2.
    received.m_domainSuffixes.Add("old");
    ASSERT_TRUE(received.ReadAccountRecord(body.data(), body.size()));
    ASSERT_TRUE(received.ApplyAccountBody(body.data(), body.size()));
    EXPECT_EQ(received.m_savePassword, 1);
    EXPECT_EQ(received.m_paymentMethod, 1);
    EXPECT_EQ(received.m_cardType, 1);
    EXPECT_EQ(received.m_planIndex, 2);
    EXPECT_STREQ(received.m_workPhone, "5551234567[12]");
    ASSERT_EQ(received.m_domainSuffixes.GetSize(), 2);
    EXPECT_STREQ(received.m_domainSuffixes[1], "info");
    EXPECT_STREQ(received.GetSiteUrl(), "http://abc.example");
    EXPECT_FALSE(received.IsAccountChanged());

    received.m_city = "Shelbyville";
    EXPECT_TRUE(received.IsAccountChanged());
    // Putting the city back first makes the plan the only difference, so the second check proves
    // that the plan is compared as well.
    received.m_city = "Springfield";
    received.m_planIndex = 3;
    EXPECT_TRUE(received.IsAccountChanged());
}

TEST_F(AccountBodyTest, ReceivedBodiesAreReadNoFurtherThanTheirFields) {
    BYTE fixed[1628] = {};
    ASSERT_TRUE(m_account.FillAccountRecord(fixed));
    const Bytes good(fixed, fixed + 1628);
    struct Case {
        const char* what;
        Bytes body;
        bool recordRead;
        bool bodyApplied;
    };
    std::vector<Case> cases;
    cases.push_back({"intact", good, true, true});
    Bytes runOn = good;
    // Fills all 32 bytes of the field, leaving no terminator before the state at 224. The record
    // is refused, while ApplyAccountBody, which looks for the parameter text, still accepts the
    // body.
    std::memset(runOn.data() + 192, 'c', 32); // the city never ends
    cases.push_back({"city without its end", runOn, false, true});
    cases.push_back({"short", Bytes(good.begin(), good.begin() + 1000), false, false});
    Bytes noTextEnd = good;
    // The flag promises text, but the three bytes added have no zero after them, so the reader
    // must stop at the end of the buffer and refuse.
    PutBigEndian16(noTextEnd, 1626, 1);
    noTextEnd.insert(noTextEnd.end(), {'a', '=', 'b'});
    cases.push_back({"parameter text without its end", noTextEnd, true, false});
    Bytes badPlan = good;
    PutBigEndian16(badPlan, 874, 5);
    cases.push_back({"plan 5", badPlan, false, true});
    for (const Case& c : cases) {
        CAccountData account;
        const size_t before = Questions().size();
        EXPECT_EQ(account.ReadAccountRecord(c.body.data(), c.body.size()), c.recordRead) << c.what;
        EXPECT_EQ(account.ApplyAccountBody(c.body.data(), c.body.size()), c.bodyApplied) << c.what;
        // Each refusal shows one message box: the short body fails both calls and adds two, the
        // intact one adds none.
        EXPECT_EQ(Questions().size(), before + !c.recordRead + !c.bodyApplied) << c.what;
    }
}

TEST_F(AccountBodyTest, CountryTableAndLocaleCountry) {
    // Country1 gives no zip mask and Country0 no phone mask, so the checks below see the built-in
    // ones. The name of 80 letters is cut to 62.
    WriteTextFile(DefaultsFile(), "[Country Info]\nTotal Countries=3\nDefault Country=1\n"
                                  "Country0=(select)\nCountry1=United States\nPhoneDigits1=10\n"
                                  "State1=UU\nCountry2=" +
                                      std::string(80, 'Z') + "\n");
    ScopedEnvironment locale("LC_ALL", "ko_KR.UTF-8");
    ASSERT_TRUE(m_account.LoadCountryInfo());
    const auto& countries = m_account.GetCountries();
    ASSERT_EQ(countries.size(), 3u);
    EXPECT_EQ(m_account.GetDefaultCountryIndex(), 1);
    EXPECT_STREQ(countries[1].name, "United States");
    EXPECT_EQ(countries[1].phoneDigits, 10);
    EXPECT_STREQ(countries[1].stateMask, "UU");
    EXPECT_STREQ(countries[1].zipMask, "XXXXXXXXXXXXX");
    EXPECT_STREQ(countries[0].phoneMask, "NNNNNNNNNNNNNNNNNNNN");
    EXPECT_EQ(countries[2].name.GetLength(), 62);
    EXPECT_STREQ(m_account.m_localeCountry, "Republic of Korea");
    // The table's default is entry 1, the United States, but the country of the locale takes
    // precedence, even though this table does not list it.
    EXPECT_STREQ(m_account.GetDefaultCountry(), "Republic of Korea");

    CAccountData none;
    WriteTextFile(DefaultsFile(), "[Country Info]\nTotal Countries=0\n");
    EXPECT_FALSE(none.LoadCountryInfo());
}

// Only the first pair of brackets counts, and what follows it is dropped: "5[1]x[2]" gives "5" and
// "1". A missing closing bracket takes the rest of the text as the bracketed part.
TEST(SplitBracketText, Parts) {
    const struct {
        const char* text;
        const char* first;
        const char* bracketed;
    } cases[] = {{"555[12]", "555", "12"},
                 {"[]", "", ""},
                 {"555", "555", ""},
                 {"555[12", "555", "12"},
                 {"5[1]x[2]", "5", "1"}};
    for (const auto& c : cases) {
        // Both results start with a leftover value, so a case expecting an empty text fails if the
        // function doesn't overwrite it.
        CString first = "old";
        CString bracketed = "old";
        SplitBracketText(c.text, first, bracketed);
        EXPECT_STREQ(first, c.first) << c.text;
        EXPECT_STREQ(bracketed, c.bracketed) << c.text;
    }
}

} // namespace
