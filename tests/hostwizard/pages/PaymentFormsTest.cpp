// The printable payment forms: filling a template's placeholders, the keys
// of the fax and cheque forms, and printing through a stand-in spooler.
#include "hostwizard/pages/PaymentForms.h"

#include "support/CommaLocale.h"
#include "support/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace {

using namespace PaymentForms;

// Reads the file byte for byte. A file that cannot be opened gives an empty string, so a missing
// file shows up as a failed comparison.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A placeholder runs from "<<" over the key and any filler up to and including "*", or to the end
// of the template. Its text is padded with blanks or cut to that width: "<<zip>>*" has 8
// characters, so "62701" gets 3 blanks, while "<<city>>*" has 9 and keeps "Springfie".
TEST(PaymentForms, PlaceholdersTakeTheirKeysTextAtTheirOwnWidth) {
    // The keys include the closing ">>" and are compared with the text after "<<" in this order;
    // the first that matches wins. "city>>" therefore hides "city>>2>>", and a longer key would
    // have to stand before its own beginning.
    const FormKeys keys = {{"city>>", "Springfield"},
                           {"state>>", "IL"},
                           {"city>>2>>", "never: city>> comes first"},
                           {"zip>>", "62701"}};
    const struct {
        const char* name;
        // A std::string with an explicit length, because the binary case holds a zero byte that
        // would end a plain C string.
        std::string form;
        std::string filled;
    } cases[] = {
        {"padding", "[<<state>>   *]", "[IL" + std::string(11, ' ') + "]"},
        {"cutting", "[<<city>>*]", "[Springfie]"},
        {"exact width", "<<zip>>*", "62701   "},
        {"an unknown key", "a<<name>>*b", "a<<name>>*b"},
        {"keys tried in table order", "<<city>>2>>*", "Springfield "},
        {"a lone <", "1 < 2 <x", "1 < 2 <x"},
        {"< at the end", "end<", "end<"},
        {"<<< starts the placeholder at the second <", "<<<zip>>*!", "<62701   !"},
        {"<< at the end", "ab<<", "ab<<"},
        {"a template ending inside a placeholder", "x<<state>>  ", "xIL" + std::string(9, ' ')},
        {"two placeholders", "<<zip>>*-<<state>>*", "62701   -IL" + std::string(8, ' ')},
        {"binary bytes pass", std::string("\0\x01<\xff", 4), std::string("\0\x01<\xff", 4)},
        {"a key cut by the end of the template", "<<stat", "<<stat"},
    };
    for (const auto& c : cases) {
        const std::string filled = FillFormTemplate(c.form, keys);
        EXPECT_EQ(filled, c.filled) << c.name;
        // The layout of a form rests on its fixed columns, so filling must never change its
        // length, whatever the template holds.
        EXPECT_EQ(filled.size(), c.form.size()) << c.name;
    }
}

// An invented customer shared by the tests below. Their expected texts and amounts are worked out
// from these values, so a change here has to be carried over to them.
FormFacts Customer() {
    FormFacts facts;
    facts.displayName = "www.pat-example.com";
    facts.firstName = "Pat";
    facts.lastName = "Example";
    facts.street = "12 Elm Street";
    facts.street2 = "Apt 4";
    facts.city = "Springfield";
    facts.state = "IL";
    facts.zip = "62701";
    facts.country = "United States";
    facts.email = "pat@example.com";
    // Phone numbers reach the form as they are stored, brackets included; even the empty "[]" of
    // the fax number is printed unchanged.
    facts.dayPhone = "5551234567[12]";
    facts.faxPhone = "[]";
    facts.serviceFax = "1-800-555-0101";
    facts.servicePhone = "1-800-555-0100";
    facts.serviceAddress1 = "1 Example Way";
    facts.serviceAddress2 = "Suite 9";
    facts.serviceCity = "Springfield";
    facts.serviceState = "ST";
    facts.serviceZip = "00000";
    facts.planPrice = "9.95";
    facts.domainFee = 15.5f;
    return facts;
}

