// The stored-value encoding in which accounts already on the computer keep
// their FTP password, the payment card checks, and the library's build text.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// Stored values longer than this have no defined form (positions are counted
// in 8 bits): the encoder refuses them and the decoder reads nothing.
inline constexpr int kMaximumStoredValueLength = 255;

// FALSE, with `stored` untouched, for an empty plain text, for one whose
// stored value would pass the maximum length, and for one whose stored value
// would hold a zero byte (a control character shifted to 0), which the
// stored text could not carry.
BOOL EncodeStoredValue(const char* plain, CString& stored);
// Always TRUE; `plain` is emptied first.
BOOL DecodeStoredValue(const char* stored, CString& plain);

// Card type codes in the order of the payment pages' card list.
namespace CardType {
inline constexpr int visa = 0;
inline constexpr int masterCard = 1;
inline constexpr int americanExpress = 2;
inline constexpr int discover = 3;
inline constexpr int invalid = 4;
} // namespace CardType

int CheckCardNumber(const char* cardNumber);
// 3 for Visa and MasterCard, 4 for American Express, 0 (none asked) otherwise.
int GetCardSecurityCodeLength(int cardType);

const char* GetBuildInfo();
