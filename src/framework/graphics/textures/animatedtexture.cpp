/*
 * Steps a shared animation by borrowing the OpenGL name of the current frame and asking a draw
 * pool for a repaint when the frame or its name changes. Callers may also step an index and timer
 * of their own through the same frames. Setters record the flag at once but leave the frames
 * themselves to the main dispatcher.
 */
#include "framework/graphics/textures/animatedtexture.h"

#include "framework/app/eventdispatcher.h"
#include "framework/render/drawpool/drawpoolmanager.h"

AnimatedTexture::AnimatedTexture(const Size& size, const std::vector<ImagePtr>& frames,
                                 const std::vector<uint16_t>& durations, uint16_t loopCount, bool buildMipmaps,
                                 bool compress)
{
    // A refused size leaves the frame list empty, which the update and lookup methods treat as
    // nothing to show.
    if (!setupSize(size)) return;
    m_frames.reserve(frames.size());
    for (const ImagePtr& frame : frames)
        m_frames.push_back(std::make_shared<Texture>(frame, buildMipmaps, compress));
    setFlag(HasMipmaps, buildMipmaps);
    m_durations = durations;
    // Missing durations become 0 and surplus ones are dropped, so a frame index is valid in both
    // lists.
    m_durations.resize(m_frames.size());
    m_loopCount = loopCount;
    m_animationTimer.restart();
}

AnimatedTexture::~AnimatedTexture()
{
    // The name is the current frame's: the frame deletes it, and it may already belong to another texture.
    m_id = 0;
}

void AnimatedTexture::create()
{
    if (m_frames.empty() || m_frames[m_currentFrame]->getId() != 0) return;
    for (const TexturePtr& frame : m_frames)
        frame->create();
}

void AnimatedTexture::update()
{
    if (m_frames.empty() || m_animationTimer.isStopped()) return;

    bool advanced = false;
    // Until a first name has been borrowed, the index stays where it is.
    if (m_id != 0) {
        if (m_animationTimer.ticksElapsed() < m_durations[m_currentFrame]) return;
        m_animationTimer.restart();
        advanced = true;
        if (++m_currentFrame >= m_frames.size()) {
            m_currentFrame = 0;
            // With 3 frames and a loop count of 2, the second step past frame 2 brings the count
            // to 2 and stops the timer at frame 0.
            if (m_loopCount != 0 && ++m_loopsDone == static_cast<int32_t>(m_loopCount)) m_animationTimer.stop();
        }
    }

    const uint32_t name = m_frames[m_currentFrame]->getId();
    // Frames that have no name yet show nothing new, so they ask for no repaint until one arrives.
    if (!advanced && name == m_id) return;
    m_id = name;
    g_drawPool.repaint(m_onMap ? DrawPoolType::MAP : DrawPoolType::FOREGROUND);
}

TexturePtr AnimatedTexture::get(uint32_t& frameIndex, Timer& timer) const
{
    if (m_frames.empty()) return nullptr;
    if (frameIndex >= m_frames.size()) frameIndex = 0;
    // One step at most per call, however late: with durations of 100 ms, a gap of 350 ms still
    // moves one frame.
    if (timer.ticksElapsed() >= m_durations[frameIndex]) {
        timer.restart();
        frameIndex = (frameIndex + 1) % m_frames.size();
    }
    return m_frames[frameIndex];
}

TexturePtr AnimatedTexture::getCurrentFrame() const
{
    if (m_frames.empty()) return nullptr;
    return m_frames[m_currentFrame];
}

void AnimatedTexture::restart()
{
    // The weak reference lets the texture die before the event runs.
    g_mainDispatcher.addEvent([weak = std::weak_ptr(std::static_pointer_cast<AnimatedTexture>(shared_from_this()))] {
        const AnimatedTexturePtr texture = weak.lock();
        if (!texture) return;
        texture->m_currentFrame = 0;
        texture->m_loopsDone = 0;
        texture->m_animationTimer.restart();
    });
}

void AnimatedTexture::buildHardwareMipmaps()
{
    if (hasMipmaps()) return;
    setFlag(HasMipmaps, true);
    // The event holds its own copy of the list, so the frames stay alive until it has run, even
    // without this texture.
    g_mainDispatcher.addEvent([frames = m_frames] {
        for (const TexturePtr& frame : frames)
            frame->buildHardwareMipmaps();
    });
}

void AnimatedTexture::setSmooth(bool smooth)
{
    setFlag(Smooth, smooth);
    g_mainDispatcher.addEvent([frames = m_frames, smooth] {
        for (const TexturePtr& frame : frames)
            frame->setSmooth(smooth);
    });
}

void AnimatedTexture::setRepeat(bool repeat)
{
    setFlag(Repeat, repeat);
    g_mainDispatcher.addEvent([frames = m_frames, repeat] {
        for (const TexturePtr& frame : frames)
            frame->setRepeat(repeat);
    });
}

void AnimatedTexture::allowAtlasCache()
{
    // The flag goes to the frames, whose names and pixels are the real ones, and not to this
    // texture.
    for (const TexturePtr& frame : m_frames)
        frame->Texture::allowAtlasCache();
}
