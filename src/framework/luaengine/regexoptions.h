#pragma once

#include <re2/re2.h>

// How regexMatch compiles its patterns: every byte is one character (Latin-1), and a pattern that RE2 refuses
// finds nothing without a line in the log.
inline RE2::Options regexMatchOptions()
{
    RE2::Options options;
    options.set_encoding(RE2::Options::EncodingLatin1);
    options.set_log_errors(false);
    return options;
}
