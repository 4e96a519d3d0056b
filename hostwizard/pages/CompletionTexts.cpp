/*
 * Picks the text that closes the wizard. A constant table maps completion ids to messages, and
 * CompletionMessage searches it, adding a wizard string for one id. FinalPageText asks that lookup
 * first and falls back to two other fields of the wizard's data, so an empty string from the
 * lookup is what lets the fallbacks run.
 */
#include "hostwizard/pages/CompletionTexts.h"

#include "hostwizard/PellamData.h"
#include "hostwizard/WizardStrings.h"

namespace {

struct CompletionEntry {
    UINT id;
    const char* text;
};

// The lookup walks the table from the top, so the order of entries is free, but with a repeated id
// only the first would be found. Line breaks and tabs belong to the texts: 270 and 298 start at
// once, 251 and 271 after one break, the others after two.
constexpr CompletionEntry kCompletions[] = {
    {191, "\n\nYour site will be activated and visible on the Internet soon - please wait for the "
          "View Site Now button to be activated. You may press it to see your site live on the "
          "Internet."},
    {192, "\n\nYour site will be activated and visible on the Internet after we received your "
          "credit card information fax."},
    {211, "\n\nYour website has been copied to the servers.\n\nThe servers are updating your "
          "site.\n\nPlease wait for the \"View Site Now\" button to be activated and then you can "
          "view your updated site."},
    {212, "\n\nYou've updated web site files and account information for your web site\n\nThe "
          "servers will be updating your site within the next 10 minutes."},
    {213, "\n\nYou've updated your web site.\n The servers will be updating your site within the "
          "next 10 minutes.\n\nHowever, since the account information has not been changed, no "
          "account update is necessary."},
    {251, "\nYou have created a new web site account. The site name is displayed above. You will "
          "still need to upload your web site to the server. Uploading will make your site "
          "visible on the Internet.\n\nPlease click the \"Publish to Web\" button on the menu "
          "above to upload your site."},
    {264, "\n\nThe name of your new web site is displayed above.\n\nHowever, since there were no "
          "web site files in the folder you chose to publish.\nPlease choose a folder with "
          "website files in it or call Technical Support for help."},
    {265, "\n\nNo need to update your web site because your web site files have not been changed "
          "since your last update."},
    {266, "\n\nYou have updated the account information for your web site.\n\nHowever, since "
          "your web site files have not een changed since your last update, no web site files "
          "have been uploaded to the server."},
    {267, "\n\nThe account information has not been changed, so no account update is "
          "necessary.\n\nYour web site files have not been changed since your last update, so no "
          "web site files have been uploaded to the server."},
    {270, "The name of your new website is displayed above. However, your web site files have not "
          "been successfully uploaded to the server. You must perform 'Update Site' to upload "
          "your web site files."},
    {271, "\nThe server will be updating your site soon - when the \"View Site Now\" button is "
          "activated you may push it to view your site.\n\n"},
    // The steps go on to their end, as the other steps' text has them.
    {298, "Although your web site was created successfully, the Quenlet was unable to upload the "
          "files from your computer to the Internet.\n\n\tTo upload your files:\n\t\t1. Run the "
          "Quenlet again.\n\t\t2. Select 'Update Your Web Site'.\n\t\t3. Step through the wizard "
          "using the 'Next' button."},
};

} // namespace

CString CompletionMessage(UINT id) {
    for (const CompletionEntry& entry : kCompletions) {
        if (entry.id != id)
            continue;
        // The message is copied because the table is constant and the next step may lengthen it.
        CString text(entry.text);
        // This addition is reached only for an id that has a table entry, since the test sits
        // inside the match.
        if (id == WizardString::trialPublished)
            text += GetWizardString(WizardString::trialRemoved);
        return text;
    }
    // An unknown id is no error here: the empty text tells FinalPageText to look further.
    return CString();
}

// The first source that gives a text wins, and the sources are not joined. With m_completionId 265
// the table's message is returned even if m_completionMessage is filled; with an id that the table
// lacks, m_completionMessage is used if it has text, and m_finalMessage comes last.
CString FinalPageText(const CPellamData& data) {
    const CString chosen = CompletionMessage(data.m_completionId);
    if (!chosen.IsEmpty())
        return chosen;
    if (!data.m_completionMessage.IsEmpty())
        return data.m_completionMessage;
    // Zero in m_finalMessage means that no string was chosen, so it is not looked up and the page
    // text stays empty.
    return data.m_finalMessage ? CString(GetWizardString(data.m_finalMessage)) : CString();
}
