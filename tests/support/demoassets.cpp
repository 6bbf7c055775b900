/*
 * Paints a picture for each demo thing and packs the results as the contents of two matching
 * files. makeDemoAssets takes the record lists from gameWorldThings, reads the same JSON again for
 * names and flags, then goes through items, outfits, effects and the missile. Each picture is
 * drawn on a fresh SpriteCanvas and added to one SpriteSheet, and the id that comes back goes into
 * the thing's frame group. Both files are written last, because the ids in the records mean
 * something only together with that finished sheet.
 */
#include "support/demoassets.h"

#include "support/gameworldthings.h"
#include "support/spritecanvas.h"

#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>

namespace {

using Colour = SpriteCanvas::Colour;

// The item list starts at this id, so index 5 of the list is item 105.
constexpr uint16_t kFirstItemId = 100;
constexpr uint8_t kDirections = 4; // north, east, south, west: the creatures' first pattern
// Phase 0 stands still; phases 1 and 2 lift opposite legs.
constexpr uint8_t kCreaturePhases = 3;
constexpr uint8_t kEffectPhases = 4;
constexpr size_t kEffects = 3;
constexpr uint32_t kSignature = 0x4D570001;

constexpr Colour kInk{24, 20, 16};
constexpr Colour kSkin{232, 196, 150};
// drawItem fetches "stone" with at(), which throws if that entry is removed; colourOf falls back
// to kPalette for names not listed here.
const std::map<std::string, Colour> kNamedColours{
    {"grass", {72, 132, 60}}, {"stone", {122, 122, 130}}, {"wall", {136, 92, 58}},
    {"coin", {236, 196, 52}}, {"bag", {150, 104, 56}},    {"torch", {120, 80, 40}}};
const Colour kPalette[]{{200, 70, 60}, {70, 110, 200}, {90, 170, 90}, {190, 150, 60}, {150, 90, 180}, {80, 170, 180}};

// Stops each channel at 0, where the cast to a byte would otherwise wrap round to a bright value:
// 24 less 40 gives 0, not 240.
Colour darker(Colour colour, int by = 40)
{
    for (auto& channel : colour)
        channel = uint8_t(channel > by ? channel - by : 0);
    return colour;
}

// The counterpart of darker, stopping at 255: 236 plus 40 gives 255, not 20.
Colour lighter(Colour colour, int by = 40)
{
    for (auto& channel : colour)
        channel = uint8_t(channel + by < 255 ? channel + by : 255);
    return colour;
}

Colour colourOf(const std::string& name)
{
    if (const auto known = kNamedColours.find(name); known != kNamedColours.end()) return known->second;
    // A name keeps its colour throughout a run, but std::hash may differ between standard
    // libraries, so the colour may too.
    return kPalette[std::hash<std::string>{}(name) % std::size(kPalette)];
}

// A floor with a few darker specks and a faint edge, so that neighbouring tiles read as a grid.
void drawGround(SpriteCanvas& canvas, Colour colour)
{
    canvas.fill(0, 0, 32, 32, colour);
    canvas.outline(0, 0, 32, 32, darker(colour, 16));
    // The specks are scattered by arithmetic, not chance, so a tile looks the same each time.
    // Speck 1 lands at x 16 % 28 + 2 = 18, y 10 % 28 + 2 = 12; the remainder keeps x within 2 to
    // 29, which leaves the edge uncovered.
    for (int speck = 0; speck < 9; ++speck)
        canvas.fill((speck * 11 + 5) % 28 + 2, (speck * 7 + 3) % 28 + 2, 2, 1, darker(colour, 28));
}

void drawWall(SpriteCanvas& canvas, Colour colour)
{
    canvas.fill(0, 0, 32, 32, colour);
    for (int row = 0; row < 4; ++row) {
        canvas.fill(0, row * 8 + 7, 32, 1, darker(colour, 60));
        // Even rows have joints at x 0 and 16, odd rows at 8 and 24, which staggers the bricks.
        for (int joint = (row % 2) * 8; joint < 32; joint += 16)
            canvas.fill(joint, row * 8, 1, 7, darker(colour, 60));
    }
    canvas.outline(0, 0, 32, 32, kInk);
}

// Steps as lighter bars and an arrow pointing the way the stairs lead.
void drawStairs(SpriteCanvas& canvas, Colour colour, bool up)
{
    drawGround(canvas, colour);
    for (int step = 0; step < 4; ++step)
        canvas.fill(4, 4 + step * 7, 24, 4, up ? lighter(colour, 20 + step * 12) : darker(colour, 10 + step * 12));
    // The arrow is drawn from its tip and widens by two pixels a row: upward it fills y 8 to 13,
    // downward y 24 back to 19. It comes after the steps so that it lies on top of them.
    const int tip = up ? 8 : 24;
    const int direction = up ? 1 : -1;
    for (int row = 0; row < 6; ++row)
        canvas.fill(16 - row, tip + direction * row, row * 2 + 1, 1, kInk);
}

void drawBag(SpriteCanvas& canvas, Colour colour)
{
    canvas.disc(16, 20, 8, kInk);
    canvas.disc(16, 20, 7, colour);
    canvas.fill(13, 8, 6, 5, kInk);
    canvas.fill(14, 9, 4, 4, darker(colour));
    canvas.fill(11, 12, 10, 2, kInk);
}

void drawCoins(SpriteCanvas& canvas, Colour colour)
{
    // The coins overlap, so their order matters: the upper one is drawn last and lies over the
    // other two.
    for (const auto& [x, y] : {std::pair{12, 22}, std::pair{20, 20}, std::pair{16, 15}}) {
        canvas.disc(x, y, 5, kInk);
        canvas.disc(x, y, 4, colour);
        canvas.fill(x - 1, y - 2, 2, 4, darker(colour, 50));
    }
}

// A stick with a flame that flickers through the phases.
void drawLight(SpriteCanvas& canvas, Colour colour, int phase)
{
    canvas.fill(15, 14, 3, 14, kInk);
    canvas.fill(16, 15, 1, 12, colour);
    // The radius runs 4, 5, 6 and starts again, while the centre rises a pixel in odd phases;
    // together they repeat after six phases.
    const int size = 4 + phase % 3;
    canvas.disc(16, 11 - phase % 2, size, Colour{236, 120, 36});
    canvas.disc(16, 12 - phase % 2, size - 2, Colour{252, 220, 90});
}

void drawSmallItem(SpriteCanvas& canvas, Colour colour)
{
    canvas.fill(10, 12, 12, 12, colour);
    canvas.outline(10, 12, 12, 12, kInk);
}

SpriteCanvas drawItem(const std::string& name, const nlohmann::json& entry, int phase)
{
    SpriteCanvas canvas;
    const Colour colour = colourOf(name);
    const std::string floorChange = entry.value("floor_change", "");
    // The first matching flag decides, so a staircase that is also ground is drawn as stairs. A
    // floor change other than "up" is drawn as leading down. Only drawLight uses the phase: an
    // animated item caught by an earlier branch gets the same picture in each of its phases.
    if (!floorChange.empty())
        drawStairs(canvas, kNamedColours.at("stone"), floorChange == "up");
    else if (entry.value("ground", false))
        drawGround(canvas, colour);
    else if (entry.value("blocking", false))
        drawWall(canvas, colour);
    else if (entry.value("container", false))
        drawBag(canvas, colour);
    else if (entry.value("stackable", false))
        drawCoins(canvas, colour);
    else if (entry.value("phases", 1) > 1)
        drawLight(canvas, colour, phase);
    else
        drawSmallItem(canvas, colour);
    return canvas;
}

// Eyes show which way a figure looks: none from behind, one from the side, two from the front.
void drawEyes(SpriteCanvas& canvas, int cx, int cy, int direction)
{
    if (direction == 1) canvas.fill(cx + 2, cy - 1, 2, 2, kInk);
    if (direction == 3) canvas.fill(cx - 3, cy - 1, 2, 2, kInk);
    if (direction == 2) {
        canvas.fill(cx - 3, cy - 1, 2, 2, kInk);
        canvas.fill(cx + 2, cy - 1, 2, 2, kInk);
    }
}

// A standing figure: its legs take turns in the walk frames.
void drawFigure(SpriteCanvas& canvas, Colour colour, int direction, int phase)
{
    // A lifted leg is 4 pixels long instead of 7. The body is painted afterwards and covers the
    // tops of both legs.
    const int leftLift = phase == 1 ? 3 : 0;
    const int rightLift = phase == 2 ? 3 : 0;
    canvas.fill(11, 23, 4, 7 - leftLift, kInk);
    canvas.fill(17, 23, 4, 7 - rightLift, kInk);
    canvas.fill(9, 13, 14, 11, kInk);
    canvas.fill(10, 14, 12, 9, colour);
    canvas.disc(16, 8, 5, kInk);
    canvas.disc(16, 8, 4, direction == 0 ? darker(colour, 70) : kSkin);
    drawEyes(canvas, 16, 8, direction);
}

// A beast on four legs, its head to the side it faces.
void drawBeast(SpriteCanvas& canvas, Colour colour, int direction, int phase)
{
    // Indexed by direction in the order north, east, south, west, without a range check, so
    // direction must be 0 to 3.
    const int offsets[][2] = {{0, -7}, {7, 0}, {0, 6}, {-7, 0}};
    for (int leg = 0; leg < 4; ++leg) {
        // Phase 1 lifts legs 0 and 2, phase 2 legs 1 and 3, and phase 0 none.
        const int lift = (phase != 0 && leg % 2 == phase - 1) ? 2 : 0;
        canvas.fill(10 + (leg % 2) * 9, 22 + (leg / 2) * 3, 3, 6 - lift, kInk);
    }
    canvas.disc(16, 20, 7, kInk);
    canvas.disc(16, 20, 6, colour);
    const int headX = 16 + offsets[direction][0];
    const int headY = 16 + offsets[direction][1];
    canvas.disc(headX, headY, 4, kInk);
    canvas.disc(headX, headY, 3, lighter(colour, 30));
    drawEyes(canvas, headX, headY, direction);
}

SpriteCanvas drawEffect(size_t effect, int phase)
{
    SpriteCanvas canvas;
    const Colour colour = kPalette[effect % std::size(kPalette)];
    // The outer ring grows through 4, 7, 10 and 13 over the four effect phases, with the inner one
    // 2 behind it, so both stay within the 32-pixel canvas.
    canvas.ring(16, 16, 4 + phase * 3, 2, lighter(colour, 50));
    canvas.ring(16, 16, 2 + phase * 3, 1, colour);
    return canvas;
}

SpriteCanvas drawMissile()
{
    SpriteCanvas canvas;
    canvas.disc(16, 16, 4, kInk);
    canvas.disc(16, 16, 3, Colour{250, 230, 120});
    return canvas;
}

class SpriteSheet
{
public:
    // Ids are positions counted from 1, so the first sprite gets 1. They stay valid because
    // sprites are only ever appended.
    uint32_t add(const SpriteCanvas& canvas)
    {
        m_sprites.emplace_back(canvas.runs());
        return static_cast<uint32_t>(m_sprites.size());
    }
    std::string write() const { return SprWriter(false, false).write(kSignature, m_sprites); }

private:
    std::vector<SprSprite> m_sprites;
};

nlohmann::json readWorld(const std::filesystem::path& worldFile)
{
    // A file that does not open reads as empty text, on which parse throws.
    std::ifstream in(worldFile, std::ios::binary);
    return nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
}

} // namespace

