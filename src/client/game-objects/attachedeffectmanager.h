#pragma once

#include "client/things/thingcategory.h"

#include <absl/container/flat_hash_map.h>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class AttachedEffect;
using AttachedEffectPtr = std::shared_ptr<AttachedEffect>;

// The templates of attached effects that scripts register under an id (`g_attachedEffects`); what is attached
// to objects are clones of them. Logic thread only.
class AttachedEffectManager
{
public:
    // Null, with an error logged, when the id is taken. The thing is checked only when a clone is asked for.
    AttachedEffectPtr registerByThing(uint16_t id, const std::string& name, uint16_t thingId, ThingCategory category);
    // Null, with an error logged, when the id is taken or no such image file exists. The path is kept as
    // given; the texture is loaded by each clone.
    AttachedEffectPtr registerByImage(uint16_t id, const std::string& name, const std::string& path, bool smooth);
    // A clone of the template; null, with an error logged, for an unknown id or a thing that does not exist.
    AttachedEffectPtr getById(uint16_t id);
    void remove(uint16_t id) { m_effects.erase(id); }
    void clear() { m_effects.clear(); }

private:
    // Logs the refusal of `caller` when the id is registered.
    bool isTaken(uint16_t id, const std::string& name, std::string_view caller) const;
    AttachedEffect& store(uint16_t id, const std::string& name);

    absl::flat_hash_map<uint16_t, AttachedEffectPtr> m_effects;
};

extern AttachedEffectManager g_attachedEffects;
