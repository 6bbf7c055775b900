#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/platform/device.h"

// Operating-system services that are not about the window (`g_platform`): the command line, the device
// the program presents itself as, processes, files, folders and URLs, system facts and the short native
// trace appended to traced log lines.
class Platform
{
public:
    // Starts a program with an argument vector (never through a shell); true when it started.
    using Launcher = std::function<bool(const std::string& program, const std::vector<std::string>& args)>;

    Platform();

    void init(std::vector<std::string>& args);

    Device getDevice() const { return m_device; }
    void setDevice(Device device) { m_device = device; }
    bool isDesktop() const { return m_device.type == DeviceType::Desktop; }
    bool isMobile() const { return m_device.type == DeviceType::Mobile; }
    bool isBrowser() const { return m_device.type == DeviceType::Browser; }
    bool isConsole() const { return m_device.type == DeviceType::Console; }
    // DeviceType::None / OperatingSystem::None name the current one.
    std::string getDeviceShortName(DeviceType type = DeviceType::None) const;
    std::string getOsShortName(OperatingSystem os = OperatingSystem::None) const;
    static DeviceType getDeviceTypeByName(std::string_view name);
    static OperatingSystem getOsTypeByName(std::string_view name);

    bool spawnProcess(std::string program, const std::vector<std::string>& args);
    int getProcessId() const;
    bool isProcessRunning(std::string_view name) const;
    bool killProcess(std::string_view name) const;

    bool copyFile(const std::string& from, const std::string& to) const;
    bool fileExists(const std::string& path) const;
    bool removeFile(const std::string& path) const;
    // 100-nanosecond intervals since 1601-01-01 UTC; 0 when the file cannot be read.
    int64_t getFileModificationTime(const std::string& path) const;
    std::string getCurrentDir() const;
    std::string getTempPath() const;

    // Only http:// and https:// URLs are opened (a text without either gets "http://" in front). Without
    // `now` the opening is scheduled on g_dispatcher and the result is true.
    bool openUrl(std::string url, bool now = false);
    bool openDir(std::string path, bool now = false);

    std::string getCPUName() const;
    double getTotalSystemMemory() const;
    double getMemoryUsage() const;
    std::string getOSName() const { return "Linux"; }
    std::vector<std::string> getMacAddresses() const;

    std::string traceback(std::string_view function, int level = 1, int maxDepth = 32) const;

    // Tests replace the launcher that openUrl and openDir use, so that nothing is really opened.
    void setLauncher(Launcher launcher) { m_launcher = std::move(launcher); }

private:
    bool runOrDefer(std::function<bool()> work, bool now);

    Device m_device;
    Launcher m_launcher;
};

extern Platform g_platform;
