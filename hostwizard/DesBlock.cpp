// The only user of libcrypto's single DES, which OpenSSL 3 marks deprecated
// but still ships; the envelope's format fixes the cipher.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "hostwizard/DesBlock.h"

#include <cstring>
#include <openssl/crypto.h>
#include <openssl/des.h>

struct CDesEngine::Schedule {
    DES_key_schedule keys;
};

CDesEngine::CDesEngine() : m_schedule(std::make_unique<Schedule>()) {}

CDesEngine::~CDesEngine() {
    OPENSSL_cleanse(m_schedule.get(), sizeof *m_schedule);
}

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
