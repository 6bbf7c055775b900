/*
 * Runs the Python game server as a child process and steers it for a test. The constructor writes
 * a fresh RSA key, starts the server, reads its port lines from the output pipe and then opens the
 * control connection. From then on messages travel as lines of text over that connection, with
 * binary bytes written as hex. stop() ends the child and collects its status; the destructor calls
 * it too, before it prints the packet log of a failed test.
 */
#include "support/gameserverprocess.h"

#include "support/childprocess.h"

#include <csignal>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// One limit for all the port lines together, not for each read.
constexpr auto startTimeout = std::chrono::seconds(20);

// Lets a unique_ptr free the key on each way out of makeRsaKey(), the throws included.
struct PkeyFree
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};

std::string decimal(const EVP_PKEY* key, const char* name)
{
    // Starting from null makes OpenSSL allocate the number, so it is freed here, as is the text
    // BN_bn2dec returns.
    BIGNUM* number = nullptr;
    if (EVP_PKEY_get_bn_param(key, name, &number) != 1)
        throw std::runtime_error("the RSA key has no " + std::string(name));
    char* text = BN_bn2dec(number);
    std::string result(text);
    OPENSSL_free(text);
    BN_free(number);
    return result;
}

// A 1024-bit key in a PEM file for the server; the caller gets the public numbers.
void makeRsaKey(const std::filesystem::path& file, std::string& modulus, std::string& exponent)
{
    std::unique_ptr<EVP_PKEY, PkeyFree> key(EVP_RSA_gen(1024));
    if (!key) throw std::runtime_error("could not make an RSA key");
    FILE* out = fopen(file.c_str(), "w");
    if (!out) throw std::runtime_error("could not write " + file.string());
    // Written without a cipher, so the server needs no passphrase. The result is checked only
    // after fclose, so the file is closed on failure too.
    const bool written = PEM_write_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
    fclose(out);
    if (!written) throw std::runtime_error("could not write the RSA key to " + file.string());
    modulus = decimal(key.get(), OSSL_PKEY_PARAM_RSA_N);
    exponent = decimal(key.get(), OSSL_PKEY_PARAM_RSA_E);
}

// Never gives a negative number once the deadline has passed, because poll would take that as
// waiting without end.
int waitMilliseconds(std::chrono::steady_clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

std::string hex(std::string_view bytes)
{
    std::string text;
    // The unsigned type matters: a byte such as 0xff must become "ff", not a sign-extended number.
    for (const unsigned char byte : bytes)
        text += fmt::format("{:02x}", byte);
    return text;
}

std::string unhex(std::string_view text)
{
    std::string bytes;
    // Takes two digits at a time, so "0aff" gives the bytes 10 and 255; a single digit left at the
    // end is ignored.
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        bytes += static_cast<char>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16));
    return bytes;
}

} // namespace

