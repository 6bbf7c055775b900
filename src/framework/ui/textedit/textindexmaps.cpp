#include "framework/ui/textedit/textindexmaps.h"

TextIndexMaps buildTextIndexMaps(std::string_view text, std::string_view displayed)
{
    TextIndexMaps maps;
    maps.textToDisplay.resize(text.size() + 1);
    maps.displayToText.resize(displayed.size() + 1);
    size_t i = 0;
    size_t j = 0;
    while (i < text.size() || j < displayed.size()) {
        if (i <= text.size()) maps.textToDisplay[i] = static_cast<int32_t>(j);
        if (j <= displayed.size()) maps.displayToText[j] = static_cast<int32_t>(i);
        const bool bothLeft = i < text.size() && j < displayed.size();
        if (bothLeft && text[i] == displayed[j]) {
            ++i;
            ++j;
        } else if (j < displayed.size() && (displayed[j] == '\n' || displayed[j] == '-')) {
            // A break the wrapping inserted has no text position of its own.
            ++j;
        } else if (i < text.size() && text[i] == ' ') {
            ++i;
        } else {
            if (i < text.size()) ++i;
            if (j < displayed.size()) ++j;
        }
    }
    maps.textToDisplay[text.size()] = static_cast<int32_t>(j);
    maps.displayToText[displayed.size()] = static_cast<int32_t>(i);
    return maps;
}
