/*
 * Draws the overlay of a creature: health and mana bars, harmony row, name, text and icons.
 * drawInformation first drops creatures that have no health, stand on another floor or lie outside
 * the view, then hands over to a widget if the configuration says so. Otherwise it builds the
 * anchor offset in sprite pixels, gets the bar and name rectangles from informationFrame, and
 * draws by flag. The bar rectangle moves down with each added row, and the icons are placed from
 * where it ends. Names, text and icons go into the second draw order.
 */
#include "client/game-objects/creature.h"
#include "client/game-objects/creatureinformation.h"
#include "client/game-objects/localplayer.h"
#include "client/game-objects/mountrideroffset.h"
#include "client/game-objects/statictext.h"
#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/map/mapviewdrawingstate.h"
#include "framework/app/graphicalapplication.h"
#include "framework/graphics/shaders/shadermanager.h"
#include "framework/graphics/textures/texture.h"
#include "framework/render/drawpool/drawpoolmanager.h"
#include "framework/ui/uiwidget.h"

#include <cmath>
#include <string>

namespace {

using namespace CreatureInformation;

// Feature gates read here only: an NPC at full health in its own colour, the displacement left out of the
// anchor, and the monk's harmony row.
constexpr auto kNpcInformationColor = static_cast<Mwk::GameFeature>(33);
constexpr auto kHarmonyRow = static_cast<Mwk::GameFeature>(130);

const Color kFrameColor(0, 0, 0, 255);
const Color kCoveredColor(96, 96, 96, 255);
const Color kNpcColor(102, 204, 255, 255);
const Color kManaShieldColor(128, 0, 128, 255);
const Color kManaColor(0, 0, 255, 255);
const Color kHarmonyColor(255, 152, 84, 255);
const Color kSereneColor(212, 55, 255, 255);
const Color kEmptyBoxColor(64, 64, 64, 255);

// Moves the bar one row down: consecutive rows share one line of pixels.
void nextRow(Rect& bar)
{
    bar.translate(0, bar.y2 - bar.y1);
}

// A black frame filled from the left by that share of its 29 inner pixels.
void drawBar(const Rect& bar, double share, const Color& color)
{
    g_drawPool.addFilledRect(bar, kFrameColor);
    // A share of 0.5 gives 14.5, cut to 14 columns; a share of 0 puts the right edge one left of
    // the left edge, which is zero width.
    g_drawPool.addFilledRect(Rect::fromCorners(bar.x1 + 1, bar.y1 + 1, bar.x1 + static_cast<int>(share * 29), bar.y2 - 1), color);
}

// An image at a point of the overlay: its clip when that is valid, otherwise the whole texture.
void drawImage(const TexturePtr& texture, const Rect& clip, double x, double y)
{
    const int left = static_cast<int>(x);
    const int top = static_cast<int>(y);
    if (clip.isValid())
        g_drawPool.addTexturedRect(Rect::fromCorners(left, top, left + clip.x2 - clip.x1, top + clip.y2 - clip.y1), texture, clip);
    else
        g_drawPool.addTexturedRect(Rect(Point(left, top), texture->getSize()), texture);
}

} // namespace

