// "QVChatEx.dll": the table's chat pane as an in-process ActiveX control. It keeps no chat
// server connection: the address and port it is given are kept and shown, lines come from the
// client (member 75) and from its own input line. Every call is in the control's call log;
// the login's field blocks are logged as read in place.
#include <cstdlib>
#include <string>

#include "chat_field_block.h"
#include "gbk_text_win.h"
#include "chat_pane_win.h"
#include "ole_control_win.h"

namespace {


std::string Utf8(const std::wstring& w) {
  if (w.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(n > 0 ? n : 0, '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), &s[0], n, nullptr, nullptr);
  return s;
}

// Test switch: TESS_CHAT_REFUSE_CLOSE=N makes member 56 say no N times in this process.
long RefusalsFromEnvironment() {
  char buf[16];
  const DWORD n = GetEnvironmentVariableA("TESS_CHAT_REFUSE_CLOSE", buf, sizeof buf);
  if (n == 0 || n >= sizeof buf) return 0;
  const long v = std::strtol(buf, nullptr, 10);
  return v > 0 ? v : 0;
}

class ChatControl : public olecontrol::Control {
 public:
  ChatControl() : Control("QVChatEx"), refusalsLeft(RefusalsFromEnvironment()) {}
  const olecontrol::Member* Members(size_t* count) const override;

  void OnCreated(HWND window) override {
    if (!pane.Create(window)) Log().Write("error", "the pane's windows could not be created");
    AddPlayersFromEnvironment();
  }
  void OnDestroying(HWND) override { pane.Destroy(); }
  void OnSize(int w, int h) override { pane.Layout(w, h); }

  // Players a chat server would report for the room: TESS_CHAT_PLAYERS="name:value;..."
  // (UTF-16 from the environment). Without a server this is how the list is filled in tests
  // and the demo, besides the logged-in player and the final scores.
  void AddPlayersFromEnvironment() {
    wchar_t buf[1024];
    const DWORD n = GetEnvironmentVariableW(L"TESS_CHAT_PLAYERS", buf, 1024);
    if (n == 0 || n >= 1024) return;
    std::wstring all(buf, n);
    size_t start = 0;
    while (start < all.size()) {
      size_t end = all.find(L';', start);
      if (end == std::wstring::npos) end = all.size();
      const std::wstring entry = all.substr(start, end - start);
      const size_t colon = entry.find(L':');
      const std::wstring name = entry.substr(0, colon);
      if (!name.empty()) pane.SetPlayer(name, colon == std::wstring::npos ? L"" : entry.substr(colon + 1));
      start = end + 1;
    }
  }

  qvchat::ChatPane pane;
  std::wstring serverAddress;
  short serverPort = 0;
  bool enabled = false, soundOn = true;
  long refusalsLeft = 0;
};

ChatControl& Self(olecontrol::Control& c) { return static_cast<ChatControl&>(c); }

// A field block given as an address and a size: read in place while the call lasts.
bool ReadBlock(ChatControl& self, const olecontrol::Args& a, const char* what, std::vector<std::string>* fields) {
  long address = 0, size = 0;
  if (!a.I4(0, &address) || !a.I4(1, &size)) return false;
  std::string why;
  const void* at = reinterpret_cast<const void*>(static_cast<INT_PTR>(address));
  // The address comes from the caller as a number: check it can be read before reading it.
  bool ok = false;
  if (size < 8 || size > static_cast<long>(chat::kMaxBlockSize)) why = "size " + std::to_string(size);
  else if (!at || IsBadReadPtr(at, static_cast<UINT_PTR>(size))) why = "address not readable";
  else ok = chat::ReadFieldBlock(static_cast<const uint8_t*>(at), static_cast<size_t>(size), fields, &why);
  std::string details = what;
  if (!ok) {
    details += "\tunreadable: " + why;
  } else {
    for (const std::string& f : *fields) details += "\t" + Utf8(Wide(f));  // the log is UTF-8
  }
  self.Log().Write("block", details);
  return ok;
}

HRESULT Put18(olecontrol::Control& c, const olecontrol::Args& a, winfx::Variant*) {
  Self(c).serverAddress = a.Text(0);
  return S_OK;
}
HRESULT Put19(olecontrol::Control& c, const olecontrol::Args& a, winfx::Variant*) {
  long port = 0;
  if (!a.I4(0, &port)) return DISP_E_TYPEMISMATCH;
  Self(c).serverPort = static_cast<short>(port);
  return S_OK;
}
// 35: connect to the chat server. There is none in this build: says so and answers false.
HRESULT Call35(olecontrol::Control& c, const olecontrol::Args&, winfx::Variant* r) {
  ChatControl& self = Self(c);
  // Texts from the caller have any length: built as strings, never into a fixed buffer.
  self.pane.Lines().Append("\r\n<s=9,c=#80#80#80>" + Gbk(L"聊天服务器 ") + Gbk(self.serverAddress).substr(0, 64) + ":" +
                           std::to_string(static_cast<unsigned short>(self.serverPort)) +
                           Gbk(L"：此版本不连接聊天服务器"));  // "chat server ...: this build does not connect"
  *r = winfx::Variant::Bool(false);
  return S_OK;
}
// 41: the pane is ready for the player.
HRESULT Call41(olecontrol::Control& c, const olecontrol::Args&, winfx::Variant*) {
  Self(c).pane.Lines().Append("\r\n<s=9,c=#00#80#00>\xBB\xB6\xD3\xAD\xC0\xB4\xB5\xBD\xC1\xC4\xCC\xEC\xCA\xD2");  // 欢迎来到聊天室
  return S_OK;
}
HRESULT Call44(olecontrol::Control& c, const olecontrol::Args&, winfx::Variant* r) {
  *r = winfx::Variant::I4(static_cast<long>(reinterpret_cast<INT_PTR>(Self(c).pane.PlayerList())));
  return S_OK;
}
// 47: log in with this player's values; the player joins the list with the value given.
HRESULT Call47(olecontrol::Control& c, const olecontrol::Args& a, winfx::Variant* r) {
  ChatControl& self = Self(c);
  std::vector<std::string> fields;
  const bool ok = ReadBlock(self, a, "values", &fields);
  long value = 0;
  a.I4(5, &value);
  if (ok && !fields.empty() && !fields[0].empty()) {
    self.pane.SetPlayer(Wide(fields[0]), std::to_wstring(value));
    self.pane.SetSpeaker(fields[0]);
  }
  *r = winfx::Variant::Bool(ok);
  return S_OK;
}
// 49: the names of the login's fields.
HRESULT Call49(olecontrol::Control& c, const olecontrol::Args& a, winfx::Variant* r) {
  std::vector<std::string> fields;
  *r = winfx::Variant::Bool(ReadBlock(Self(c), a, "names", &fields));
  return S_OK;
}
// 50: how many lines the line area keeps.
HRESULT Call50(olecontrol::Control& c, const olecontrol::Args& a, winfx::Variant* r) {
  long n = 0;
  if (!a.I4(0, &n)) return DISP_E_TYPEMISMATCH;
  Self(c).pane.Lines().SetMaxLines(static_cast<int>(n));
  *r = winfx::Variant::Bool(n > 0);
  return S_OK;
}
// 53: start over: no lines, no players but those a server would report.
HRESULT Call53(olecontrol::Control& c, const olecontrol::Args&, winfx::Variant*) {
  ChatControl& self = Self(c);
  self.pane.Lines().Clear();
  self.pane.ClearPlayers();
  self.AddPlayersFromEnvironment();
  return S_OK;
}
// 56: whether the pane agrees to close (no while the test switch has refusals left).
HRESULT Call56(olecontrol::Control& c, const olecontrol::Args&, winfx::Variant* r) {
  ChatControl& self = Self(c);
  const bool agree = self.refusalsLeft <= 0;
  if (!agree) --self.refusalsLeft;
  *r = winfx::Variant::Bool(agree);
  return S_OK;
}
HRESULT Call57(olecontrol::Control& c, const olecontrol::Args& a, winfx::Variant*) {
  return a.Bool(0, &Self(c).enabled) ? S_OK : DISP_E_TYPEMISMATCH;
}
// 64: a final score entry: the player's value in the list and a line in the chat.
HRESULT Call64(olecontrol::Control& c, const olecontrol::Args& a, winfx::Variant* r) {
  ChatControl& self = Self(c);
  long value = 0;
  if (!a.I4(1, &value)) return DISP_E_TYPEMISMATCH;
  const std::wstring name = a.Text(0);
  const int row = self.pane.SetPlayer(name, std::to_wstring(value));
  self.pane.Lines().Append("\r\n<s=9,c=#80#00#00,b>[" + Gbk(name).substr(0, 64) + "] " + std::to_string(value));
  *r = winfx::Variant::I4(row);
  return S_OK;
}
// 70: sounds for arriving lines (none are played here; the switch is kept).
HRESULT Call70(olecontrol::Control& c, const olecontrol::Args& a, winfx::Variant*) {
  return a.Bool(0, &Self(c).soundOn) ? S_OK : DISP_E_TYPEMISMATCH;
}
// 72: the line area's text size in percent.
HRESULT Call72(olecontrol::Control& c, const olecontrol::Args& a, winfx::Variant* r) {
  long percent = 0;
  if (!a.I4(0, &percent)) return DISP_E_TYPEMISMATCH;
  Self(c).pane.Lines().SetZoom(static_cast<int>(percent));
  *r = winfx::Variant::Bool(percent > 0);
  return S_OK;
}
// 75: a line with markup from the client.
HRESULT Call75(olecontrol::Control& c, const olecontrol::Args& a, winfx::Variant*) {
  Self(c).pane.Lines().Append(Gbk(a.Text(0)));
  return S_OK;
}
// 87: time stamps before the lines that follow.
HRESULT Call87(olecontrol::Control& c, const olecontrol::Args& a, winfx::Variant*) {
  bool on = false;
  if (!a.Bool(0, &on)) return DISP_E_TYPEMISMATCH;
  Self(c).pane.Lines().SetTimeStamps(on);
  return S_OK;
}

using olecontrol::kMethod;
using olecontrol::kPropPut;
const olecontrol::Member kMembers[] = {
    {18, L"ChatServer", kPropPut, 1, &Put18},   {19, L"ChatPort", kPropPut, 1, &Put19},
    {35, L"Connect", kMethod, 0, &Call35},      {41, L"Start", kMethod, 0, &Call41},
    {44, L"PlayerList", kMethod, 0, &Call44},   {47, L"Login", kMethod, 7, &Call47},
    {49, L"FieldNames", kMethod, 2, &Call49},   {50, L"SetMaxLines", kMethod, 1, &Call50},
    {53, L"Reset", kMethod, 0, &Call53},        {56, L"MayClose", kMethod, 0, &Call56},
    {57, L"Enable", kMethod, 1, &Call57},       {64, L"FinalScore", kMethod, 2, &Call64},
    {70, L"SoundOn", kMethod, 1, &Call70},      {72, L"SetZoom", kMethod, 1, &Call72},
    {75, L"AppendLine", kMethod, 1, &Call75},   {87, L"TimeStamps", kMethod, 1, &Call87},
};

const olecontrol::Member* ChatControl::Members(size_t* count) const {
  *count = sizeof kMembers / sizeof kMembers[0];
  return kMembers;
}

}  // namespace

// {BD09250B-AE60-4414-9421-9222D9D5DB9A}
const olecontrol::ServerInfo olecontrol::kServer = {
    {0xbd09250b, 0xae60, 0x4414, {0x94, 0x21, 0x92, 0x22, 0xd9, 0xd5, 0xdb, 0x9a}},
    L"QVChatEx chat pane",
    []() -> std::unique_ptr<olecontrol::Control> { return std::make_unique<ChatControl>(); }};
