#pragma once

#include <string>
#include <vector>

// Every match of a pattern, at most 10,000, each as the whole match followed by its groups (an empty text for a
// group that took no part). Each search starts anew on what follows the last match. RE2 refuses what it cannot
// run in time linear in the text (back-references, look-around) and programs beyond its memory cap, like an
// invalid pattern: nothing is found. The text is bytes as scripts hold them, each byte one character (Latin-1).
// One call does a bounded amount of work: a search that no longer fits ends the call with what was found.
std::vector<std::vector<std::string>> regexMatch(const std::string& text, const std::string& pattern);
