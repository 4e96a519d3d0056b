/*
 * Converts between control text and typed fields, in the direction fixed when the exchange is
 * constructed. When saving, the number methods parse into a local and assign the field only on
 * success, so refused text leaves the old value in place. Fields accepted before or after a
 * refusal are still written, as nothing is rolled back. Only the first refusal is kept, so the
 * order of a page's calls decides which message it shows.
 */
#include "app/editors/legacy/Exchange.h"

#include "platform/base/NumberFormat.h"
#include "platform/base/RangeRefusal.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

// Strips spaces and tabs only; null text and all-blank text both come back empty, which the
// parsers refuse.
std::string Trimmed(const char* text) {
    std::string value = text ? text : "";
    const size_t first = value.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const size_t last = value.find_last_not_of(" \t");
    return value.substr(first, last - first + 1);
}

bool ParseWhole(const char* text, long long& value) {
    const std::string trimmed = Trimmed(text);
    if (trimmed.empty())
        return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise refuse a good number.
    errno = 0;
    value = std::strtoll(trimmed.c_str(), &end, 10);
    // The end pointer must reach the terminator: "42" passes, while "42a" and "4.2" stop early and
    // fail. The output may already be changed on failure, so callers pass a local.
    return errno == 0 && end && *end == '\0';
}

} // namespace

bool ParseExchangeInt(const char* text, int32_t& value) {
    long long number = 0;
    // The wider type lets 2147483648 parse normally and then fail the range test instead of
    // wrapping to a negative number.
    if (!ParseWhole(text, number) || number < std::numeric_limits<int32_t>::min() ||
        number > std::numeric_limits<int32_t>::max())
        return false;
    value = int32_t(number);
    return true;
}

bool ParseExchangeUnsigned(const char* text, uint32_t& value) {
    long long number = 0;
    // The search for a minus sign also refuses "-0", which would otherwise parse as 0 and pass the
    // range test.
    if (Trimmed(text).find('-') != std::string::npos || !ParseWhole(text, number) || number < 0 ||
        number > std::numeric_limits<uint32_t>::max())
        return false;
    value = uint32_t(number);
    return true;
}

bool ParseExchangeFloat(const char* text, double& value) {
    const std::string trimmed = Trimmed(text);
    if (trimmed.empty())
        return false;
    // strtod takes its decimal mark from the numeric locale, so this has to be in place before the
    // call; under a comma locale "1.5" would stop at the period.
    ScopedCNumericLocale period;
    char* end = nullptr;
    const double number = std::strtod(trimmed.c_str(), &end);
    // The finite test turns away "inf" and "nan", which strtod accepts, and numbers too large for
    // a double, such as "1e999".
    if (!end || *end != '\0' || !std::isfinite(number))
        return false;
    value = number;
    return true;
}

// Control id 0 means that nothing was refused, so a refusal counts only with a nonzero id.
void CDataExchange::Refuse(int id, const char* message) {
    if (m_refusedControl != 0)
        return;
    m_refusedControl = id;
    m_message = message;
}

void CDataExchange::Int(int id, int32_t& value) {
    if (!m_saving) {
        CString text;
        text.Format("%d", int(value));
        m_controls.SetControlText(id, text);
        return;
    }
    int32_t typed = 0;
    if (!ParseExchangeInt(m_controls.GetControlText(id), typed)) {
        Refuse(id, kIntegerMessage);
        return;
    }
    value = typed;
}

void CDataExchange::Unsigned(int id, uint32_t& value) {
    if (!m_saving) {
        CString text;
        text.Format("%u", unsigned(value));
        m_controls.SetControlText(id, text);
        return;
    }
    uint32_t typed = 0;
    if (!ParseExchangeUnsigned(m_controls.GetControlText(id), typed)) {
        Refuse(id, kUnsignedMessage);
        return;
    }
    value = typed;
}

void CDataExchange::Float(int id, double& value, int decimals) {
    if (!m_saving) {
        std::string text;
        AppendFixedC(text, value, decimals);
        // Zeros are dropped only behind a decimal point: "2.50" becomes "2.5" and "3.00" becomes
        // "3", but "100" keeps its zeros.
        if (text.find('.') != std::string::npos) {
            text.erase(text.find_last_not_of('0') + 1);
            if (text.back() == '.')
                text.pop_back();
        }
        m_controls.SetControlText(id, text.c_str());
        return;
    }
    double typed = 0;
    if (!ParseExchangeFloat(m_controls.GetControlText(id), typed)) {
        Refuse(id, kNumberMessage);
        return;
    }
    value = typed;
}

void CDataExchange::Text(int id, CString& value, int limit) {
    if (!m_saving) {
        if (limit > 0)
            m_controls.LimitControlText(id, limit);
        m_controls.SetControlText(id, value);
        return;
    }
    CString typed = m_controls.GetControlText(id);
    // The text is cut here as well, so the field keeps to the limit even if the control holds a
    // longer text.
    if (limit > 0 && typed.GetLength() > limit)
        typed = typed.Left(limit);
    value = typed;
}

void CDataExchange::Check(int id, int& state) {
    if (m_saving)
        state = m_controls.GetCheckState(id);
    else
        m_controls.SetCheckState(id, state);
}

void CDataExchange::Radio(int firstId, int count, int& choice) {
    if (m_saving)
        choice = m_controls.GetRadioChoice(firstId, count);
    else
        m_controls.SetRadioChoice(firstId, count,
                                  choice >= 0 && choice < count ? choice : kNoRadioChosen);
}

void CDataExchange::ComboIndex(int id, int& index) {
    if (m_saving)
        index = m_controls.GetComboIndex(id);
    else
        m_controls.SetComboIndex(id, index);
}

void CDataExchange::ComboText(int id, CString& text) {
    if (m_saving)
        text = m_controls.GetControlText(id);
    else
        m_controls.SetControlText(id, text);
}

void CDataExchange::ComboData(int id, uint32_t& data) {
    if (m_saving)
        data = m_controls.GetComboData(id);
    else
        m_controls.SetComboData(id, data);
}

void CDataExchange::Slider(int id, int& position) {
    if (m_saving)
        position = m_controls.GetSliderPosition(id);
    else
        m_controls.SetSliderPosition(id, position);
}

void CDataExchange::IntRange(int id, int32_t value, int low, int high) {
    // After a refusal the field may still hold its old value, which was not typed and must not be
    // judged, so the range check is skipped.
    if (!m_saving || Refused())
        return;
    CString message;
    if (FindRangeRefusal({{id, int(value), low, high}}, message) != 0)
        Refuse(id, message);
}
