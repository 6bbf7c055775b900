#pragma once

#include "support/datwriter.h"

#include <filesystem>

// The thing types a world file of the tests' game server (tests/support/gameserver/worlds) stands on, for a
// thing-type file made with DatWriter: one item record per client id from 100 to the highest the world names,
// with the flags by which the server writes those items (ground, wall, stackable, container, animation
// phases); one creature record per look type up to the highest the world uses; one effect and one missile.
// Throws std::runtime_error when the file cannot be read.
DatFile gameWorldThings(const std::filesystem::path& worldFile);
