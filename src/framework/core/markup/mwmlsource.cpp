/*
 * Keeps the count of owners of a shared document name and writes out a node's origin; a copy of a
 * borrowed name becomes a counted owner.
 */
#include "framework/core/markup/mwmlsource.h"

MWMLSource::MWMLSource(const std::string& name)
    : m_name(name.empty() ? 0 : reinterpret_cast<uintptr_t>(new Name{{1}, name}))
{}

MWMLSource::MWMLSource(const MWMLSource& other)
    : m_name(reinterpret_cast<uintptr_t>(other.name())), m_line(other.m_line)
{
    if (m_name != 0) name()->count.fetch_add(1, std::memory_order_relaxed);
}

MWMLSource& MWMLSource::operator=(const MWMLSource& other)
{
    // The temporary counts the new name first, then leaves with the old one after the swap.
    return *this = MWMLSource(other);
}

void MWMLSource::releaseName()
{
    if (name()->count.fetch_sub(1, std::memory_order_acq_rel) == 1) delete name();
}

std::string MWMLSource::text() const
{
    std::string text = m_name != 0 ? name()->text : std::string();
    if (m_line >= 0) {
        text += ':';
        text += std::to_string(m_line);
    }
    return text;
}
