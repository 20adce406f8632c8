// What tests/proxy_peers.py tells the programs it runs: each peer's port and log file
// ("SOCKS4A" -> TESS_SOCKS4A_PORT, TESS_SOCKS4A_LOG) and the proxies' credentials.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

// 0 when the peer was not started (the program runs outside tests/proxy_peers.py).
inline int PeerPort(const std::string& name) {
  const char* value = std::getenv(("TESS_" + name + "_PORT").c_str());
  return value ? std::atoi(value) : 0;
}

// A variable of the environment, "" when unset ("TESS_PROXY_USER").
inline std::string PeerEnv(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? value : "";
}

// A Unix path as the program sees it: under Wine through the Z: drive.
inline std::string PeerPath(const std::string& unixPath) {
#ifdef _WIN32
  std::string path = "Z:" + unixPath;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
#else
  return unixPath;
#endif
}

// The whole of a file, "" when it cannot be read.
inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// What a peer has logged so far.
inline std::string PeerLog(const std::string& name) {
  const std::string path = PeerEnv("TESS_" + name + "_LOG");
  return path.empty() ? std::string() : ReadWholeFile(PeerPath(path));
}
