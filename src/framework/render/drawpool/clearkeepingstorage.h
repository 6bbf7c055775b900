#pragma once

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

// Empties a hash container of abseil's but keeps its storage, which the next recording fills again: their
// clear() gives the storage of a large table back.
template <typename Container> void clearKeepingStorage(Container& container)
{
    if (!container.empty()) absl::erase_if(container, [](const auto&) { return true; });
}
