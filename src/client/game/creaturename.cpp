/*
 * Capitalizes the first letter of each space-separated word when the feature is on: "orc warlord"
 * becomes "Orc Warlord". Otherwise the name comes back unchanged.
 */
#include "client/game/game.h"

std::string Game::formatCreatureName(const std::string& name) const
{
    if (name.empty() || !getFeature(Mwk::GameCapitalizedCreatureNames)) return name;
    std::string formatted = name;
    bool wordStart = true;
    for (char& character : formatted) {
        const auto byte = static_cast<unsigned char>(character);
        if (wordStart && byte >= 'a' && byte <= 'z') character = static_cast<char>(byte - 'a' + 'A');
        // Only a space starts a word, so "half-orc" becomes "Half-orc".
        wordStart = byte == ' ';
    }
    return formatted;
}
