// The only user of libcrypto's single DES, which OpenSSL 3 marks deprecated
// but still ships; the envelope's format fixes the cipher.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "hostwizard/DesBlock.h"

#include <cstring>
#include <openssl/crypto.h>
#include <openssl/des.h>
#include <vector>

struct CDesEngine::Schedule {
    DES_key_schedule keys;
};

CDesEngine::CDesEngine() : m_schedule(std::make_unique<Schedule>()) {}

CDesEngine::~CDesEngine() {
    OPENSSL_cleanse(m_schedule.get(), sizeof *m_schedule);
}

// Has to run before Process is of use. The unchecked call accepts weak keys and wrong parity bits
// instead of refusing them. The same round keys serve both directions, so decrypt is merely
// remembered for Process.
void CDesEngine::SetKey(const uint8_t key[8], bool decrypt) {
    DES_cblock block;
    std::memcpy(block, key, sizeof block);
    DES_set_key_unchecked(&block, &m_schedule->keys);
    OPENSSL_cleanse(block, sizeof block);
    m_decrypt = decrypt;
}

void CDesEngine::Process(uint8_t block[8]) const {
    DES_cblock input;
    DES_cblock output;
    std::memcpy(input, block, sizeof input);
    DES_ecb_encrypt(&input, &output, &m_schedule->keys, m_decrypt ? DES_DECRYPT : DES_ENCRYPT);
    std::memcpy(block, output, sizeof output);
}

struct CDesKeySet::Schedules {
    std::vector<DES_key_schedule> keys;
};

// Key k starts at byte 8 * k, so three keys lie at 0, 8 and 16. A count of zero or less leaves an
// empty set, on which ProcessThree must not be called.
CDesKeySet::CDesKeySet(const uint8_t* keys, int count)
    : m_schedules(std::make_unique<Schedules>()) {
    m_schedules->keys.resize(size_t(count > 0 ? count : 0));
    for (size_t k = 0; k < m_schedules->keys.size(); ++k) {
        DES_cblock block;
        std::memcpy(block, keys + 8 * k, sizeof block);
        DES_set_key_unchecked(&block, &m_schedules->keys[k]);
        OPENSSL_cleanse(block, sizeof block);
    }
}

CDesKeySet::~CDesKeySet() {
    if (!m_schedules->keys.empty())
        OPENSSL_cleanse(m_schedules->keys.data(),
                        m_schedules->keys.size() * sizeof(DES_key_schedule));
}

// The indexes are not checked and have to lie from 0 to count - 1; the same key may be named
// twice.
void CDesKeySet::ProcessThree(uint8_t block[8], int a, int b, int c, bool firstDeciphers) const {
    auto& keys = m_schedules->keys;
    DES_cblock input;
    DES_cblock output;
    std::memcpy(input, block, sizeof input);
    // In this mode OpenSSL deciphers with its third key first, enciphers with the second and
    // deciphers with the first, so passing c, b, a makes a the first to act.
    if (firstDeciphers) // triple-DES deciphering takes its keys last first
        DES_ecb3_encrypt(&input, &output, &keys[size_t(c)], &keys[size_t(b)], &keys[size_t(a)],
                         DES_DECRYPT);
    else
        DES_ecb3_encrypt(&input, &output, &keys[size_t(a)], &keys[size_t(b)], &keys[size_t(c)],
                         DES_ENCRYPT);
    std::memcpy(block, output, sizeof output);
}
