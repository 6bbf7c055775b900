#pragma once

#include <absl/container/flat_hash_map.h>
#include <absl/hash/hash.h>
#include <absl/strings/string_view.h>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Abseil's own hash of the text: this abseil is built with a string_view of its own, so a std::string_view would
// fall back to the slower std::hash.
inline size_t hashFieldName(std::string_view name)
{
    return absl::HashOf(absl::string_view(name.data(), name.size()));
}

// A field name with its hash, computed once per event call and used by every map the call looks the name up in.
struct HashedFieldName
{
    explicit HashedFieldName(std::string_view name) : text(name), hash(hashFieldName(name)) {}
    // What a map keyed by std::string makes its key of, when it inserts the name.
    explicit operator std::string() const { return std::string(text); }

    std::string_view text;
    size_t hash;
};

struct FieldNameHash
{
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return hashFieldName(name); }
    size_t operator()(const HashedFieldName& name) const { return name.hash; }
};

struct FieldNameEqual
{
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return a == b; }
    bool operator()(std::string_view a, const HashedFieldName& b) const { return a == b.text; }
};

// The registry references of an event name's Lua string and of its "get_" key, made by the Lua state of
// `generation`; -1 where none was made. An object's field cache keeps them, so that an event call of a handler
// the object has pushes the keys without looking the name up a second time.
struct EventKeyRefs
{
    int name = -1;
    int getter = -1;
    uint32_t generation = 0;
};

// A map keyed by field names that a HashedFieldName finds without hashing the name again.
template <typename Value> using FieldNameMap = absl::flat_hash_map<std::string, Value, FieldNameHash, FieldNameEqual>;
