/*
 * Keeps the wizard's message texts in a constant array ordered by id and finds one by binary
 * search. A caller passes one of the WizardString constants to GetWizardString, which narrows the
 * array with std::lower_bound, tests that the entry it stopped at really carries that id, and
 * returns a pointer to that entry's literal. The search depends on the order of the array, so a
 * static_assert checks the order while compiling and a misplaced entry stops the build. The array
 * is constant, so no set-up call is needed before the first lookup. Texts that hold %s or %ld come
 * back unfilled, and the formatting is left to the caller.
 */
#include "hostwizard/WizardStrings.h"

#include <algorithm>
#include <iterator>

namespace {

// One row of the table, pairing an id with its text. A new message needs two edits: a constant in
// the WizardString namespace and a row here, placed by the constant's number and not by its name
// or its position in the header. A text with id 202, for example, would go between paymentMissing
// (201) and faxInvalid (203). The array takes its length from its rows, so there is no count to
// update. A constant without a row still compiles, and asking for it then yields the empty text.
struct WizardStringEntry {
    // The search key. Ids need not be consecutive: cardNumberInvalid is 108 and the next row,
    // domainRegistered, is 120, and the table jumps from 356 to 5021. Giving a constant a new
    // number can therefore force its row to move, even though the row itself names only the
    // constant. Changing zipFormat from 200 to 202, for instance, would put it after
    // paymentMissing (201), and the build would stop until the two rows were swapped.
    UINT id;
    // Points to a string literal, so nothing has to be freed and the text must not be written to.
    // Some texts are printf-style formats, and a change to their placeholders must be matched
    // wherever they are formatted, in number, order and type. communicationError takes three %s
    // and then four %ld, while applicationError takes two %s and then four %ld. Others are pieces
    // made to be joined: createdNotUploaded ends with the step number "1." and
    // createdNotUploadedSteps goes on with "Run the %s again", so neither reads properly alone,
    // and spaces or line breaks at their ends matter.
    const char* text;
};

// Sorted by id.
constexpr WizardStringEntry kStrings[] = {
    {WizardString::socketsFailed, "Windows sockets initialization failed."},
    {WizardString::passwordsDiffer, "The Password and Verify Password entries don't match. Please "
                                    "reenter the  same password in each field."},
    {WizardString::requiredFields,
     "The following fields are required for our records:\nFirst Name\nLast Name\nAddress\nCity, "
     "State, Zip\nCountry\nEMail Address\n\nContact Phone Number"},
    {WizardString::cardDetailsMissing,
     "You must enter the following credit card information: your name as is appears on the "
     "card, the credit card number, and the expiration date."},
    {WizardString::cardNumberInvalid,
     "The credit card number is not valid; please check and reenter your credit card number. "
     "Also make sure that the correct credit card type is selected by the buttons above the name "
     "field."},
    {WizardString::domainRegistered,
     "Your domain is being registered.\n\nThe registration process takes 24 to 48 hours to "
     "complete.\n\nYour website can be viewed at: \n\n%s"},
    {WizardString::accountInformation,
     "Unable to get your account information. Please perform the following steps:\n\n1. Reboot "
     "your computer and retry this operation.\n2. Re-publish this web folder.\n3. Press F1 for "
     "additional instruction."},
    {WizardString::lowDiskSpace,
     "The %s is unable to continue the %s operation because your '%s' drive is running out of "
     "free disk space.\n\nPress F1 for additional information."},
    {WizardString::domainNameTooLong,
     "Domain name is too long. please use these guidelines to assist you in choosing a name:\n\n* "
     "Names can include only alphanumeric characters (a-z and 0-9) and the hyphen (-). \n* No "
     "other characters are permitted. \n* Names may have no more than 63 characters, including "
     "the 4-character designation of .com, .org, or .net. \n* The first and last characters in a "
     "name must be alphabetic. \n* Single character names are not allowed. \n* Blank spaces are "
     "not allowed. \n"},
    {WizardString::passwordIncorrect, "The password you entered was incorrect.\nPlease make sure "
                                      "you have the right password and try again."},
    {WizardString::enterSiteName, "Please enter a web site name."},
    {WizardString::siteNameInvalid,
     "The site name you entered is not valid!\n\nThe Internet requires website names to "
     "conform to the following guidelines:\n* Names can include only alphanumeric characters "
     "(a-z and 0-9) and the hyphen (-). \n* No other characters are permitted. \n* Names may have "
     "no more than 63 characters. \n* Single character names are not allowed. \n* Blank spaces "
     "are not allowed.\n* Names cannot begin or end with a hyphen (-)"},
    {WizardString::enterPassword, "Please enter a password."},
    {WizardString::passwordLength, "Your password must be 4 to 10 characters long."},
    {WizardString::passwordSpaces,
     "Invalid password format; the password cannot contain any spaces."},
    {WizardString::faxExplanation,
     "If you would like to send your credit card information via Fax, please use the \"Print Fax "
     "Form\" button below.  This button will print a form that you can use to send in your credit "
     "card information.  "},
    {WizardString::faxBilling,
     "Your credit card will be billed on a monthly basis.  Your site will be activated upon "
     "receipt of your valid credit card information."},
    {WizardString::stateFormat,
     "Invalid state format. Please enter the  two-letter state abbreviation."},
    {WizardString::zipFormat, "Invalid zip code format. Please enter your five-digit zip code."},
    {WizardString::paymentMissing, "Please enter your payment information."},
    {WizardString::faxInvalid, "Invalid fax phone number."},
    {WizardString::homePhoneInvalid, "Invalid home phone number."},
    {WizardString::workPhoneInvalid, "Invalid work phone number."},
    {WizardString::cardExpiryMissing, "Please enter your credit card expiration date."},
    {WizardString::cardExpiryFormat, "Invalid credit card expiration date format. Please use one "
                                     "of the following formats: 01/99 or 01/1999."},
    {WizardString::cardExpired, "Your credit card has expired.  Please enter a different credit "
                                "card number or verify your credit card expiration date."},
    {WizardString::accountUpdated,
     "\n\nYou have updated the account information for your web site. "},
    {WizardString::accountUnchanged, "Since the account information for your web site has not "
                                     "been changed, no account update is necessary."},
    {WizardString::noValidSite,
     "Warning! - This folder does not contain a valid web site.  A web site must contain a file "
     "called \"index.htm\" or \"index.html\" in order for most web browsers to correctly view the "
     "site.\n\rIf you intended to do this press \"OK\", if not press \"Cancel\" and return to "
     "Haldora Zivir and create a page called \"index\"."},
    {WizardString::optionsAbout, "%s\n\nHosting services by %s"},
    {WizardString::siteNameTaken,
     "The site name: %s\n has already been published.\n\nPlease enter a different web site "
     "name."},
    {WizardString::closeFailed, "Unable to close your account. Please retry again later."},
    {WizardString::accountMadeNoUpload,
     "\nYou have created a new web site account. The site name is displayed above. You will still "
     "need to upload your web site to the server. Uploading will make your site visible on the "
     "Internet.\n\nPlease click the \"Publish to Web\" button on the menu above to upload your "
     "site."},
    {WizardString::trialEmptyFolder, "Unable to find any files in '%s' folder. Please copy your "
                                     "web files to this folder and then retry."},
    {WizardString::trialPublished, "Your trial web site has been published.\n\n"},
    {WizardString::trialRemoved,
     "After 24 hours, the site will be removed and you are encouraged to establish a regular "
     "account with us.\n\nYou have been sent an email with a link to your trial site."},
    {WizardString::planLimit,
     "The total size of you web site transfer exceeds your current plan limit of %s. Your files "
     "require %s.\n\nIf you need more space, consider upgrading to a higher level plan. Take a "
     "look at the options by pressing OK.\n\nAlternatively, you can reduce the size of your "
     "website by removing some of your larger images or media files.\n\nWould you like to see "
     "more about the plan options now?"},
    {WizardString::applicationError,
     "%s was unable to %s due to an application error.\n\nPress 'F1' for help on how to remedy "
     "this error, or click on 'OK' to cancel the requested operation.\n\nThe error code is %ld - "
     "%ld - %ld - %ld."},
    {WizardString::communicationError,
     "The %s was unable to %s due to a communications error. Common errors include:\n\n  - No "
     "connection to the Internet.\n  - A firewall blocking the outbound connection.\n  - Access "
     "via a corporate network that is not allowing server access.\n\nClick on the 'Help' "
     "button for help on how to remedy this error, or click on the 'OK' button to %s.\n\nThe "
     "error code is %ld - %ld - %ld - %ld."},
    {WizardString::folderTooBig,
     "Unable to process your web site folder because the total size of all the files is too big. "
     "Please verify that this folder is correct and that the total file size does not exceed that "
     "allowed by your Service Plan."},
    {WizardString::selectSite, "Please select a site name."},
    {WizardString::planWithoutDomains,
     "Your current web site is a domain web site.\nThe %s does not support domain "
     "names.\n\nPlease select a service plan that supports domain names."},
    {WizardString::accountClosed,
     "The account for your web site has been closed.  if you would like to re-open your site, "
     "please contact us.\n\nThe server will be removing your site soon."},
    {WizardString::emailConfirm,
     "The e-mail address you entered does not look like an Internet e-mail address.\n\nPress "
     "'Cancel' to correct it, or 'OK' to continue without correcting it.\n\nExamples: "
     "jane.doe@example.com, sales@example.org"},
    {WizardString::selectCountry, "Please select your country."},
    {WizardString::oneFreeSite, "Only one free 30-day web site is allowed per purchase. "},
    {WizardString::oneFreeSiteUpgrade,
     "You may upgrade to a full web site by choosing one of the credit card payment options."},
    {WizardString::createdNotUploaded,
     "The %s was unable to %s due to a communications error. Common errors include:\n\n  - No "
     "connection to the Internet.\n  - A firewall blocking the outbound connection.\n  - Access "
     "via a corporate network that is not allowing server access.\n\nYour account was created "
     "sucessfully, but your web site files were not uploaded to the Internet.\n\nPlease do the "
     "following to finish uploading your web site files:\n\t1.  "},
    {WizardString::createdNotUploadedSteps,
     "Run the %s again.\n\t2.  Select 'Update Your Web Site'.\n\t3.  Step through the wizard "
     "using the 'Next' button.\n\nThe error code is %ld - %ld - %ld - %ld."},
    {WizardString::resumeUpload,
     "%s was unable to complete the upload of your web site.\n\nWould your like to resume the "
     "uploading operation?"},
    {WizardString::siteNameTooLong, "Please enter a site name of no more than 63 characters."},
    {WizardString::cardSafety,
     "%s's Wizard technology utilizes multiple levels of encryption to keep your credit card and "
     "personal information safe.\n\nYour credit card information is encrypted prior to sending it "
     "over the Internet and thus is never available to prying eyes while in transit to our "
     "servers.\n\nOur servers store your credit card information on databases that are NOT "
     "accessible via the Internet. These databases are not even connected to the Internet to avoid "
     "the possibility of a hacker gaining access to them.\n\n%s has been in business since 1995 "
     "and we pride ourselves on maintaining high security standards for our customers.\r\n\r\nIf "
     "you should ever have any questions about this or any other issue please feel free to call us "
     "at: %s\n"},
    {WizardString::cardExpiredChoose, "Your credit card has expired.  Please enter another card or "
                                      "re-enter the card expiration date."},
    {WizardString::domainSiteHint,
     "With a domain of your own your web address looks like http://www.yourname.com and your "
     "e-mail address like you@yourname.com.\n\nWith a domain you already own, your site keeps "
     "the address you have now."},
    {WizardString::domainCharges, "There are modest charges for purchasing a new domain name."},
    {WizardString::closeSupportStart,
     "We'd like the opportunity to correct any problems or concerns you might have. If you could "
     "please call us on our toll free number %s, "},
    {WizardString::closeSupportEnd,
     "we will make every effort to correct your problem/concern and keep your business.\n(Closing "
     "an account may take several minutes)"},
    {WizardString::fullUploadText, "Transfers your entire web site to the %s server. All files "
                                   "from your local folder will be transferred to the server."},
    {WizardString::domainNameInvalid,
     "The Domain Name you entered is not valid, please use these guidelines to assist you in "
     "choosing a name:\n\n* Names can include only alphanumeric characters (a-z and 0-9), the "
     "period (.), and the hyphen (-). \n* No other characters are permitted. \n* Names may have "
     "no more than 63 characters, including the 4-character designation of .com, .org, or .net. "
     "\n* The first and last characters in a name must be alphabetic or numeric. \n* Single "
     "character names are not allowed. \n* Blank spaces are not allowed.\n\nNOTE: It is not "
     "necessary to type in the \"http://\" part of your domain name."},
    {WizardString::emailNotInternet,
     "The e-mail address you entered is not an Internet e-mail address.\n\nPlease press 'OK' and "
     "change it.\n\nExample: jane.doe@example.com"},
    {WizardString::closeAccountQuestion,
     "If you are closing your account because you are having uploading or publishing problems, "
     "press 'Cancel' and contact us at %s. \n\nWe will be happy to help you resolve any issues "
     "you may be experiencing.\n\nIf you still want to close your account press 'OK'."},
    {WizardString::freeSiteLimit,
     "The total size of you web site transfer exceeds the free site limit of %s. Your files "
     "require %s.\n\nIf you need more space, we have several paid options that we are happy to "
     "offer to you. Take a look at the options by pressing OK.\n\nAlternatively, you can reduce "
     "the size of your website by removing some of your larger images or media files.\n\nWould "
     "you like to see more about the paid options now?"},
    {WizardString::freeSiteNameTaken,
     "The site name: %s is a free account.\n\nPress OK if you would like to use this name for "
     "your upgraded account.\n\nYou are free to choose whatever domain name you would like, "
     "provided it's available.\n\nPress Cancel if you want a domain name that's different from "
     "your free account name."},
    {WizardString::noDomainExtension,
     "The web site you typed in doesn't appear to have a domain extension.\nIn order to "
     "transfer a domain to our servers, we must know the extension.\n\nThis is typically "
     "something like \".com\" or \".org\".\n\nPlease type in the web site name you wish to "
     "transfer including\n the domain extension (such as \".com\" or \".org\" or \".net\")\n\nIf "
     "you continue to have problems with this, please call our\n toll free tech support - you'll "
     "find the number at \nthe bottom left of the publishing wizard."},
    {WizardString::siteClosed,
     "The web site %s has been closed.\n\nYou will not be able to update or change this "
     "site.\n\n If you would like to contact tech support and inquire about this site, "
     "\n\n\tplease call: %s"},
    {WizardString::cardIdLength,
     "The number of digits entered for the Card ID is not correct!\r\n\r\nVisa/Mastercard requires "
     "3 digits\r\n\r\nAmerican Express requires 4 digits.\r\n\r\nIf you're having troubles, please "
     "push the \"What is this?\"\r\nbutton next to the Card ID field or call our tech support "
     "line."},
    {WizardString::shortSiteName,
     "You have entered a site name that is less than 3 characters.\nWe recommend at least 3 "
     "characters for your site name.\n\nA name this short is often taken by double-extension "
     "domains such as ab.co.uk.\n\nPress OK to use the name\nor Cancel to go back and change it."},
    {WizardString::passwordMinimum,
     "Passwords must be at least 6 (six) characters in length!\n\nTo enter a new password press "
     "No.\nIf this is an existing account press Yes."},
    {WizardString::deleteProfileQuestion,
     "This will remove all your account information shutting off access to this account until you "
     "do an account recovery!\n\nThis will NOT close your account on our servers and you will "
     "continue to be billed!\n\nAre you sure you want to do this?"},
    {WizardString::profileRemoved, "Your profile has been removed, the publisher will now Exit."},
    {WizardString::noHomePageWarning,
     "Warning! This folder does not contain a file called \"index.html\" or \"index.htm\". You "
     "will need a file of this name for a typical internet user to see your site. If you intended "
     "to publish without one of these files, please click the Next button below. If you wanted an "
     "index file as part of your site, please cancel this wizard and create an index file using "
     "the editor."},
};

// The lookup below halves the table: an entry out of order would be lost.
static_assert(std::is_sorted(std::begin(kStrings), std::end(kStrings),
                             [](const WizardStringEntry& a, const WizardStringEntry& b) {
                                 // Compares the ids alone, in the same ascending direction as the
                                 // comparison in GetWizardString; the two must change together, or
                                 // this check would approve an order that the search cannot use.
                                 // Because the comparison is strict, is_sorted objects only when a
                                 // row's id is smaller than the one before it. Rows 104, 101 fail
                                 // the build, while two neighbouring rows with the same id pass.
                                 // Uniqueness therefore has to be kept by hand: with a duplicate,
                                 // the lookup stops at the first of the two and the second text is
                                 // not reached.
                                 return a.id < b.id;
                             }),
              "the wizard's strings must stay sorted by id");

} // namespace

// Finds the first row whose id is not below the wanted one, which takes about seven comparisons
// for the 71 rows where a scan could take 71. The result is never null, so a caller can hand it
// straight to a formatting or display call. It points into constant data that lasts as long as the
// program, so a caller may keep it but must not free it. An unknown id raises no error and shows
// up only as an empty text. CloseSupportText in the account pages uses it this way, formatting the
// first of two texts and appending the second.
const char* GetWizardString(UINT id) {
    auto found =
        std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                         [](const WizardStringEntry& entry, UINT key) { return entry.id < key; });
    // lower_bound gives a position and not a match, so both tests are needed. For 200 it stops at
    // zipFormat, the ids agree and the text is returned. For 202 it stops at faxInvalid (203), and
    // without the id test the caller would get the fax message. For 50 it stops at the first row,
    // 101, and the id test again rejects it. For 7000 each id is smaller, so it returns the end of
    // the array, where there is no row to read; the end test must stay on the left of the && so
    // that found->id is not evaluated there.
    return found != std::end(kStrings) && found->id == id ? found->text : "";
}
