/*
 * Checks host names and builds the address a button opens. Both the stored host and the caller's
 * go through IsBareHostName, so no scheme, port, path or blank can slip in with them.
 */
#include "app/editors/legacy/webaid/WebAid.h"

#include "platform/system/Profile.h"

#include <cctype>
#include <cstring>

bool IsBareHostName(const char* host) {
    if (!host)
        return false;
    const size_t length = std::strlen(host);
    if (length == 0 || length > 253)
        return false;
    size_t label = 0;
    char previous = '.';
    for (size_t i = 0; i < length; ++i) {
        // Without the cast, a byte above 127 could reach isalnum as a negative value, which is
        // undefined.
        const unsigned char c = static_cast<unsigned char>(host[i]);
        if (c == '.') {
            if (label == 0 || previous == '-')
                return false;
            label = 0;
        } else if (std::isalnum(c) || c == '-') {
            if (c == '-' && label == 0)
                return false;
            if (++label > 63)
                return false;
        } else {
            return false;
        }
        previous = char(c);
    }
    // A trailing dot leaves the label count at 0 and fails here, as does a final hyphen.
    return label > 0 && previous != '-';
}

CString WebAidHost() {
    const CString stored = GetProfileString(kWebAidSection, kWebAidHostValue, "");
    return IsBareHostName(stored) ? stored : CString(kWebAidDefaultHost);
}

CString WebAidAddress(int buttonId, const char* host) {
    if (!IsBareHostName(host))
        return CString();
    for (const WebAidButton& button : kWebAidButtons) {
        if (button.id == buttonId) {
            CString address;
            address.Format("http://%s%s", host, button.path);
            return address;
        }
    }
    return CString();
}
