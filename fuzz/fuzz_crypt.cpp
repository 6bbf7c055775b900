// Reads any bytes as stored text that a script hands back to g_crypt: the first byte picks the machine-UUID
// flag, the rest is the text. decrypt answers "" or a text that obfuscates and comes back the same;
// setMachineUUID answers, or raises the framework's error for 36 characters that are not a UUID, and a UUID it
// takes is the one getMachineUUID gives from then on. Anything else aborts.
#include "framework/net/crypt.h"
#include "framework/net/uuid.h"
#include "framework/stdext/exception.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Fixed traits: the same key on every run, and no file read per input.
    g_crypt.setMachineTraitsSource([] { return Crypt::MachineTraits{"/fuzz/work/", "Fuzz CPU", "Linux"}; });
    g_crypt.getMachineUUID();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const bool useMachineUUID = data[0] & 1;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::string plain = g_crypt.decrypt(text, useMachineUUID);
    if (!plain.empty() && g_crypt.decrypt(g_crypt.encrypt(plain, useMachineUUID), useMachineUUID) != plain) {
        std::fprintf(stderr, "a decrypted text does not survive obfuscating it again\n");
        std::abort();
    }

    try {
        if (g_crypt.setMachineUUID(text)) {
            const auto taken = Uuid::parse(g_crypt.decrypt(text, false));
            const auto given = Uuid::parse(g_crypt.decrypt(g_crypt.getMachineUUID(), false));
            if (!taken || !given || *taken != *given) {
                std::fprintf(stderr, "the machine UUID taken is not the one given back\n");
                std::abort();
            }
        }
    } catch (const stdext::exception&) {
        if (g_crypt.decrypt(text, false).size() != 36) {
            std::fprintf(stderr, "setMachineUUID raised for a text that does not hold 36 characters\n");
            std::abort();
        }
    }
    return 0;
}
