// Reads arbitrary bytes as an asset file, marked and unmarked, and round-trips them through a container:
// a marked file must decrypt or throw, an unmarked one must come back unchanged, and a container made here
// must open to its plaintext and refuse any change of one byte.
#include "framework/core/assets/assetcontainer.h"
#include "framework/stdext/exception.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const uint8_t mode = data[0];
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string passphrase = "fuzz passphrase";

    if (mode % 3 == 0) {
        const std::string file = std::string(AssetContainer::marker()) + input;
        try {
            const std::string plain = AssetContainer::readAsset(file, passphrase);
            if (plain.size() + AssetContainer::kOverhead + AssetContainer::marker().size() != file.size())
                __builtin_trap();
        } catch (const stdext::exception&) {
        }
    } else if (mode % 3 == 1) {
        try {
            if (!AssetContainer::carriesMarker(input) && AssetContainer::readAsset(input, passphrase) != input)
                __builtin_trap();
        } catch (const stdext::exception&) {
            if (!AssetContainer::carriesMarker(input)) __builtin_trap();
        }
    } else {
        std::string container = AssetContainer::encrypt(input, passphrase);
        if (AssetContainer::decrypt(container, passphrase) != input) __builtin_trap();
        container[mode % container.size()] ^= static_cast<char>(1 + mode / 3 % 255);
        try {
            AssetContainer::decrypt(container, passphrase);
            __builtin_trap();
        } catch (const stdext::exception&) {
        }
    }
    return 0;
}
