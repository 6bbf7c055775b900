#include "framework/net/crypt.h"
#include "framework/stdext/exception.h"

std::string Crypt::genUUID() const
{
    return Uuid::random().toString();
}

std::string Crypt::getMachineUUID()
{
    if (m_machineUuid.isNil()) m_machineUuid = Uuid::random();
    // Passes false because a key derived from the machine UUID could not be rebuilt before that
    // UUID is known.
    return encrypt(m_machineUuid.toString(), false);
}

bool Crypt::setMachineUUID(const std::string& obfuscated)
{
    if (obfuscated.empty()) return false;
    const std::string text = decrypt(obfuscated, false);
    // Also catches a failed decrypt, which returns an empty string.
    if (text.size() != 36) return false;
    const auto uuid = Uuid::parse(text);
    if (!uuid)
        throw stdext::exception("setMachineUUID: the text holds 36 characters that are not a UUID; pass the text "
                                "that getMachineUUID returned");
    m_machineUuid = *uuid;
    return true;
}
