// The web aid sheet's windowless part: its introduction, the six buttons
// of its Select page and the page of the outside statistics service each
// opens. The service's host is a setting; only a bare host name is taken
// (anything else falls back to the default), and the address is always
// plain http on that host.
#pragma once

#include "platform/base/CString.h"

inline constexpr int kWebAidIntroPage = 679;
inline constexpr int kWebAidSelectPage = 689;
inline constexpr int kWebAidFinishPage = 690;
inline constexpr int kWebAidIntroText = 1859;
inline constexpr int kWebAidFinishText = 1860;

inline constexpr const char* kWebAidIntroduction =
    "The Web Aid Wizard provides links to add special features to your Web Site.\n\nYou must be "
    "connected to the Internet to access the 3rd party web sites that provide these services. "
    "Follow their instrctions to create your custom HTML code. Select the code with your mouse "
    "and press CTRL-C to copy it.\n\nWhen you are finished close the the browser and select the "
    "OK Button. The HTML text editor will be opened with your code already copied into it.";

struct WebAidButton {
    int id;
    int picture;
    const char* path;
};
// In the order the page shows them.
inline constexpr WebAidButton kWebAidButtons[] = {
    {1693, 4694, "/free/xu/1"}, {1782, 4695, "/free/xu/2"}, {1856, 4697, "/free/xu/3"},
    {1692, 691, "/free/xu/4"},  {1858, 692, "/free/xu/5"},  {1857, 4693, "/free/xu/6"},
};

inline constexpr const char* kWebAidSection = "WebAid";
inline constexpr const char* kWebAidHostValue = "Host";
inline constexpr const char* kWebAidDefaultHost = "webstats.example.net";

// Letters, digits, '-' and '.' in labels of at most 63 characters, at most
// 253 in all, no label empty or starting or ending with '-'.
bool IsBareHostName(const char* host);
// The stored host when it is a bare host name, else the default.
CString WebAidHost();
// "http://HOST/free/xu/N" for a button of the page; empty for any other id
// or a host that is no bare host name.
CString WebAidAddress(int buttonId, const char* host);
