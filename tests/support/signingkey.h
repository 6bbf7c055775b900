#pragma once

#include <memory>
#include <string>
#include <string_view>

// A fresh Ed25519 key pair for tests that sign updates the way a release would.
class SigningKey
{
public:
    SigningKey();
    ~SigningKey();
    SigningKey(const SigningKey&) = delete;
    SigningKey& operator=(const SigningKey&) = delete;

    // 64 hexadecimal digits of the raw public key, as the update settings take it.
    std::string publicKeyHex() const;
    // The 64-byte detached signature of the data.
    std::string sign(std::string_view data) const;

private:
    struct Key;
    std::unique_ptr<Key> m_key;
};
