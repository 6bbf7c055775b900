#pragma once

#include <string_view>

// How an archive ends: with no end-of-central-directory record (not a ZIP archive), with one whose own bytes
// or announced comment run past the end (a download cut short), or with a whole one. minizip takes a cut
// record and reads on, where other readers refuse the archive.
enum class ZipEndRecord
{
    Missing,
    Cut,
    Whole,
};

ZipEndRecord findZipEndRecord(std::string_view archive);
