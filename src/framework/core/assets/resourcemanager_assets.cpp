// The encrypted asset container as ResourceManager offers it.
#include "framework/core/assets/assetcontainer.h"
#include "framework/core/resources/resourcemanager.h"

std::string ResourceManager::encryptAsset(std::string_view plaintext, std::string_view passphrase) const
{
    // The result has no marker, so decryptAsset would return it unchanged unless the caller puts
    // the marker in front.
    return AssetContainer::encrypt(plaintext, passphrase);
}

std::string ResourceManager::decryptAsset(std::string_view data) const
{
    // Only an unset passphrase selects the built-in one; a configured passphrase is used even when
    // it is empty.
    const std::optional<std::string>& configured = m_assetContainerSettings.passphrase;
    return AssetContainer::readAsset(data, configured ? *configured : AssetContainer::builtInPassphrase());
}

void ResourceManager::encryptAssetsInDirectory(const std::filesystem::path& directory,
                                               std::string_view passphrase) const
{
    AssetContainer::encryptAssetsInDirectory(directory, passphrase);
}
