#include "hostwizard/WizardStrings.h"

#include <algorithm>
#include <iterator>

namespace {

struct WizardStringEntry {
    UINT id;
    const char* text;
};

// Sorted by id.
constexpr WizardStringEntry kStrings[] = {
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
    {WizardString::accountInformation,
     "Unable to get your account information. Please perform the following steps:\n\n1. Reboot "
     "your computer and retry this operation.\n2. Re-publish this web folder.\n3. Press F1 for "
     "additional instruction."},
    {WizardString::passwordIncorrect, "The password you entered was incorrect.\nPlease make sure "
                                      "you have the right password and try again."},
    {WizardString::enterPassword, "Please enter a password."},
    {WizardString::passwordLength,
     "Your password must be longer than 4 characters and shorter than 10 characters."},
    {WizardString::passwordSpaces,
     "Invalid password format; the password cannot contain any spaces."},
    {WizardString::stateFormat,
     "Invalid state format. Please enter the  two-letter state abbreviation."},
    {WizardString::zipFormat, "Invalid zip code format. Please enter your five-digit zip code."},
    {WizardString::faxInvalid, "Invalid fax phone number."},
    {WizardString::homePhoneInvalid, "Invalid home phone number."},
    {WizardString::workPhoneInvalid, "Invalid work phone number."},
    {WizardString::cardExpiryMissing, "Please enter your credit card expiration date."},
    {WizardString::cardExpiryFormat, "Invalid credit card expiration date format. Please use one "
                                     "of the following formats: 01/99 or 01/1999."},
    {WizardString::cardExpired, "Your credit card has expired.  Please enter a different credit "
                                "card number or verify your credit card expiration date."},
    {WizardString::applicationError,
     "%s was unable to %s due to an application error.\n\nPress 'F1' for help on how to remedy "
     "this error, or click on 'OK' to cancel the requested operation.\n\nThe error code is %ld - "
     "%ld - %ld - %ld."},
    {WizardString::emailConfirm,
     "The e-mail address you entered does not look like an Internet e-mail address.\n\nPress "
     "'Cancel' to correct it, or 'OK' to continue without correcting it.\n\nExamples: "
     "jane.doe@example.com, sales@example.org"},
    {WizardString::selectCountry, "Please select your country."},
    {WizardString::emailNotInternet,
     "The e-mail address you entered is not an Internet e-mail address.\n\nPlease press 'OK' and "
     "change it.\n\nExample: jane.doe@example.com"},
};

} // namespace

const char* GetWizardString(UINT id) {
    auto found =
        std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                         [](const WizardStringEntry& entry, UINT key) { return entry.id < key; });
    return found != std::end(kStrings) && found->id == id ? found->text : "";
}
