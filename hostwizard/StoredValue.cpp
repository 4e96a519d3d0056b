#include "hostwizard/StoredValue.h"

#include <algorithm>
#include <cstring>
#include <openssl/rand.h>
#include <string>

namespace {

// The filler characters drawn after the plain text; decoding never looks at them.
constexpr char kFillerAlphabet[] = "AbCdEfGhIjKlMnOpQrStUvWxYz0123456789aBcDeFgHiJkLmNoPqRsTuVwXyZ"
                                   "!#$()*+,-./:;<>?@[]^_{|}~9876543210zYxWvUtSrQpOnMlKjIh";
static_assert(sizeof kFillerAlphabet - 1 == 116);

// The number of filler characters: the first character as a signed byte
// divided by 7, so a character above 127 (negative) gives none.
int FillerCount(char first) {
    const int count = int(static_cast<signed char>(first)) / 7;
    return count > 0 ? count : 0;
}

char DrawFiller() {
    unsigned char random = 0;
    // Any byte will do if the random source fails: the filler only hides the length.
    RAND_bytes(&random, 1);
    return kFillerAlphabet[random % (sizeof kFillerAlphabet - 1)];
}

} // namespace

BOOL EncodeStoredValue(const char* plain, CString& stored) {
    if (!plain || !*plain)
        return FALSE;
    std::string text(plain);
    const int fillers = FillerCount(text[0]);
    if (text.size() + size_t(fillers) > size_t(kMaximumStoredValueLength))
        return FALSE;
    for (int i = 0; i < fillers; ++i)
        text += DrawFiller();
    std::reverse(text.begin(), text.end());
    for (size_t position = 0; position < text.size(); ++position) {
        text[position] = char(static_cast<unsigned char>(text[position]) - position % 10);
        // A control character that lands on its position's shift would end
        // the stored text early; such a text has no stored form.
        if (text[position] == '\0')
            return FALSE;
    }
    stored = CString(std::move(text));
    return TRUE;
}

BOOL DecodeStoredValue(const char* stored, CString& plain) {
    plain.Empty();
    if (!stored || !*stored)
        return TRUE;
    std::string text(stored, strnlen(stored, size_t(kMaximumStoredValueLength) + 1));
    if (text.size() > size_t(kMaximumStoredValueLength))
        return TRUE;
    for (size_t position = 0; position < text.size(); ++position)
        text[position] = char(static_cast<unsigned char>(text[position]) + position % 10);
    std::reverse(text.begin(), text.end());
    const size_t fillers = size_t(FillerCount(text[0]));
    if (fillers < text.size())
        text.resize(text.size() - fillers);
    // A byte shifted to zero ends the text, as it would for any C text.
    text.resize(std::strlen(text.c_str()));
    plain = CString(std::move(text));
    return TRUE;
}

int CheckCardNumber(const char* cardNumber) {
    const size_t length = cardNumber ? std::strlen(cardNumber) : 0;
    if (length >= 17)
        return CardType::invalid;
    int digits[16] = {};
    for (size_t i = 0; i < length; ++i)
        digits[i] = cardNumber[i] >= '0' && cardNumber[i] <= '9' ? cardNumber[i] - '0' : 0;

    int type = CardType::invalid;
    if (length == 16) {
        if (digits[0] == 4)
            type = CardType::visa;
        else if (digits[0] == 5 && digits[1] >= 1 && digits[1] <= 5)
            type = CardType::masterCard;
        else if (digits[0] == 6 && digits[1] == 0 && digits[2] == 1 && digits[3] == 1)
            type = CardType::discover;
    } else if (length == 13) {
        if (digits[0] == 4)
            type = CardType::visa;
    } else if (length == 15) {
        if (digits[0] == 3 && (digits[1] == 4 || digits[1] == 7))
            type = CardType::americanExpress;
    }
    if (type == CardType::invalid)
        return CardType::invalid;

    int sum = 0;
    for (size_t fromEnd = 0; fromEnd < length; ++fromEnd) {
        int digit = digits[length - 1 - fromEnd];
        if (fromEnd % 2 == 1) {
            digit *= 2;
            if (digit > 9)
                digit = digit % 10 + 1;
        }
        sum += digit;
    }
    return sum % 10 == 0 ? type : CardType::invalid;
}

int GetCardSecurityCodeLength(int cardType) {
    switch (cardType) {
    case CardType::visa:
    case CardType::masterCard:
        return 3;
    case CardType::americanExpress:
        return 4;
    default:
        return 0;
    }
}

const char* GetBuildInfo() {
    return "Build: 3325 - Date: 01/17/13-17:29:36";
}
