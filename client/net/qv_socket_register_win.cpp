// CQVSocket: registering this process with the lobby's switcher (message 0x1A1). The value
// under the MPID key names this program and holds its process id; the switcher's window is
// told with message 0x1212 (1 registered, 0 gone).
#include <cstring>

#include "folders_win.h"
#include "log_file.h"
#include "qv_socket_win.h"
#include "registry_win.h"

namespace {

constexpr char kMpidKey[] = "Software\\Qorvan\\Game\\Share\\Settings\\MPID";
constexpr UINT kSwitchMessage = 0x1212;

std::string ProgramFileName() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, sizeof path);
  const char* slash = std::strrchr(path, '\\');
  return slash ? slash + 1 : path;
}

void TellSwitcher(WPARAM registered) {
  HWND w = FindWindowA(nullptr, "switch window");
  if (w) PostMessageA(w, kSwitchMessage, registered, 0);
}

}  // namespace

void CQVSocket::OnProcessRegister(const Message&) { RegisterProcess(); }

void CQVSocket::RegisterProcess() {
  processRegistered_ = true;
  winfx::RegKey key;
  const std::string name = ProgramFileName();
  if (!key.Create(HKEY_CURRENT_USER, kMpidKey) || !key.WriteDword(name.c_str(), GetCurrentProcessId()))
    TLOG("process registration %s could not be written", name.c_str());
  TellSwitcher(1);
}

void CQVSocket::UnregisterProcess() {
  if (!processRegistered_) return;
  processRegistered_ = false;
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kMpidKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
    RegDeleteValueA(key, ProgramFileName().c_str());
    RegCloseKey(key);
  }
  TellSwitcher(0);
}