GameServerProcess::GameServerProcess(Options options)
{
    // The key must be on disk before the server starts, as its path is among the arguments.
    makeRsaKey(m_dir / "rsa.pem", m_modulus, m_exponent);
    std::vector<std::string> args{MARLWICK_GAMESERVER,
                                  "--profile",
                                  options.profile,
                                  "--rsa-key",
                                  (m_dir / "rsa.pem").string(),
                                  "--world",
                                  options.world,
                                  "--packet-log",
                                  (m_dir / "packets.jsonl").string(),
                                  "--time-limit",
                                  std::to_string(options.timeLimitSeconds)};
    // Optional settings are left off the command line when empty, so the server falls back on its
    // own defaults.
    if (!options.scenario.empty()) args.insert(args.end(), {"--scenario", options.scenario});
    if (!options.compression.empty()) args.insert(args.end(), {"--compression", options.compression});
    if (options.httpLogin) args.insert(args.end(), {"--http-login", "--pki-dir", pkiDir().string()});

    const StartedChild child = startChild("/usr/bin/python3", args, m_dir.path(), {"PYTHONDONTWRITEBYTECODE=1"});
    if (child.pid < 0) throw std::runtime_error(child.error);
    m_pid = child.pid;

    // The ports come first, one "name port" line each, all at once.
    std::string output;
    const auto deadline = std::chrono::steady_clock::now() + startTimeout;
    // The game and control ports, plus four more with the login service.
    const size_t wanted = options.httpLogin ? 6 : 2;
    pollfd reader{child.outputFd, POLLIN, 0};
    while (m_ports.size() < wanted) {
        char buffer[4096];
        const int ready = poll(&reader, 1, waitMilliseconds(deadline));
        // A timeout counts as zero bytes and so ends the loop just like the end of the output or
        // an error.
        const ssize_t n = ready > 0 ? read(child.outputFd, buffer, sizeof buffer) : 0;
        if (n <= 0) break;
        output.append(buffer, static_cast<size_t>(n));
        // A read can end in the middle of a line, so all the output is parsed afresh each time and
        // only lines with their newline count.
        m_ports.clear();
        size_t start = 0;
        for (size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
            const std::string line = output.substr(start, end - start);
            const size_t space = line.find(' ');
            // Accepts a name, a space and then digits alone, so "game 40001" sets the port "game"
            // to 40001 and other text the server prints is passed over.
            if (space != std::string::npos && line.find_first_not_of("0123456789", space + 1) == std::string::npos)
                m_ports[line.substr(0, space)] = static_cast<uint16_t>(std::stoi(line.substr(space + 1)));
        }
    }
    // The pipe stays open while the server runs: a scenario's result line on standard output would otherwise
    // end its thread with a broken pipe before the result reaches the control connection.
    m_output = child.outputFd;
    if (m_ports.size() < wanted || !m_ports.contains("control")) {
        // The destructor does not run for an object whose constructor throws, so the child has to
        // be stopped here, and again below when the control connection fails.
        stop();
        throw std::runtime_error("the game server printed no ports; it said: " + output);
    }

    try {
        m_control = ControlConnection(port("control"));
    } catch (const std::runtime_error&) {
        stop();
        throw;
    }
}

GameServerProcess::~GameServerProcess()
{
    // Stopping first means the server has ended and writes no more to the log when it is read.
    stop();
    if (::testing::Test::HasFailure())
        std::cout << "The game server's packet log (one JSON line per message):\n" << packetLog() << std::flush;
}

uint16_t GameServerProcess::port(const std::string& name) const
{
    const auto found = m_ports.find(name);
    if (found == m_ports.end()) throw std::runtime_error("the game server has no port named " + name);
    return found->second;
}

void GameServerProcess::send(std::string_view payload)
{
    // Hex keeps newlines and zero bytes in the payload from breaking up the command line.
    m_control.command("send " + hex(payload));
}

void GameServerProcess::sendRaw(std::string_view bytes)
{
    m_control.command("raw " + hex(bytes));
}

void GameServerProcess::closeClient()
{
    m_control.command("close");
}

void GameServerProcess::resetClient()
{
    m_control.command("reset");
}

std::string GameServerProcess::expectLine(std::string_view prefix, std::chrono::milliseconds timeout)
{
    return m_control.expectLine(prefix, timeout);
}

std::string GameServerProcess::expectClientMessage(uint8_t opcode, std::chrono::milliseconds timeout)
{
    const std::string line = expectLine(fmt::format("client {:02X} ", opcode), timeout);
    // The prefix is 10 characters long, as in "client 0A ", and the rest of the line is the
    // payload in hex.
    return unhex(std::string_view(line).substr(10));
}

int GameServerProcess::stop()
{
    m_control.close();
    // A second call ends here, so a test may call stop() itself and the destructor does no harm;
    // only the first call gets the exit status.
    if (m_pid < 0) return -1;
    kill(m_pid, SIGTERM);
    int status = 0;
    // It ends within a fraction of a second of SIGTERM; one that does not is killed rather than waited for.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // With WNOHANG, zero means the child is still running.
    while (waitpid(m_pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(m_pid, SIGKILL);
            // Waits without a limit, since SIGKILL cannot be ignored, and collects the child so
            // that no zombie stays behind.
            waitpid(m_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Nothing it printed after its ports is read; the pipe closes only once it has ended.
    if (m_output >= 0) close(m_output);
    m_output = -1;
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string GameServerProcess::packetLog() const
{
    const auto file = m_dir / "packets.jsonl";
    // A server that ended before it wrote a log gives an empty string rather than an error.
    return std::filesystem::exists(file) ? readWholeFile(file) : std::string{};
}
