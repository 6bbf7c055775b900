#pragma once

// The proxies of the game connection (`g_proxy`). Until they exist there is no proxy I/O thread to start
// or join; the network brings it.
class ProxyManager
{
public:
    void init() {}
    void terminate() {}
};

extern ProxyManager g_proxy;