void Creature::drawInformation(const MapViewDrawingState& view, const Point& dest, uint8_t flags)
{
    // 0xFC holds the element flags from Bars up, so a call with only Things set draws nothing.
    if (m_type == 5 || m_healthPercent == 0 || !canBeSeen() || (flags & 0xFC) == 0) return;
    const Position camera = view.cachedCameraPosition;
    if (m_position.z != camera.z) return;
    // The range is tighter than the viewport: with left 8 and right 9 around camera x 100, columns
    // 93 to 107 pass.
    if (m_position.x < camera.x - (view.viewport.left - 1) || m_position.x > camera.x + (view.viewport.right - 2) ||
        m_position.y < camera.y - (view.viewport.top - 1) || m_position.y > camera.y + (view.viewport.bottom - 2))
        return;

    if (g_gameConfig.isDrawingInformationByWidget()) {
        if (m_widgetInformation) m_widgetInformation->draw(view.rect, DrawPoolType::FOREGROUND);
        return;
    }

    const bool signedDisplacement = g_game.getFeature(Mwk::GameSignedDisplacement);
    const int dx = signedDisplacement ? 0 : getDisplacementX();
    const int dy = signedDisplacement ? 0 : getDisplacementY();
    const int elevation = getDrawElevation();
    const Point rider = mountRiderOffset(m_outfit.getMount(), m_patternX);
    const Point jump(static_cast<int>(std::round(m_jumpOffset.x)), static_cast<int>(std::round(m_jumpOffset.y)));
    // Elevation moves the overlay up and left together, so it is subtracted on both axes. The sum
    // is in unscaled sprite pixels; informationAnchor applies the scale.
    const Point offset(16 - dx + m_walkOffset.x - elevation + rider.x - jump.x,
                       -2 - dy + m_walkOffset.y - elevation + rider.y - jump.y);

    Color color = m_informationColor;
    if (m_covered)
        color = kCoveredColor;
    else if (g_game.getFeature(kNpcInformationColor) && isNpc() && m_healthPercent == 100)
        color = kNpcColor;

    InformationFrameRequest request;
    request.anchor = informationAnchor(view, dest, offset);
    request.nameSize = m_nameText.getTextSize();
    if (g_gameConfig.isAdjustCreatureInformationBasedCropSize()) {
        // With an exact size of 64 and a name 14 high, the name starts 64 above the anchor and
        // ends 51 above it, and the bar starts at 50; informationFrame then moves the bar one
        // lower to keep its gap.
        request.nameOffset = getExactSize(0, 0, 0, 0, 0);
        request.barOffset = request.nameOffset - request.nameSize.height();
    }
    request.informationScale = g_app.getCreatureInformationScale();
    request.localPlayer = isLocalPlayer();
    auto [anchor, bar, name] = informationFrame(view, request);

    const LocalPlayerPtr& player = g_game.getLocalPlayer();
    // Player stats are read only when this creature is the local player and the pointer is set;
    // each use of player below relies on this.
    const bool ownBars = request.localPlayer && player;
    if ((flags & Bars) && (g_game.getClientVersion() < 1100 || !isNpc())) {
        drawBar(bar, m_healthPercent / 100.0, color);
        if ((flags & ManaBar) && ownBars) {
            if (player->isMage() && player->getMaxManaShield() > 0) {
                nextRow(bar);
                drawBar(bar, static_cast<double>(player->getManaShield()) / player->getMaxManaShield(), kManaShieldColor);
            }
            nextRow(bar);
            // A maximum of 0 shows a full bar and avoids dividing by zero.
            const double mana = player->getMaxMana() == 0 ? 1.0 : static_cast<double>(player->getMana()) / player->getMaxMana();
            drawBar(bar, mana, kManaColor);
        }
    }
    if ((flags & Harmony) && ownBars && g_game.getFeature(kHarmonyRow) && player->isMonk()) {
        nextRow(bar);
        g_drawPool.addFilledRect(bar, kFrameColor);
        // Boxes are 5 columns wide at a pitch of 6, from x1 + 1 to x1 + 29, so one column of frame
        // shows between them; a harmony of 3 fills the first three.
        for (int i = 0; i < 5; ++i)
            g_drawPool.addFilledRect(Rect::fromCorners(bar.x1 + 6 * i + 1, bar.y1 + 1, bar.x1 + 6 * i + 5, bar.y2 - 1),
                                     i < player->getHarmony() ? kHarmonyColor : kEmptyBoxColor);
        nextRow(bar);
        const int middle = (bar.x1 + bar.x2) / 2;
        g_drawPool.addFilledRect(Rect::fromCorners(middle - 6, bar.y1, middle + 6, bar.y2), kFrameColor);
        g_drawPool.addFilledRect(Rect::fromCorners(middle - 5, bar.y1 + 1, middle + 5, bar.y2 - 1),
                                 player->isSerene() ? kSereneColor : kEmptyBoxColor);
    }

    // Holds for everything below, including the two helpers, until it is set back at the end; an
    // early return in between would leave the pool in the second order.
    g_drawPool.setDrawOrder(DrawOrder::SECOND);
    if (flags & Names) drawNameAndText(anchor, name, color);
    if (flags & Icons) {
        if (m_skull != 0 && m_skullTexture) drawImage(m_skullTexture, m_skullClip, bar.x1 + 27.5, bar.y1 + 5);
        if (m_shield != 0 && m_shieldTexture && m_showShieldTexture)
            drawImage(m_shieldTexture, m_shieldClip, bar.x1 + 15.5, bar.y1 + 5);
        if (m_emblem != 0 && m_emblemTexture) drawImage(m_emblemTexture, m_emblemClip, bar.x1 + 27.5, bar.y1 + 16);
        if (m_type != 255 && m_typeTexture) drawImage(m_typeTexture, m_typeClip, bar.x1 + 39.5, bar.y1 + 16);
    }
    if ((flags & NpcIcon) && m_icon != 0 && m_iconTexture) drawImage(m_iconTexture, m_iconClip, bar.x1 + 27.5, bar.y1 + 5);
    if (g_gameConfig.isDrawingTyping() && m_typing != 0)
        if (const TexturePtr typing = getTypingIconTexture()) {
            const int x = static_cast<int>(anchor.x + request.nameSize.width() * 0.5 + 2);
            g_drawPool.addTexturedRect(Rect(Point(x, name.y1 - 4), typing->getSize()), typing);
        }
    if ((flags & Icons) && g_game.getClientVersion() >= 1281 && m_icons) drawIconList(bar);
    g_drawPool.setDrawOrder(DrawOrder::FIRST);
}

