#pragma once

#include "framework/core/timer.h"
#include "framework/graphics/textures/texture.h"

#include <cstdint>
#include <vector>

// A texture that shows one of its frame textures at a time, switched by per-frame durations. It owns no
// OpenGL name of its own: it borrows the current frame's, so binding it binds that frame.
class AnimatedTexture : public Texture
{
public:
    // A loop count of 0 repeats forever; one image and one duration (milliseconds) per frame.
    AnimatedTexture(const Size& size, const std::vector<ImagePtr>& frames, const std::vector<uint16_t>& durations,
                    uint16_t loopCount, bool buildMipmaps = false, bool compress = false);
    ~AnimatedTexture() override;

    void create() override;
    void buildHardwareMipmaps() override;
    void setSmooth(bool smooth) override;
    void setRepeat(bool repeat) override;
    bool isAnimatedTexture() const override { return true; }
    void allowAtlasCache() override;

    // Advances the shared animation and asks the pool that shows it for a repaint when the frame changed;
    // main thread. A finite animation ends resting on its first frame.
    void update();
    // The frame of an animation state that the caller keeps (its own frame index and timer), with no loop
    // limit; null without frames.
    TexturePtr get(uint32_t& frameIndex, Timer& timer) const;
    TexturePtr getCurrentFrame() const;
    // Back to the first frame with the clock started again, a finite animation's loops counted anew. The main
    // thread does it (at once when called there), as it alone steps the shared animation.
    void restart();

    // Set by the code that puts the texture on the game map: its frame changes repaint the map pool rather
    // than the interface pool.
    void setOnMap(bool onMap) { m_onMap = onMap; }
    uint32_t getCurrentFrameIndex() const { return m_currentFrame; }
    size_t getFrameCount() const { return m_frames.size(); }
    const std::vector<TexturePtr>& getFrames() const { return m_frames; }

private:
    std::vector<TexturePtr> m_frames;
    std::vector<uint16_t> m_durations;
    bool m_onMap = false;
    uint32_t m_currentFrame = 0;
    int32_t m_loopsDone = 0;
    uint32_t m_loopCount = 0;
    Timer m_animationTimer;
};
