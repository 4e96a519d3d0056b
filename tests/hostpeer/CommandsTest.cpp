// Each account command against the peer: the request it sends (its plain
// identity block and payload, held against a golden file) and what it
// changes in the account, its files, the account store and the data model.
#include "hostpeer/PeerFixture.h"
#include "hostwizard/AccountStore.h"
#include "hostwizard/ParamBlock.h"
#include "support/GoldenText.h"

namespace {

// Adds to the peer fixture a form of the request log that can be compared between machines, and a
// customer to fill accounts with.
class CommandsTest : public PeerTest {
protected:
    // The log's requests with the machine's own system block (versions,
    // release and locale) blanked, so that the golden file holds on any host.
    std::string Requests() const {
        // The log's lines are kept in the order the requests were sent, so the golden file fixes
        // the sequence of commands as well as their contents.
        std::string text;
        for (const std::string& line : LogLines()) {
            // Cuts off whatever stands before " command=". A line without that word would make
            // substr throw, so each logged request has to carry it.
            std::string masked = line.substr(line.find(" command="));
            const std::string command = Field(line, "command");
            const size_t payload = masked.find(" payload=");
            auto blank = [&](size_t offset, size_t length) {
                // The 9 skips " payload=" itself, and each payload byte is written as two
                // characters. Offset 1330 therefore starts 2660 characters into the payload, and
                // 40 bytes become 80 dots.
                const size_t at = payload + 9 + 2 * offset;
                // A payload too short to hold the block is left as it is, so the comparison shows
                // it in full.
                if (at + 2 * length <= masked.size())
                    masked.replace(at, 2 * length, std::string(2 * length, '.'));
            };
            if (command == "41")
                blank(0, 40);
            // These three commands carry the block further in, behind their other data, where
            // command 41 starts with it.
            if (command == "46" || command == "49" || command == "50")
                blank(1330, 40);
            text += masked + "\n";
        }
        return text;
    }
    // Fills only the record in memory; nothing reaches a file until a command writes the account.
    void FillCustomer(CAccountData& account) {
        account.m_firstName = "Jane";
        account.m_lastName = "Doe";
        account.m_street = "1 Main St";
        account.m_city = "Springfield";
        account.m_state = "IL";
        account.m_zip = "62701";
        account.m_country = "United States";
        account.m_email = "jane@example.com";
    }
};

// The rows run in order against one peer and one data folder, and they build on each other.
// Creating the account writes the files that the later sign-in, update, status and closing rows
// load, so those rows cannot be moved ahead of it.
TEST_F(CommandsTest, EachCommandsRequestAndWhatItChanges) {
    // Each line gives a command's number and the peer's answer to it. The values checked in the
    // rows come from here: "Welcome aboard" from 46, the FTP host and root from 43, the trial
    // address from 49.
    StartPeer("41 config 127.0.0.1\n"
              "51 reserved 1 2\n"
              "45 params 1 0 1 ^cnv_Domains=1&Suf=com&\n"
              "48 params 0 0 0 ^cnv_Promo=1&Value=10&\n"
              "46 params 1 0 0 ^cnv_AcctAdd5=3&UserMessage=Welcome aboard&VirtRC=0&"
              "FullSiteUrl=http://mysite.example.net&\n"
              "43 params 0 0 0 ^cnv_FtpParms=4&FtpHost=ftp.example.net&FtpUser=u1&"
              "FtpAcctRoot=\\root\\sub&FtpPort=21&\n"
              "44 record ^cnv_Domains=1&UserMessage=Hi&\n"
              "50 ok\n"
              "49 trial http://free.example.net/?SiteName=TrialOne\n"
              "35 status 0\n"
              "31 ok\n");
    // A fixed source in place of random numbers, half of whatever bound is asked for (256 gives
    // 128), so that what depends on them is the same on every run.
    SetEnvelopeRandomSource([](uint32_t bound) { return bound / 2; });
    // Shared by the lambdas of the create row: run fills them and check reads them, so they have
    // to live outside both.
    CString message;
    int returnCode = 0;
    // In each row, run sends the command and returns its result, and check looks at the data
    // afterwards. The mode also decides below how the account is prepared.
    const struct {
        const char* name;
        int mode;
        std::function<int(CPellamData&)> run;
        int result;
        std::function<void(CPellamData&)> check;
    } rows[] = {
        {"reserve the site name", 1, [](CPellamData& d) { return d.m_socket.VerifySiteName(); },
         Conversation::done,
         [](CPellamData& d) {
             EXPECT_EQ(d.m_account.m_serverWords[0], 1);
             EXPECT_EQ(d.m_account.m_serverWords[1], 2);
             EXPECT_STREQ(d.m_account.m_lastName, "Doe");
             EXPECT_EQ(d.m_account.m_paymentMethod, PaymentMethod::current); // 3 became 11
         }},
        {"list the domains", 1,
         [](CPellamData& d) {
             CParamBlock answer;
             const int result = d.m_socket.GetDomains(answer);
             // The answer block is local to run, so its contents are checked here and not in
             // check.
             EXPECT_STREQ(answer.GetValue("Domains", "Suf"), "com");
             return result;
         },
         Conversation::done, [](CPellamData&) {}},
        {"validate a promotion code", 1,
         [](CPellamData& d) {
             CParamBlock request;
             request.SetValue("Promo", "Code", "P1");
             CParamBlock answer;
             const int result = d.m_socket.ValidatePromoCode(request, answer);
             EXPECT_STREQ(answer.GetValue("Promo", "Value"), "10");
             return result;
         },
         Conversation::done, [](CPellamData&) {}},
        {"create the account", 1,
         [&](CPellamData& d) {
             FillCustomer(d.m_account);
             d.m_account.m_savePassword = 1;
             // Set only so that the check can see it emptied after the command.
             d.m_account.m_cardSecurityCode = "123";
             return d.m_socket.CreateAccount(message, returnCode, "19.95", FALSE);
         },
         Conversation::done,
         [&](CPellamData& d) {
             EXPECT_STREQ(message, "Welcome aboard");
             EXPECT_TRUE(d.m_account.m_cardSecurityCode.IsEmpty()); // not kept once sent
             EXPECT_EQ(returnCode, 0);
             EXPECT_TRUE(std::filesystem::exists(ToNativePath(d.m_account.GetAccountFilePath())));
             EXPECT_STREQ(d.m_account.GetSiteUrl(), "http://mysite.example.net");
             EXPECT_TRUE(d.m_accountCreated);
             EXPECT_EQ(d.m_runOutcome, RunOutcome::accountsChanged);
             // The new account is looked up in the index, which shows that the command entered it
             // there and did not just write its files.
             CAccountEntry* entry = d.m_accountIndex.Find("mysite");
             ASSERT_NE(entry, nullptr);
             // The entry's settings are read from the stored account before the FTP fields are
             // compared.
             entry->ReadSettings();
             EXPECT_STREQ(entry->m_ftpHost, "ftp.example.net");
             // The peer sent the root as \root\sub; it is stored with forward slashes.
             EXPECT_STREQ(entry->m_ftpRoot, "/root/sub");
         }},
        {"sign in to the account", 2, [](CPellamData& d) { return d.m_socket.VerifySiteName(); },
         Conversation::done,
         [&](CPellamData& d) {
             EXPECT_EQ(d.m_account.m_serverWords[0], 1);
             EXPECT_STREQ(d.m_account.m_password, "pw1234"); // kept in the record
         }},
        {"update the account", 2,
         [](CPellamData& d) {
             // One changed field is enough to make the update send a request. The row after this
             // one changes nothing and expects none.
             d.m_account.m_city = "Shelbyville";
             return d.m_socket.UpdateAccount();
         },
         Conversation::done,
         [](CPellamData& d) {
             EXPECT_STREQ(d.m_completionMessage,
                          "\n\nYou have updated the account information for your web site. ");
             EXPECT_TRUE(d.m_accountUpdated);
             EXPECT_EQ(d.GetWizard()->MakeNavUrl("x").IsEmpty(), FALSE);
         }},
        {"an unchanged account sends nothing", 2,
         [](CPellamData& d) { return d.m_socket.UpdateAccount(); }, Conversation::done,
         [](CPellamData& d) {
             EXPECT_STREQ(d.m_completionMessage,
                          "Since the account information for your web site has not been "
                          "changed, no account update is necessary.");
         }},
        {"publish a trial site", 5, [](CPellamData& d) { return d.m_socket.PublishTrialSite(); },
         Conversation::done,
         [](CPellamData& d) {
             // The site name is taken from the end of the address in the reply and put in lower
             // case, while the display name keeps the whole address as it was sent.
             EXPECT_STREQ(d.m_account.GetSiteName(), "trialone");
             EXPECT_STREQ(d.m_account.m_displayName, "http://free.example.net/?SiteName=TrialOne");
         }},
        {"ask whether the site is live", 4,
         [](CPellamData& d) { return d.m_socket.GetPostingStatus(); }, Conversation::done,
         [](CPellamData& d) {
             EXPECT_STREQ(d.m_account.m_displayName, "sites.example.net/mysite");
         }},
        {"close the account", 3,
         [](CPellamData& d) {
             d.m_closingReason = "moving on";
             return d.m_socket.CloseAccount();
         },
         Conversation::done,
         [](CPellamData& d) {
             EXPECT_EQ(d.m_finalMessage, WizardMessage::accountClosed);
             // Read from the account's own settings, so the closing is shown to be recorded there
             // and not only in the wizard's message.
             EXPECT_STREQ(d.m_account.GetAccountIni().GetString("General", "Published"), "0");
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row gets new data, so what passes from one row to the next does so through the
        // stored files, not through memory.
        CPellamData& data = MakeData(row.mode);
        // Modes 2, 3 and 4 work on an account that exists and load it, then fill in the password
        // as a user would type it. Modes 1 and 5 start from the fixture's account instead.
        if (row.mode == 2 || row.mode == 3 || row.mode == 4) {
            ASSERT_TRUE(data.LoadAccount("mysite"));
            data.m_account.m_password = "pw1234";
            data.m_account.m_confirmedPassword = "pw1234";
        } else {
            UseAccount("mysite");
        }
        // The row is known by its name, so renaming it there means renaming it here. The
        // conversion to std::string makes this compare the text and not two pointers.
        if (row.name == std::string("an unchanged account sends nothing")) {
            // The account as the server holds it (the peer keeps no serial).
            data.m_account.m_editorSerial.Empty();
            // Signing in first fetches the server's record, so the update that follows finds no
            // difference. It is a request like any other and appears in the log too.
            ASSERT_EQ(data.m_socket.VerifySiteName(), Conversation::done);
        }
        EXPECT_EQ(row.run(data), row.result);
        row.check(data);
    }
    // Compared once, after the last row, because the golden file holds the requests of the whole
    // sequence.
    EXPECT_TEXT_MATCHES_GOLDEN(Requests(), FixtureFile("hostwizard/requests.txt"));
}

// Three sets of data are used in turn: the first writes an account with a saved password, the
// second loads it and has it refused, and the third loads it again to see what was left on disk.
TEST_F(CommandsTest, ARefusedPasswordIsClearedEverywhereAndReportedAsSuch) {
    StartPeer("41 config 127.0.0.1\n44 error 11 0 wrong password\n");
    // Names a program that does nothing and succeeds as the opener for as long as the test runs,
    // so agreeing to the recovery question opens no browser.
    ScopedEnvironment opener("QEL_OPENER", "/bin/true");
    CPellamData& created = MakeData(2);
    UseAccount("mysite", "secret1");
    // Asks for the password to be kept with the account, which is why the next load can find it.
    created.m_account.m_savePassword = 1;
    BYTE identity[Identity::size] = {};
    // The identity has to be packed before the account file is written, since the file is written
    // from it.
    ASSERT_TRUE(created.m_account.PackIdentity(identity));
    ASSERT_TRUE(created.m_account.WriteAccountFile(identity));
    created.m_accountIndex.Load(created.m_account.GetDataRoot());

    CPellamData& data = MakeData(2);
    ASSERT_TRUE(data.LoadAccount("mysite"));
    // Makes sure the password really came back from the file; otherwise finding it empty later
    // would prove nothing.
    EXPECT_STREQ(data.m_account.m_password, "secret1");
    // Answers are queued ahead, in the order the boxes appear, because the boxes come up inside
    // the call below.
    m_ui.QueueAnswer(IDOK); // the wrong-password box
    m_ui.QueueAnswer(IDOK); // the recovery question
    EXPECT_EQ(data.m_socket.VerifySiteName(), Conversation::stay);
    EXPECT_NE(LastQuestion().find("please hit OK to view recovery information"), std::string::npos);
    EXPECT_TRUE(data.m_account.m_password.IsEmpty());
    EXPECT_EQ(data.m_runOutcome, RunOutcome::passwordRefused);

    // Loaded anew from disk: an empty password here shows that the stored copy was cleared, not
    // just the one in memory.
    CPellamData& reread = MakeData(2);
    ASSERT_TRUE(reread.LoadAccount("mysite"));
    EXPECT_TRUE(reread.m_account.m_password.IsEmpty());
}

// The user types the right password after a refusal: the run no longer
// counts as refused.
TEST_F(CommandsTest, APasswordAcceptedAfterARefusalMendsTheRun) {
    // The error is given once, by times=1; the second sign-in gets the record from the line after
    // it.
    StartPeer("41 config 127.0.0.1\n44 times=1 error 11 0 wrong password\n44 record\n");
    ScopedEnvironment opener("QEL_OPENER", "/bin/true");
    CPellamData& data = MakeData(4);
    UseAccount("mysite", "wrong1");
    m_ui.QueueAnswer(IDCANCEL); // the wrong-password box
    EXPECT_EQ(data.m_socket.VerifySiteName(), Conversation::stay);
    EXPECT_EQ(data.m_runOutcome, RunOutcome::passwordRefused);
    // Both fields are filled, as they would be when the password is typed again.
    data.m_account.m_password = "pw1234";
    data.m_account.m_confirmedPassword = "pw1234";
    EXPECT_EQ(data.m_socket.VerifySiteName(), Conversation::done);
    EXPECT_EQ(data.m_runOutcome, RunOutcome::none);
}

// Error 8 is a result of its own and not a failure: the wizard is given its closing message and
// the user is asked nothing.
TEST_F(CommandsTest, AccountClosedOrNotFoundClosesItHere) {
    StartPeer("41 config 127.0.0.1\n44 error 8 0 closed\n");
    CPellamData& data = MakeData(4);
    UseAccount("mysite");
    EXPECT_EQ(data.m_socket.VerifySiteName(), Conversation::accountClosed);
    EXPECT_EQ(data.m_finalMessage, WizardMessage::accountClosed);
    EXPECT_TRUE(Questions().empty());
}

// A reply whose body was dropped on the way (the header says there is none)
// does not decode as the command's layout: a communication error, never a
// success that changes the account.
TEST_F(CommandsTest, RepliesThatLostTheirBodyAreCommunicationErrors) {
    CString message;
    int returnCode = 0;
    // Each script answers its command with a bare "ok" and no record, the form a reply has once
    // its body is lost.
    const struct {
        const char* name;
        int mode;
        const char* script;
        std::function<int(CPellamData&)> run;
    } rows[] = {
        {"a promotion code", 1, "48 ok\n",
         [](CPellamData& d) {
             CParamBlock request;
             request.SetValue("Promo", "Code", "P1");
             CParamBlock answer;
             return d.m_socket.ValidatePromoCode(request, answer);
         }},
        {"the FTP parameters", 4, "43 ok\n",
         [](CPellamData& d) {
             CParamBlock answer;
             return d.m_socket.RequestFtpParameters(answer);
         }},
        {"a new account", 1, "46 ok\n",
         [&](CPellamData& d) {
             return d.m_socket.CreateAccount(message, returnCode, "19.95", FALSE);
         }},
        {"a trial site", 5, "49 ok\n",
         [](CPellamData& d) { return d.m_socket.PublishTrialSite(); }},
        {"the domains", 1, "45 ok\n",
         [](CPellamData& d) {
             CParamBlock answer;
             return d.m_socket.GetDomains(answer);
         }},
        {"the posting status", 4, "35 ok\n",
         [](CPellamData& d) { return d.m_socket.GetPostingStatus(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new peer for each row, since the answer differs; the reset at the end of the loop ends
        // it before the next one starts.
        StartPeer(std::string("41 config 127.0.0.1\n") + row.script);
        CPellamData& data = MakeData(row.mode);
        UseAccount("mysite");
        FillCustomer(data.m_account);
        // Questions pile up over the rows, so the count is taken first. Without it, the box left
        // by an earlier row could pass for this row's.
        const size_t questions = Questions().size();
        EXPECT_EQ(row.run(data), Conversation::failed);
        ASSERT_GT(Questions().size(), questions);
        EXPECT_NE(LastQuestion().find("receive data from server"), std::string::npos)
            << LastQuestion();
        EXPECT_NE(LastQuestion().find("1050"), std::string::npos) << LastQuestion();
        EXPECT_FALSE(data.m_accountCreated);
        // Checked for every row, though it matters most for the new account: nothing may be
        // written when its reply cannot be read.
        EXPECT_FALSE(std::filesystem::exists(ToNativePath(data.m_account.GetAccountFilePath())));
        m_peer.reset();
    }
}

// No peer is started here, so these results are decided from the mode alone, before any server is
// needed.
TEST_F(CommandsTest, CommandsRefuseTheWrongMode) {
    CPellamData& data = MakeData(4);
    UseAccount("mysite");
    CString message;
    int returnCode = 0;
    EXPECT_EQ(data.m_socket.CreateAccount(message, returnCode, "", FALSE), Conversation::notDone);
    EXPECT_NE(LastQuestion().find("continue this operation"), std::string::npos);
    EXPECT_NE(LastQuestion().find("2028 - 0 - 0 - 0"), std::string::npos);
    // A trial site is published in mode 5, so mode 4 is turned down here just as it was for
    // creating an account.
    EXPECT_EQ(data.m_socket.PublishTrialSite(), Conversation::notDone);
    // In mode 3 the status question is not refused but simply counts as done, with no server to
    // answer it.
    CPellamData& closing = MakeData(3);
    EXPECT_EQ(closing.m_socket.GetPostingStatus(), Conversation::done);
}

} // namespace
