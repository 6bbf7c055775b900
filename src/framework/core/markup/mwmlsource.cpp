#include "framework/core/markup/mwmlsource.h"


MWMLSource::MWMLSource(const std::string& name) : m_name(name.empty() ? nullptr : new Name{{1}, name}) {}

MWMLSource::MWMLSource(const MWMLSource& other) : m_name(other.m_name), m_line(other.m_line)
{
    if (m_name) m_name->count.fetch_add(1, std::memory_order_relaxed);
}

MWMLSource& MWMLSource::operator=(const MWMLSource& other)
{
    return *this = MWMLSource(other);
}

void MWMLSource::releaseName()
{
    if (m_name->count.fetch_sub(1, std::memory_order_acq_rel) == 1) delete m_name;
}

std::string MWMLSource::text() const
{
    std::string text = m_name ? m_name->text : std::string();
    if (m_line >= 0) {
        text += ':';
        text += std::to_string(m_line);
    }
    return text;
}
