/*
 * Exports a whole thing-type file as JSON and reads the command-line arguments that ask for it.
 * The arguments become a DatDumpOptions; the run then starts Lua and the thing manager, sets the
 * client version and its features, loads the file and turns each usable type into one record under
 * its category. The complete text is built in memory before an output file is opened, so a failed
 * load or encoding leaves an existing file as it was.
 */
#include "client/things/datdump.h"

#include "client/game/game.h"
#include "client/things/thingtype.h"
#include "client/things/thingtypemanager.h"
#include "framework/luaengine/luainterface.h"

#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kDumpOption = "--dump-dat-to-json";
constexpr std::string_view kOutputOption = "--dump-dat-output";
constexpr std::string_view kCompactOption = "--dump-dat-compact";
// Ids are written as uint16_t, so a list may hold the slots 0 to 65535, which is 65536 entries;
// one more would make the last id wrap to 0.
constexpr size_t kMaxListEntries = 65536;

// The keys of an item's "flags", each with the attribute it shows.
constexpr std::pair<const char*, ThingAttr> kFlagKeys[] = {
    {"floorChange", ThingAttrFloorChange},
    {"ground", ThingAttrGround},
    {"groundBorder", ThingAttrGroundBorder},
    {"onTop", ThingAttrOnTop},
    {"onBottom", ThingAttrOnBottom},
    {"fullGround", ThingAttrFullGround},
    {"notWalkable", ThingAttrNotWalkable},
    {"notPathable", ThingAttrNotPathable},
    {"blockProjectile", ThingAttrBlockProjectile},
    {"container", ThingAttrContainer},
    {"stackable", ThingAttrStackable},
    {"forceUse", ThingAttrForceUse},
    {"multiUse", ThingAttrMultiUse},
    {"writable", ThingAttrWritable},
    {"writableOnce", ThingAttrWritableOnce},
    {"chargeable", ThingAttrChargeable},
    {"fluidContainer", ThingAttrFluidContainer},
    {"splash", ThingAttrSplash},
    {"hasElevation", ThingAttrElevation},
    {"hasDisplacement", ThingAttrDisplacement},
    {"hasLight", ThingAttrLight},
    {"notMoveable", ThingAttrNotMoveable},
    {"pickupable", ThingAttrPickupable},
    {"hangable", ThingAttrHangable},
    {"hookSouth", ThingAttrHookSouth},
    {"hookEast", ThingAttrHookEast},
    {"rotateable", ThingAttrRotateable},
    {"dontHide", ThingAttrDontHide},
    {"translucent", ThingAttrTranslucent},
    {"lyingCorpse", ThingAttrLyingCorpse},
    {"animateAlways", ThingAttrAnimateAlways},
    {"ignoreLook", ThingAttrIgnoreLook},
    {"cloth", ThingAttrCloth},
    {"market", ThingAttrMarket},
    {"usable", ThingAttrUsable},
    {"wrapable", ThingAttrWrapable},
    {"unwrapable", ThingAttrUnwrapable},
    {"wearOut", ThingAttrWearOut},
    {"clockExpire", ThingAttrClockExpire},
    {"expire", ThingAttrExpire},
    {"expireStop", ThingAttrExpireStop},
    {"podium", ThingAttrPodium},
    {"topEffect", ThingAttrTopEffect},
    {"defaultAction", ThingAttrDefaultAction},
    {"decoKit", ThingAttrDecoKit},
};

// The value when the type has it, else "none".
template <typename T> Json valueOrNone(bool has, T value)
{
    // The caller has already evaluated the value, so its getter runs even when the type lacks the
    // property. The key still appears in the record, holding the string "none".
    return has ? Json(std::move(value)) : Json("none");
}

// Only the leading number counts, as std::stoi stops at the first character that does not fit:
// "1098-test" gives 1098, while "test" or an empty text throws.
int32_t versionOf(const std::string& value)
{
    try {
        return std::stoi(value);
    } catch (const std::invalid_argument&) {
        // The message of the exception that std::stoi throws differs between standard libraries; a
        // fixed text keeps it the same everywhere.
        throw std::invalid_argument("invalid stoi argument");
    } catch (const std::out_of_range&) {
        throw std::out_of_range("stoi argument out of range");
    }
}

} // namespace