TEST(PaymentForms, TheTwoFormsKeysInTableOrder) {
    // The amounts on the cheque form must have a period even here. Without the locale that could
    // not be shown, so the test is skipped rather than passed.
    const CommaLocale comma;
    if (!comma.Available())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/deps.sh generates it)";
    // The part both forms share. The tables are compared as sequences, so the order is checked
    // too; it matters because the first matching key fills a placeholder.
    const FormKeys customer = {{"sitename>>", "http://www.pat-example.com"},
                               {"flname>>", "Pat Example"},
                               {"address1>>", "12 Elm Street"},
                               {"address2>>", "Apt 4"},
                               {"city>>", "Springfield"},
                               {"state>>", "IL"},
                               {"zip>>", "62701"},
                               {"country>>", "United States"},
                               {"email>>", "pat@example.com"},
                               {"hphone>>", "5551234567[12]"},
                               {"fphone>>", "[]"}};
    FormKeys fax = customer;
    fax.emplace_back("faxnum>>", "1-800-555-0101");
    fax.emplace_back("supnum>>", "1-800-555-0100");
    EXPECT_EQ(FaxFormKeys(Customer()), fax);
    FormKeys check = customer;
    // Six months of the plan: 6 x 9.95 = 59.70. With the domain fee of 15.50 the total below comes
    // to 75.20, each amount with two decimals.
    check.emplace_back("6m>>", "59.70");
    check.emplace_back("df>>", "15.50");
    check.emplace_back("total>>", "75.20");
    check.emplace_back("mailaddr>>", "1 Example Way Suite 9, Springfield, ST  00000");
    check.emplace_back("supnum>>", "1-800-555-0100");
    EXPECT_EQ(CheckFormKeys(Customer()), check);
}

// A stand-in `lp` first on PATH: it records its arguments, the bytes it was
// given and the mode of the file it was given.
class FormPrinting : public ::testing::Test {
protected:
    // Runs after the members are built, so PATH and TMPDIR already name these folders; they only
    // have to exist by the time a form is printed.
    void SetUp() override {
        std::filesystem::create_directories(m_folder.Path("bin"));
        std::filesystem::create_directories(m_folder.Path("install"));
        std::filesystem::create_directories(m_folder.Path("tmp"));
        const std::string lp = m_folder.Path("bin/lp");
        // The script copies the file and its mode while it runs, because the file is gone once
        // PrintForm returns. It takes the first argument to be the file, so an option placed
        // before it would break the recording. The stream closes at the end of the statement,
        // before the script can be started.
        std::ofstream(lp) << "#!/bin/sh\n"
                             "printf '%s\\n' \"$@\" > '"
                          << m_folder.Path("argv") << "'\n"
                          << "cat \"$1\" > '" << m_folder.Path("spooled") << "'\n"
                          << "stat -c %a \"$1\" > '" << m_folder.Path("mode") << "'\n";
        // A newly written file has no execute permission, and without it the script could not be
        // run as a program.
        std::filesystem::permissions(lp, std::filesystem::perms::owner_all);
    }

    // Puts a template where PrintForm looks for it, in binary so that its bytes stay as given.
    std::string Install(const char* name, const std::string& text) {
        const std::string path = m_folder.Path("install/") + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // The two environment members below use this folder, so it is declared first; they are also
    // destroyed before it.
    TemporaryFolder m_folder;
    ScopedEnvironment m_path{"PATH", m_folder.Path("bin") + ":/usr/bin:/bin"};
    ScopedEnvironment m_temporary{"TMPDIR", m_folder.Path("tmp")};
};

// The fax placeholder is 18 characters wide, so the 14 of the number are followed by 4 blanks;
// "<<flname>>*" has 11, exactly the length of the name.
TEST_F(FormPrinting, TheFilledFormGoesToTheSpoolerFromAPrivateFileThatIsThenRemoved) {
    Install(kFaxTemplate, "Fax to <<faxnum>>       *\nName: <<flname>>*\n");
    const PrintResult result =
        PrintForm(m_folder.Path("install").c_str(), kFaxTemplate, FaxFormKeys(Customer()));
    EXPECT_TRUE(result.printed) << result.message;
    EXPECT_EQ(ReadAll(m_folder.Path("spooled")), "Fax to 1-800-555-0101    \nName: Pat Example\n");
    // Read and write for the owner alone: the filled form carries the customer's name, address and
    // phone numbers.
    EXPECT_EQ(ReadAll(m_folder.Path("mode")), "600\n");
    const std::string argv = ReadAll(m_folder.Path("argv"));
    // The first recorded argument must start with the temporary folder's path, which shows that
    // TMPDIR is followed.
    EXPECT_EQ(argv.find(m_folder.Path("tmp")), 0u) << argv;
    EXPECT_TRUE(std::filesystem::is_empty(m_folder.Path("tmp"))) << "the filled form stayed";
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("install/tmpform.wri")));
}

