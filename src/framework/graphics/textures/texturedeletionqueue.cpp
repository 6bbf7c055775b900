/*
 * Threads that drop textures append entries under the mutex, and the main thread's flush swaps the
 * whole batch out, gives back the atlas regions and then deletes the OpenGL names.
 */
#include "framework/graphics/textures/texturedeletionqueue.h"

#include "framework/graphics/graphics.h"
#include "framework/render/drawpool/drawpoolmanager.h"

#include <GL/glew.h>

void TextureDeletionQueue::push(const PendingTextureDelete& entry)
{
    std::lock_guard lock(m_mutex);
    m_queue.push_back(entry);
}

void TextureDeletionQueue::flush()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_queue.empty()) return;
        // The queue takes over the emptied vector of the previous flush, so pushing threads never
        // wait for OpenGL.
        m_queue.swap(m_flushing);
    }

    if (g_graphics.isInitialized()) {
        m_names.clear();
        m_names.reserve(m_flushing.size());
        for (const PendingTextureDelete& entry : m_flushing) {
            g_drawPool.removeTextureFromAtlases(entry.uniqueId);
            if (entry.id != 0) m_names.push_back(entry.id);
        }
        if (!m_names.empty()) glDeleteTextures(static_cast<GLsizei>(m_names.size()), m_names.data());
        m_deleted.fetch_add(m_names.size(), std::memory_order_relaxed);
        m_batches.fetch_add(1, std::memory_order_relaxed);
    }
    m_flushing.clear();
}