DemoAssetFiles makeDemoAssets(const std::filesystem::path& worldFile, uint16_t clientVersion)
{
    DatFile dat = gameWorldThings(worldFile);
    const nlohmann::json world = readWorld(worldFile);
    // Turns the name-to-entry object round to look things up by id. When two names share an id,
    // the one visited later replaces the earlier.
    std::map<uint16_t, std::pair<std::string, nlohmann::json>> named;
    for (const auto& [name, entry] : world.at("things").items())
        named[entry.at("id").get<uint16_t>()] = {name, entry};

    SpriteSheet sheet;
    auto& items = dat.things[0];
    for (size_t index = 0; index < items.size(); ++index) {
        DatFrameGroup& group = items[index].groups.front();
        const auto found = named.find(uint16_t(kFirstItemId + index));
        const std::string name = found != named.end() ? found->second.first : "unused";
        // Ids without a world entry still need a sprite; an empty object has no flags, so drawItem
        // gives them the plain small square.
        const nlohmann::json entry = found != named.end() ? found->second.second : nlohmann::json::object();
        for (int phase = 0; phase < group.phases; ++phase)
            group.sprites.push_back(sheet.add(drawItem(name, entry, phase)));
    }

    auto& outfits = dat.things[1];
    for (size_t look = 0; look < outfits.size(); ++look) {
        DatFrameGroup& group = outfits[look].groups.front();
        group.patternX = kDirections;
        group.phases = kCreaturePhases;
        const Colour colour = kPalette[look % std::size(kPalette)];
        // Phase by phase, each the four directions: the order in which the reader indexes the sprites.
        for (int phase = 0; phase < kCreaturePhases; ++phase)
            for (int direction = 0; direction < kDirections; ++direction) {
                SpriteCanvas canvas;
                // Look type 1 (index 0) and every second after it stand upright; the others go on four legs.
                if (look % 2 == 0)
                    drawFigure(canvas, colour, direction, phase);
                else
                    drawBeast(canvas, colour, direction, phase);
                // The list position is phase * 4 + direction: phase 2 facing east is entry 9 of
                // the look's 12.
                group.sprites.push_back(sheet.add(canvas));
            }
    }

    // New records come with one default frame group, which the front() below relies on; records
    // beyond the third are dropped.
    dat.things[2].resize(kEffects);
    for (size_t effect = 0; effect < kEffects; ++effect) {
        DatFrameGroup& group = dat.things[2][effect].groups.front();
        group.phases = kEffectPhases;
        for (int phase = 0; phase < kEffectPhases; ++phase)
            group.sprites.push_back(sheet.add(drawEffect(effect, phase)));
    }

    // gameWorldThings must supply at least one missile, since front() needs a non-empty list.
    DatFrameGroup& missile = dat.things[3].front().groups.front();
    missile.patternX = 3;
    missile.patternY = 3;
    const uint32_t orb = sheet.add(drawMissile());
    // The 3 by 3 patterns make nine cells, all showing the one orb. A shorter list would be filled
    // up with ids 1, 2, 3 and so on, which are item pictures.
    missile.sprites.assign(9, orb);

    // With the default features sprite ids take 16 bits, so the sheet must not grow beyond 65535
    // sprites.
    return {DatWriter(clientVersion, {}).write(dat), sheet.write()};
}