TEST_F(FormPrinting, AMissingTemplateOrSpoolerIsNamed) {
    // Each test has a fixture of its own, so the install folder is still empty here.
    const PrintResult missing =
        PrintForm(m_folder.Path("install").c_str(), kCheckTemplate, CheckFormKeys(Customer()));
    EXPECT_FALSE(missing.printed);
    EXPECT_NE(std::string(missing.message).find("Chckform.wri"), std::string::npos)
        << missing.message;

    // With the template in place, the spooler is the one thing left to be missing.
    Install(kCheckTemplate, "Total <<total>>*");
    // The path now names a single folder without any lp. The fixture's own setting is covered
    // until this object goes at the end of the test.
    ScopedEnvironment noSpooler("PATH", m_folder.Path("tmp"));
    const PrintResult noPrinter =
        PrintForm(m_folder.Path("install").c_str(), kCheckTemplate, CheckFormKeys(Customer()));
    EXPECT_FALSE(noPrinter.printed);
    EXPECT_NE(std::string(noPrinter.message).find("lp"), std::string::npos) << noPrinter.message;
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path("spooled")));
    EXPECT_TRUE(std::filesystem::is_empty(m_folder.Path("tmp")));
}

TEST_F(FormPrinting, ASpoolerThatRefusesIsReportedAndTheFileStillGoes) {
    Install(kFaxTemplate, "<<flname>>*");
    // Overwriting keeps the file's permissions, so the new script can still be run. It records
    // nothing and reports failure through its exit code.
    std::ofstream(m_folder.Path("bin/lp")) << "#!/bin/sh\nexit 1\n";
    const PrintResult result =
        PrintForm(m_folder.Path("install").c_str(), kFaxTemplate, FaxFormKeys(Customer()));
    EXPECT_FALSE(result.printed);
    EXPECT_FALSE(std::string(result.message).empty());
    EXPECT_TRUE(std::filesystem::is_empty(m_folder.Path("tmp")));
}

} // namespace

namespace {

// The shipped forms: every placeholder names a key of its form's table, so
// none is left in the filled copy, which keeps the template's length.
TEST(PaymentForms, TheShippedFormsFillEveryPlaceholder) {
    const struct {
        const char* name;
        FormKeys keys;
    } forms[] = {{kFaxTemplate, FaxFormKeys(Customer())},
                 {kCheckTemplate, CheckFormKeys(Customer())}};
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        const std::string text =
            ReadAll(std::string(QEL_SOURCE_DIR) + "/resources/hostwizard/" + form.name);
        // An unreadable form comes back empty and would pass both the length and the placeholder
        // check below.
        ASSERT_FALSE(text.empty());
        const std::string filled = FillFormTemplate(text, form.keys);
        EXPECT_EQ(filled.size(), text.size());
        // Unknown placeholders are copied through unchanged, so a "<<" that remains points to a
        // key missing from the form's table.
        EXPECT_EQ(filled.find("<<"), std::string::npos) << filled;
        EXPECT_NE(filled.find("Pat Example"), std::string::npos);
    }
}

} // namespace
