// The printable payment forms without a window: the keys that the fax and
// the cheque form fill in, the filling of a template's placeholders, and the
// printing of the filled copy through the print spooler.
#pragma once

#include "platform/base/CString.h"

#include <string>
#include <utility>
#include <vector>

namespace PaymentForms {

inline constexpr const char* kFaxTemplate = "faxform.wri";
inline constexpr const char* kCheckTemplate = "Chckform.wri";

// One key with the text it stands for, in the order the filling tries them.
using FormKeys = std::vector<std::pair<std::string, std::string>>;

// What the forms say about the customer and the service.
struct FormFacts {
    CString displayName;
    CString firstName, lastName;
    CString street, street2, city, state, zip, country;
    CString email;
    CString dayPhone, faxPhone; // as stored, extension brackets and all
    CString serviceFax;
    CString servicePhone;
    CString serviceAddress1, serviceAddress2, serviceCity, serviceState, serviceZip;
    CString planPrice;
    float domainFee = 0;
};
FormKeys FaxFormKeys(const FormFacts& facts);
FormKeys CheckFormKeys(const FormFacts& facts);

// The template with every "<<key ... *" placeholder replaced by the key's
// text, padded with blanks or cut to the placeholder's width: the filled
// form is exactly as long as the template.
std::string FillFormTemplate(const std::string& form, const FormKeys& keys);

// How a print ended; `message` says why it failed.
struct PrintResult {
    bool printed = false;
    CString message;
};
// Reads the template from the installation folder, fills it into a private
// temporary file and hands that to `lp`, removing it once `lp` has taken it.
PrintResult PrintForm(const char* installationFolder, const char* templateName,
                      const FormKeys& keys);

} // namespace PaymentForms
