#include "framework/net/proxymanager.h"

ProxyManager g_proxy;
