#pragma once

#include "support/tempdir.h"

#include <string>

// Keys and certificates made when the tests start, never committed: a CA and leaves signed by it, as PEM files
// in a temporary directory that lives as long as the process.
class TestPki
{
public:
    struct Leaf
    {
        std::string certificateFile;
        std::string keyFile;
    };

    // Made on first use, once per process.
    static const TestPki& instance();

    const std::string& caFile() const { return m_caFile; }
    // Valid now, for 127.0.0.1 and localhost.
    const Leaf& loopback() const { return m_loopback; }
    // Valid now, for another host name only.
    const Leaf& wrongHost() const { return m_wrongHost; }
    // For 127.0.0.1 and localhost, but its validity ended a day ago.
    const Leaf& expired() const { return m_expired; }

private:
    TestPki();

    TempDir m_dir;
    std::string m_caFile;
    Leaf m_loopback;
    Leaf m_wrongHost;
    Leaf m_expired;
};
