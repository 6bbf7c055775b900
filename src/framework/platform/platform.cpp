/*
 * Names the device and system, and opens web addresses and folders with the desktop's opener.
 * openUrl and openDir check their input before anything is started, then give the launch to
 * runOrDefer, which runs it at once or schedules it on g_dispatcher. The launch itself goes
 * through m_launcher, which the constructor points at spawnProcess.
 */
#include "framework/platform/platform.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>

#include "framework/app/eventdispatcher.h"
#include "framework/core/logger.h"
#include "framework/stdext/string.h"

Platform g_platform;

namespace {
// This table and the next are searched in both directions. A value without a row gives an empty
// name, and a name without a row gives None.
constexpr std::pair<DeviceType, std::string_view> kDeviceNames[] = {
    {DeviceType::Desktop, "desktop"}, {DeviceType::Mobile, "mobile"}, {DeviceType::Console, "console"}};

constexpr std::pair<OperatingSystem, std::string_view> kOsNames[] = {
    {OperatingSystem::Windows, "windows"}, {OperatingSystem::Linux, "linux"},  {OperatingSystem::MacOS, "macos"},
    {OperatingSystem::Android, "android"}, {OperatingSystem::IOS, "ios"}};

constexpr int kDeferredOpenDelayMs = 50;
constexpr const char* kOpener = "xdg-open";

// "javascript:...", "mailto:..." and the like: a scheme of its own, which must not become a host name
// behind "http://". A digit after the colon reads as a port ("localhost:8080").
bool namesAnotherScheme(std::string_view url)
{
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return false;
    const bool schemeLike = std::all_of(url.begin(), url.begin() + colon, [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
    // "mailto:someone" is a scheme and "localhost:8080" is not. A colon at the very end counts as
    // a scheme, and testing for it first keeps the index in range.
    return schemeLike && (colon + 1 == url.size() || !std::isdigit(static_cast<unsigned char>(url[colon + 1])));
}

// URLs come from chat and from servers: only web addresses, and nothing that a program could take apart
// into more than one argument.
bool isOpenableUrl(std::string_view url)
{
    if (!stdext::starts_with_ignoring_case(url, "http://") && !stdext::starts_with_ignoring_case(url, "https://"))
        return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // Covers the space, the control characters and DEL. Without the cast, the bytes of UTF-8
        // text would be negative where char is signed and would be rejected too.
        return byte <= 0x20 || byte == 0x7F;
    });
}
} // namespace

Platform::Platform()
    : m_launcher([this](const std::string& program, const std::vector<std::string>& args) {
          // The lambda keeps this object's address, so a copied Platform would still launch
          // through the one it was copied from.
          return spawnProcess(program, args);
      })
{}

void Platform::init(std::vector<std::string>& args)
{
    // The arguments of a Linux process already are its command line, in the locale's encoding (UTF-8).
    (void)args;
    m_device = Device{DeviceType::Desktop, OperatingSystem::Linux};
}

std::string Platform::getDeviceShortName(DeviceType type) const
{
    // None stands for the current device; if that is None as well, no row matches and the name is
    // empty.
    if (type == DeviceType::None) type = m_device.type;
    for (const auto& [value, name] : kDeviceNames)
        if (value == type) return std::string(name);
    return {};
}

std::string Platform::getOsShortName(OperatingSystem os) const
{
    if (os == OperatingSystem::None) os = m_device.os;
    for (const auto& [value, name] : kOsNames)
        if (value == os) return std::string(name);
    return {};
}

DeviceType Platform::getDeviceTypeByName(std::string_view name)
{
    for (const auto& [value, shortName] : kDeviceNames)
        if (shortName == name) return value;
    return DeviceType::None;
}

OperatingSystem Platform::getOsTypeByName(std::string_view name)
{
    for (const auto& [value, shortName] : kOsNames)
        if (shortName == name) return value;
    return OperatingSystem::None;
}

bool Platform::runOrDefer(std::function<bool()> work, bool now)
{
    if (now) return work();
    // The result of deferred work is dropped, so true means only that it was scheduled. The work
    // runs after the caller has returned and must own what it uses.
    g_dispatcher.scheduleEvent([work = std::move(work)] { work(); }, kDeferredOpenDelayMs);
    return true;
}

bool Platform::openUrl(std::string url, bool now)
{
    if (url.find("http://") == std::string::npos && url.find("https://") == std::string::npos &&
        !namesAnotherScheme(url))
        url.insert(0, "http://");
    if (!isOpenableUrl(url)) {
        g_logger.warning("Refused to open '{}': only http:// and https:// addresses without spaces or control "
                         "characters are opened",
                         url);
        return false;
    }
    return runOrDefer([this, url] { return m_launcher(kOpener, {url}); }, now);
}

bool Platform::openDir(std::string path, bool now)
{
    std::error_code error;
    if (!std::filesystem::is_directory(path, error)) return false;
    // The directory check has already turned away an empty path, so front() is valid. A folder
    // named "-x" is passed as "./-x", which the opener cannot read as an option.
    if (path.front() == '-') path.insert(0, "./");
    return runOrDefer([this, path] { return m_launcher(kOpener, {path}); }, now);
}

std::string Platform::traceback(std::string_view function, int /*level*/, int /*maxDepth*/) const
{
    return "\nat:\n\t[C++]: " + std::string(function);
}
