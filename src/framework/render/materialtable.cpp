/*
 * Keeps the map from material id to program names behind a shared mutex: lookups may run side by
 * side, while registering and clearing take it alone.
 */
#include "framework/render/materialtable.h"

#include <mutex>

MaterialTable& MaterialTable::instance()
{
    // Never destroyed: the shader manager, a global, may clear it while the program exits.
    static MaterialTable* const table = new MaterialTable;
    return *table;
}

void MaterialTable::registerProgram(uint16_t materialId, Material material)
{
    if (materialId == 0) return;
    std::unique_lock lock(m_mutex);
    m_materials.insert_or_assign(materialId, std::move(material));
}

std::optional<MaterialTable::Material> MaterialTable::resolveMaterial(uint16_t materialId) const
{
    std::shared_lock lock(m_mutex);
    const auto it = m_materials.find(materialId);
    if (it == m_materials.end()) return std::nullopt;
    // Returns a copy, which stays valid after the lock is released even if clear() runs next.
    return it->second;
}

void MaterialTable::clear()
{
    std::unique_lock lock(m_mutex);
    m_materials.clear();
}
