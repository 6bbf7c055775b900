/*
 * Shows a text whose place and colour follow from its age alone. onAppear restarts the timer from
 * which merge measures the age and placement derives rise and fade. drawText asks placement anew
 * on each call and draws nothing when it gives none.
 */
#include "client/game-objects/animatedtext.h"

#include "client/game-objects/animatedtextnumber.h"
#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/map/map.h"
#include "client/map/tileoptimization.h"
#include "framework/app/eventdispatcher.h"
#include "framework/app/graphicalapplication.h"
#include "framework/graphics/fonts/fontmanager.h"

#include <algorithm>

namespace {

// A text older than this share of its life no longer takes others in.
constexpr double kMergeWindowDivisor = 2.5;
// The text fades through the last sixth of its life.
constexpr float kFadeStartDivisor = 1.2f;
constexpr float kRise = 48.0f;

BitmapFontPtr animatedTextFont()
{
    const BitmapFontPtr& font = g_gameConfig.getAnimatedTextFont();
    return font ? font : g_fonts.getDefaultFont();
}

} // namespace

AnimatedText::AnimatedText()
{
    m_cachedText.setFont(animatedTextFont());
    m_cachedText.setAlign(Fw::AlignLeft);
}

AnimatedText::AnimatedText(const std::string& text, int colorIndex) : AnimatedText()
{
    setText(text);
    setColor(colorIndex);
}

void AnimatedText::setColor(int colorIndex)
{
    m_color = Color::from8bit(colorIndex, 1.0f);
}

void AnimatedText::onAppear()
{
    m_animationTimer.restart();
    int32_t lifetime = g_gameConfig.getAnimatedTextDuration();
    if (applicationOptimizes()) lifetime /= 2;
    // The captured pointer keeps the text alive until the event runs, even if the map drops it
    // sooner.
    g_textDispatcher.scheduleEvent([self = asAnimatedText()] { g_map.removeAnimatedText(self); }, lifetime);
}

bool AnimatedText::merge(const AnimatedText& other)
{
    if (m_color != other.m_color || m_cachedText.getFont() != other.m_cachedText.getFont()) return false;
    // With a duration of 1000 ms, a text takes others in up to an age of 400 ms. A merge leaves
    // the timer alone, so the sum keeps the older text's age.
    const double window = g_gameConfig.getAnimatedTextDuration() / kMergeWindowDivisor;
    if (static_cast<double>(m_animationTimer.ticksElapsed()) > window) return false;
    const std::optional<std::string> sum = summedAnimatedText(m_cachedText.getText(), other.m_cachedText.getText());
    if (!sum) return false;
    setText(*sum);
    return true;
}

std::optional<AnimatedText::Placement> AnimatedText::placement(const Point& dest, const Rect& visibleRect) const
{
    const float scale = g_app.getAnimatedTextScale();
    const auto elapsed = static_cast<float>(m_animationTimer.ticksElapsed());
    const auto duration = static_cast<float>(g_gameConfig.getAnimatedTextDuration());
    // A duration of 0 counts as a life already over, which avoids dividing by zero.
    const float life = duration > 0 ? elapsed / duration : 1.0f;
    const Size& size = m_cachedText.getTextSize();

    // Centres the text: at scale 1, a width of 20 and dest.x 100 give 24 - 10 + 100 = 114.
    const float p = 24 / scale - static_cast<float>(size.width()) * 0.5f + static_cast<float>(dest.x);
    float px = p;
    // The text drifts left on a curve.
    if (g_game.getFeature(Mwk::GameAnimatedTextDrift))
        px = static_cast<float>(static_cast<int>(p)) - (8 * scale * life * life + 4 * scale * life);
    int x = m_offset.x + static_cast<int>(px);
    // At scale 1 and half its life, the text stands 8 - 24 = -16 from dest.y, so 16 above it.
    int y = m_offset.y + static_cast<int>(8 / scale - kRise * scale * life + static_cast<float>(dest.y));

    // The last pixel is inside the text, hence the - 1.
    const Point last(x + size.width() - 1, y + size.height() - 1);
    if (!visibleRect.contains(Point(x, y)) || !visibleRect.contains(last)) return std::nullopt;

    if (scale != 1.0f) {
        // Amounts to dividing by the scale: at 2, x = 100 becomes 50. The visibility test above
        // needs the undivided position.
        const float shrink = 1 - 1 / scale;
        x = static_cast<int>(static_cast<float>(x) - static_cast<float>(x) * shrink);
        y = static_cast<int>(static_cast<float>(y) - static_cast<float>(y) * shrink);
    }

    Color color = m_color;
    const float fadeStart = duration / kFadeStartDivisor;
    // For 1200 ms the fade starts near 1000, so 1100 gives an alpha of about 0.5; past the end it
    // stays 0.
    if (elapsed > fadeStart) {
        const float fade = duration > fadeStart ? 1 - (elapsed - fadeStart) / (duration - fadeStart) : 0.0f;
        color = Color::fromChannels(color.r(), color.g(), color.b(), std::max(fade, 0.0f));
    }
    return Placement{Rect(x, y, size.width(), size.height()), color};
}

void AnimatedText::drawText(const Point& dest, const Rect& visibleRect)
{
    if (const std::optional<Placement> shown = placement(dest, visibleRect)) m_cachedText.draw(shown->rect, shown->color);
}