void Creature::drawNameAndText(const Point& anchor, const Rect& name, const Color& color)
{
    const PainterShaderProgramPtr shader = m_nameShader.empty() ? nullptr : g_shaders.getShader(m_nameShader);
    if (shader) g_drawPool.setShaderProgram(shader);
    m_nameText.draw(name, color);
    if (shader) g_drawPool.resetShaderProgram();

    if (!m_text || m_text->getText().empty()) return;
    const Size size = m_text->getTextSize();
    const int left = static_cast<int>(anchor.x - size.width() * 0.5);
    // Both ends are inclusive: the text fills as many rows as it is high, starting 15 below the
    // anchor.
    const Rect area = Rect::fromCorners(left, anchor.y + 15, left + size.width() - 1, anchor.y + 14 + size.height());
    m_text->drawText(Point((area.x1 + area.x2) / 2, (area.y1 + area.y2) / 2), area);
}

// Needs m_icons to be set; drawInformation checks it before the call.
void Creature::drawIconList(const Rect& bar)
{
    int row = 0;
    for (const CreatureIconTexture& entry : m_icons->textures) {
        if (!entry.texture) continue;
        const int x = static_cast<int>(bar.x1 + 27.5);
        const int y = bar.y1 + 14 * row + 5;
        const Rect icon = Rect::fromCorners(x, y, x + entry.clip.x2 - entry.clip.x1, y + entry.clip.y2 - entry.clip.y1);
        g_drawPool.addTexturedRect(icon, entry.texture, entry.clip);
        if (entry.count != 0) {
            // The count stands two pixels right of its icon, centred on the icon's height.
            CachedText& text = m_icons->countText;
            // One cached text serves the whole list, so it must be set before each measuring and
            // drawing.
            text.setText(std::to_string(entry.count));
            const Size size = text.getTextSize();
            // Icon rows 100 to 110 and a text 7 high give (110 - 7 - 100 + 1) / 2 = 2, so the text
            // takes rows 102 to 108.
            const int top = icon.y1 + (icon.y2 - size.height() - icon.y1 + 1) / 2;
            text.draw(Rect::fromCorners(icon.x2 + 2, top, icon.x2 + 1 + size.width(), top + size.height() - 1), Color::white);
        }
        // Counted only for entries with a texture, so the others leave no gap.
        ++row;
    }
}
