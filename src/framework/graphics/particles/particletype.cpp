/*
 * Fills a particle type from the children of its markup node. Each child's tag is first tried
 * against a table of min/max bounds, then against a chain of single-value tags, and a tag that
 * neither knows is skipped without an error. Once every child is read, empty colour lists get
 * defaults, the two lists are compared by length, and the texture's OpenGL work is handed to the
 * main thread. A value that fails to convert throws out of the loop, so the fields read before it
 * stay changed.
 */
#include "framework/graphics/particles/particletype.h"

#include "framework/app/eventdispatcher.h"
#include "framework/core/markup/mwmlnode.h"
#include "framework/geometry/point.h"
#include "framework/graphics/particles/particlebounds.h"
#include "framework/graphics/textures/animatedtexture.h"
#include "framework/graphics/textures/texturemanager.h"
#include "framework/stdext/string.h"

#include <array>
#include <fmt/format.h>
#include <string_view>

namespace {

// Ties a tag's base name to the two fields it bounds. The member pointers let one loop serve all
// these pairs, so a new bound needs only a new row in the table.
struct BoundKey
{
    std::string_view key;
    float ParticleType::*min;
    float ParticleType::*max;
    // The document gives this value in degrees and it is stored in radians.
    bool degrees;
};

constexpr std::array kBoundKeys{
    BoundKey{"position-radius", &ParticleType::minPositionRadius, &ParticleType::maxPositionRadius, false},
    BoundKey{"position-angle", &ParticleType::minPositionAngle, &ParticleType::maxPositionAngle, true},
    BoundKey{"velocity", &ParticleType::minVelocity, &ParticleType::maxVelocity, false},
    BoundKey{"velocity-angle", &ParticleType::minVelocityAngle, &ParticleType::maxVelocityAngle, true},
    BoundKey{"acceleration", &ParticleType::minAcceleration, &ParticleType::maxAcceleration, false},
    BoundKey{"acceleration-angle", &ParticleType::minAccelerationAngle, &ParticleType::maxAccelerationAngle, true},
    BoundKey{"duration", &ParticleType::minDuration, &ParticleType::maxDuration, false},
};

struct CompositionKeyword
{
    std::string_view text;
    int32_t mode;
};

// A keyword's number is stored in the type as it stands.
constexpr std::array kCompositionModes{
    CompositionKeyword{"normal", 0},
    CompositionKeyword{"multiply", 1},
    CompositionKeyword{"addition", 2},
};

// The node's value split at spaces, every piece converted; a piece that does not convert fails the node.
template <typename T> std::vector<T> spaceSeparatedValues(const MWMLNode& node, std::string_view typeName)
{
    std::vector<T> values;
    for (const std::string& piece : stdext::split(node.value<std::string>(), " ")) {
        T value{};
        // The list is local, so a bad piece leaves the type's own list as it was.
        if (!mwml::castValue(piece, value))
            throw MWMLException(node, fmt::format("failed to cast node value '{}' to type '{}'", piece, typeName));
        values.push_back(value);
    }
    return values;
}

// Returns true when the tag was a bound and has been stored, which tells the caller to try no
// other tag.
bool readBoundKey(ParticleType& type, const MWMLNode& node, std::string_view tag)
{
    for (const BoundKey& bound : kBoundKeys) {
        const particles::BoundTargets targets = particles::boundTargetsOf(tag, bound.key);
        // The value is converted only after a key has matched, so the text of a tag such as
        // "texture" is never read as a number.
        if (!targets.any()) continue;
        float value = node.value<float>();
        if (bound.degrees) value *= particles::kRadiansPerDegree;
        targets.set(value, type.*bound.min, type.*bound.max);
        return true;
    }
    return false;
}

// An unknown keyword leaves the mode as it was, which is 0 unless an earlier child set it.
void readCompositionMode(ParticleType& type, const std::string& text)
{
    for (const CompositionKeyword& keyword : kCompositionModes)
        if (keyword.text == text) type.compositionMode = keyword.mode;
}

} // namespace

void ParticleType::load(const MWMLNodePtr& node)
{
    for (const MWMLNodePtr& child : node->children()) {
        const std::string tag = child->tag();
        if (readBoundKey(*this, *child, tag)) continue;
        if (tag == "name") {
            name = child->value<std::string>();
        } else if (tag == "ignore-physics-after") {
            ignorePhysicsAfter = child->value<float>();
        } else if (tag == "size") {
            // Sets both ends, so order in the document counts: "size" followed by "final-size"
            // changes only the end, while "size" written last overwrites both.
            startSize = finalSize = child->value<Size>();
        } else if (tag == "start-size") {
            startSize = child->value<Size>();
        } else if (tag == "final-size") {
            finalSize = child->value<Size>();
        } else if (tag == "random-size-multiplier") {
            // The pair is read as minimum then maximum and is not sorted.
            const PointF bounds = child->value<PointF>();
            minSizeMultiplier = bounds.x;
            maxSizeMultiplier = bounds.y;
        } else if (tag == "colors") {
            colors = spaceSeparatedValues<Color>(*child, "Color");
        } else if (tag == "colors-stops") {
            colorsStops = spaceSeparatedValues<float>(*child, "float");
        } else if (tag == "texture") {
            texture = g_textures.getTexture(child->value<std::string>(), false);
            // Null for a texture that is not animated; otherwise both pointers share one object.
            animatedTexture = std::dynamic_pointer_cast<AnimatedTexture>(texture);
        } else if (tag == "composition-mode") {
            readCompositionMode(*this, child->value<std::string>());
        }
    }

    // Defaults come before the length check. With neither tag there is one colour at stop 0, and a
    // single colour without stops passes too, but three colours without stops meet one default
    // stop and throw.
    if (colors.empty()) colors.emplace_back(255, 255, 255, 128);
    if (colorsStops.empty()) colorsStops.push_back(0.0f);
    if (colors.size() != colorsStops.size()) throw stdext::exception("particle colors must be equal to colorstops-1");

    // Documents are read on the logic thread; OpenGL is only touched on the main thread, which runs this
    // before its next frame draws anything (at once when it is the caller).
    if (texture)
        g_mainDispatcher.addEvent([texture = texture] {
            // The event holds its own reference, so the texture outlives the particle type if that
            // is destroyed before the event runs.
            texture->create();
            texture->setSmooth(true);
            texture->buildHardwareMipmaps();
        });
}
