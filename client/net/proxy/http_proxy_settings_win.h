// The tunnel's configuration check: HTTP proxy settings from the registry.
#pragma once

#include "http_proxy_settings.h"

// Reads HKCU "Software\Qorvan\Game\Share\Proxy" and the system's "Internet Settings",
// resolving names with the platform resolver.
HttpTunnelConfig ReadHttpTunnelConfig();
