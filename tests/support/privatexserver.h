#pragma once

#include <string>

// An X server of the test's own (Xvfb, with GLX for Mesa's llvmpipe), so that what it types and clicks reaches
// only the program it starts there, whatever other tests do on the shared display at the same time. The
// server ends with the object.
class PrivateXServer
{
public:
    PrivateXServer(int width, int height);
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // ":N", or empty when the server did not start (its reason is in `error()`).
    const std::string& displayName() const { return m_displayName; }
    const std::string& error() const { return m_error; }

private:
    int m_pid{-1};
    std::string m_displayName;
    std::string m_error;
};
