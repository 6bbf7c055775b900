#include "framework/ui/textedit/textindexmaps.h"

namespace {
// Walks both texts together from text position i and displayed position j, which a walk from the start
// passes through: each position's entry is what the walk stands on when it last leaves it.
void walkTextIndexMaps(TextIndexMaps& maps, std::string_view text, std::string_view displayed, size_t i, size_t j)
{
    maps.textToDisplay.resize(text.size() + 1);
    maps.displayToText.resize(displayed.size() + 1);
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
}
} // namespace

TextIndexMaps buildTextIndexMaps(std::string_view text, std::string_view displayed)
{
    TextIndexMaps maps;
    walkTextIndexMaps(maps, text, displayed, 0, 0);
    return maps;
}

void extendTextIndexMaps(TextIndexMaps& maps, std::string_view text, std::string_view displayed, size_t keptDisplayed)
{
    const size_t oldTextLength = maps.textToDisplay.empty() ? 0 : maps.textToDisplay.size() - 1;
    // The walk resumes where it last stood on the last kept displayed byte. Every step up to there read bytes
    // that both texts keep; when it had already run past the old text's end, its steps read that end, which
    // the text no longer has, and the walk starts over.
    const size_t j = keptDisplayed > 0 ? keptDisplayed - 1 : 0;
    if (keptDisplayed == 0 || j >= maps.displayToText.size() ||
        static_cast<size_t>(maps.displayToText[j]) >= oldTextLength) {
        maps = buildTextIndexMaps(text, displayed);
        return;
    }
    walkTextIndexMaps(maps, text, displayed, static_cast<size_t>(maps.displayToText[j]), j);
}