// These words are more than labels: they are the keys of the dump, and the markup loader compares
// them with the tags of its documents. Changing one makes documents that use the old word fail to
// load.
std::string categoryName(ThingCategory category)
{
    switch (category) {
    case ThingCategoryItem:
        return "items";
    case ThingCategoryCreature:
        return "creatures";
    case ThingCategoryEffect:
        return "effects";
    case ThingCategoryMissile:
        return "missiles";
    default:
        return "unknown (fixme bug in the source code!)";
    }
}

std::optional<std::string> readOptionValue(std::vector<std::string>& arguments, size_t index, std::string_view name)
{
    const std::string& argument = arguments[index];
    // The '=' must directly follow the name, so a longer option that merely begins with it does
    // not match. "name=" gives an empty string, which is a value and not the same as nothing.
    if (argument.size() > name.size() && argument.starts_with(name) && argument[name.size()] == '=')
        return argument.substr(name.size() + 1);
    if (argument == name && index + 1 < arguments.size()) {
        // The next argument is taken whatever it looks like, even when it starts with dashes.
        std::string value = std::move(arguments[index + 1]);
        // Only the value goes; the option stays at its index. Both spellings therefore leave the
        // caller exactly one argument to erase.
        arguments.erase(arguments.begin() + static_cast<std::ptrdiff_t>(index) + 1);
        return value;
    }
    return std::nullopt;
}

// The dump option may stand anywhere after the program path. It is taken out first, and whatever
// remains, before or after it, is then read from the front. With "app --dump-dat-compact
// --dump-dat-to-json=1098" the search stops at index 2, the path becomes
// data/things/1098/Velmo.dat, and the loop then finds the compact option at index 1.
std::optional<DatDumpOptions> parseDatDumpArgs(std::vector<std::string>& arguments)
{
    size_t index = 1;
    // The search compares only the beginning, so a bare option and one with "=value" are both
    // found; a longer word with the same beginning is found too and then refused for having no
    // value.
    while (index < arguments.size() && !arguments[index].starts_with(kDumpOption))
        ++index;
    if (index >= arguments.size()) return std::nullopt;

    const std::optional<std::string> value = readOptionValue(arguments, index, kDumpOption);
    if (!value) throw std::runtime_error("--dump-dat-to-json requires an argument (e.g. --dump-dat-to-json=version)");
    DatDumpOptions options;
    // The folder uses the full text but the version only its leading number: "1098-test" reads
    // from the folder "1098-test" as version 1098.
    options.datPath = "data/things/" + *value + "/Velmo.dat";
    options.clientVersion = versionOf(*value);
    arguments.erase(arguments.begin() + static_cast<std::ptrdiff_t>(index));

    // Each pass removes the option at index 1 or throws, so the loop ends when only the program
    // path is left. When the output is given twice, the last one counts.
    while (arguments.size() >= 2) {
        if (const std::optional<std::string> output = readOptionValue(arguments, 1, kOutputOption)) {
            options.outputPath = *output;
        } else if (arguments[1] == kCompactOption) {
            options.compact = true;
        } else {
            // A second dump option ends here as well, and so does an output option that comes last
            // without a value.
            throw std::runtime_error("unknown datdump argument: " + arguments[1]);
        }
        arguments.erase(arguments.begin() + 1);
    }
    return options;
}

