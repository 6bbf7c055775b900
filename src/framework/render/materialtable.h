#pragma once

#include <absl/container/flat_hash_map.h>
#include <cstdint>
#include <optional>
#include <shared_mutex>
#include <string>

// The shader programs registered for drawing, by material id (a program's registration id + 16; the ids
// below are the render backend's own), so that a recorded draw names its program by a number.
class MaterialTable
{
public:
    struct Material
    {
        std::string registrationName;
        std::string programName;

        bool operator==(const Material&) const = default;
    };

    static MaterialTable& instance();

    // Id 0 is never stored; a later registration of an id replaces the earlier one.
    void registerProgram(uint16_t materialId, Material material);
    std::optional<Material> resolveMaterial(uint16_t materialId) const;
    void clear();

private:
    mutable std::shared_mutex m_mutex;
    absl::flat_hash_map<uint16_t, Material> m_materials;
};