// The JSON type keeps keys in the order of insertion, so the order of these statements is the
// order in the output. Items get further keys; the other categories end after the displacement.
Json thingTypeToJson(const ThingType& type, ThingCategory category, uint16_t id)
{
    Json json;
    json["id"] = id;
    json["category"] = categoryName(category);
    json["name"] = type.getName();
    // Unlike the properties that show "none", an empty description leaves its key out.
    if (!type.getDescription().empty()) json["description"] = type.getDescription();
    json["size"] = {{"width", type.getWidth()}, {"height", type.getHeight()}, {"layers", type.getLayers()}};
    json["patterns"] = {{"x", type.getNumPatternX()}, {"y", type.getNumPatternY()}, {"z", type.getNumPatternZ()}};
    json["animationPhases"] = type.getAnimationPhases();
    json["displacement"] =
        valueOrNone(type.hasDisplacement(), Json{{"x", type.getDisplacementX()}, {"y", type.getDisplacementY()}});
    if (category != ThingCategoryItem) return json;

    json["groundSpeed"] = valueOrNone(type.hasAttribute(ThingAttrGround), type.getGroundSpeed());
    json["elevation"] = valueOrNone(type.hasAttribute(ThingAttrElevation), type.getElevation());
    json["light"] =
        valueOrNone(type.hasLight(), Json{{"intensity", type.getLight().intensity}, {"color", type.getLight().color}});
    json["minimapColor"] = valueOrNone(type.hasMiniMapColor(), type.getMinimapColor());
    json["lensHelp"] = valueOrNone(type.hasLensHelp(), type.getLensHelp());
    // Each flag is either true or the string "none", never false, so readers of the dump must not
    // test for false.
    Json flags;
    for (const auto& [key, attr] : kFlagKeys)
        flags[key] = valueOrNone(type.hasAttribute(attr), true);
    json["flags"] = std::move(flags);
    return json;
}

bool runDatDump(const DatDumpOptions& options)
{
    // Options from parseDatDumpArgs always carry a path; this catches options filled in by other
    // callers.
    if (options.datPath.empty())
        throw std::invalid_argument(
            "--dump-dat-to-json requires a DAT file path (e.g. --dump-dat-to-json=data/Velmo.dat)");
    g_lua.init();
    g_things.init();
    // A version of 0 or less leaves the game's current version in place and enables none of the
    // features below.
    if (options.clientVersion > 0) g_game.setClientVersion(static_cast<uint16_t>(options.clientVersion));
    // The thresholds add up: version 1000 enables only the first of these three features, 1050 the
    // first two, and 1057 or later all three.
    if (options.clientVersion >= 960) g_game.enableFeature(Mwk::GameSpriteIds32Bit);
    if (options.clientVersion >= 1050) g_game.enableFeature(Mwk::GameThingAnimators);
    if (options.clientVersion >= 1057) g_game.enableFeature(Mwk::GameCreatureFrameGroups);
    if (!g_things.loadDat(options.datPath)) throw std::runtime_error("unable to load DAT file: " + options.datPath);

    Json document;
    document["datSignature"] = g_things.getDatSignature();
    document["contentRevision"] = g_things.getContentRevision();
    document["clientVersion"] = g_game.getClientVersion();
    Json categories;
    for (int index = ThingCategoryItem; index < ThingLastCategory; ++index) {
        const auto category = static_cast<ThingCategory>(index);
        const ThingTypeList& list = g_things.getThingTypes(category);
        // A list of 65536 entries passes, its last id being 65535. With 65537 the message reports
        // 65536 entries, because slot 0 is not counted.
        if (list.size() > kMaxListEntries)
            throw std::runtime_error("thing list for category " + categoryName(category) + " exceeds uint16_t range (" +
                                     std::to_string(list.size() - 1) + " entries)");
        // An explicit array makes a category without types print as [] instead of null.
        Json types = Json::array();
        // Slot 0 is never exported, and empty or null types are skipped, so the ids can have gaps
        // and a record's place in the array is not its id.
        for (size_t id = 1; id < list.size(); ++id)
            if (list[id] && !list[id]->isNull())
                types.push_back(thingTypeToJson(*list[id], category, static_cast<uint16_t>(id)));
        categories[categoryName(category)] = std::move(types);
    }
    document["categories"] = std::move(categories);

    // An indent of -1 puts everything on one line. Text that is not valid UTF-8 makes the strict
    // handler throw, before any output is opened.
    const std::string text = document.dump(options.compact ? -1 : 2, ' ', false, Json::error_handler_t::strict);
    if (options.outputPath.empty()) {
        std::cout << text << '\n' << std::flush;
    } else {
        std::ofstream output(options.outputPath, std::ios::out | std::ios::trunc);
        if (!output) throw std::runtime_error("unable to open output file: " + options.outputPath);
        output << text << '\n';
    }
    // Shut down in the reverse order of the start: the thing manager first, then Lua.
    g_things.terminate();
    g_lua.terminate();
    return true;
}
