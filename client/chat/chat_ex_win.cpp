#include "chat_ex_win.h"

#include <commctrl.h>

#include <vector>

#include "chat_markup.h"
#include "chat_titles.h"
#include "log_file.h"
#include "table_notices.h"

namespace {
const char kHostClass[] = "QVChatExHost";

// 8-bit text as the control takes it; "no text" is a BSTR that is null.
winfx::Variant NullText() {
  winfx::Variant v;
  VARIANT* p = v.put();
  p->vt = VT_BSTR;
  p->bstrVal = nullptr;
  return v;
}
}  // namespace

namespace chat {
ChatModule InstalledChatModule() {
  ChatModule m;
  m.path = SharedModuleFile(kChatModuleFile).substr(0, MAX_PATH - 1);
  if (!m.path.empty()) ReadModuleFileVersion(m.path, &m.version);
  return m;
}
}  // namespace chat

CQVChatEx::CQVChatEx() {
  On(WM_SIZE, [this](WPARAM, LPARAM lp) {
    if (host_.created()) {
      RECT r{0, 0, LOWORD(lp), HIWORD(lp)};
      host_.Move(r);
    }
    return 0;
  });
}

CQVChatEx::~CQVChatEx() { host_.Close(); }

bool CQVChatEx::Create(HWND parent, const RECT& rect, int id, const chat::ChatModule* module) {
  module_ = module ? *module : chat::InstalledChatModule();
  RegisterWindowClass(kHostClass, 0, LoadCursor(nullptr, IDC_ARROW));
  if (!Wnd::Create(0, kHostClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect.left, rect.top,
                   rect.right - rect.left, rect.bottom - rect.top, parent,
                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)))) {
    TLOG("chat pane: host window not created (%lu)", GetLastError());
    return false;
  }
  const RECT inside{0, 0, rect.right - rect.left, rect.bottom - rect.top};
  const HRESULT hr = host_.Create(kClassId, hwnd_, inside);
  if (FAILED(hr)) {
    TLOG("chat pane: control %s not created (0x%08lX), module %s version %s", "QVChatEx", static_cast<unsigned long>(hr),
         module_.path.c_str(), module_.text().c_str());
    DestroyWindow();
    return false;
  }
  return true;
}

HRESULT CQVChatEx::Invoke(const chat::Call& call, const chat::Sequence* seq, winfx::Variant* result) {
  std::vector<winfx::Variant> args;
  for (const chat::Arg& a : call.args) {
    switch (a.kind) {
      case chat::ArgKind::I2: args.push_back(winfx::Variant::I2(static_cast<short>(a.value))); break;
      case chat::ArgKind::I4: args.push_back(winfx::Variant::I4(a.value)); break;
      case chat::ArgKind::Bool: args.push_back(winfx::Variant::Bool(a.value != 0)); break;
      case chat::ArgKind::Text: args.push_back(winfx::Variant::Text(a.text.c_str())); break;
      case chat::ArgKind::NoText: args.push_back(NullText()); break;
      case chat::ArgKind::BlockAddress: {
        // The control reads the block in place: the address of the sequence's own block,
        // which lives until the sequence is gone (never a temporary of this call).
        if (!seq || a.value < 0 || static_cast<size_t>(a.value) >= seq->blocks.size()) return E_INVALIDARG;
        const uint8_t* at = seq->blocks[static_cast<size_t>(a.value)].data();
        args.push_back(winfx::Variant::I4(static_cast<long>(reinterpret_cast<INT_PTR>(at))));
        break;
      }
    }
  }
  if (call.propertyPut) return args.size() == 1 ? host_.PutProperty(call.member, args[0]) : E_INVALIDARG;
  return host_.Invoke(call.member, args, result);
}

bool CQVChatEx::Run(const chat::Sequence& seq) {
  for (const chat::Call& call : seq.calls) {
    winfx::Variant result;
    const HRESULT hr = Invoke(call, &seq, &result);
    if (FAILED(hr)) {
      TLOG("chat pane: call %s refused (0x%08lX)", chat::Describe(call).c_str(), static_cast<unsigned long>(hr));
      return false;
    }
  }
  return true;
}

bool CQVChatEx::RunSetup(const chat::LoginValues& values, const chat::LoginNames& names, const std::string& extraText) {
  const chat::Sequence seq = chat::SetupSequence(values, names, extraText, module_.version);
  return Run(seq);
}

int CQVChatEx::PassFinalScores(const uint8_t* body, size_t size) {
  if (!IsWindow()) return 0;
  int passed = 0;
  for (const notice::Score& s : notice::DecodeFinalScores(body, size)) {
    winfx::Variant result;
    const chat::Call call = chat::FinalScoreCall(s.name, s.chatValue);
    if (SUCCEEDED(Invoke(call, nullptr, &result))) ++passed;
    else TLOG("chat pane: call %s refused", chat::Describe(call).c_str());
  }
  return passed;
}

HWND CQVChatEx::PlayerList() {
  winfx::Variant result;
  long handle = 0;
  if (FAILED(host_.Invoke(chat::kPlayerList, {}, &result)) || !result.ToI4(&handle)) return nullptr;
  HWND list = reinterpret_cast<HWND>(static_cast<INT_PTR>(handle));
  return ::IsWindow(list) ? list : nullptr;
}

void CQVChatEx::ShowPoints(const std::string& name, int32_t points, int playerCount) {
  if (!IsWindow()) return;
  const char* title = chat::TitleForPoints(points);
  HWND list = PlayerList();
  if (!list) return;
  std::string pointsText = chat::PointsText(points).substr(0, 19);
  for (int i = 0; i < playerCount; ++i) {
    LVFINDINFOA find{};
    find.flags = LVFI_STRING;
    find.psz = name.c_str();
    const int row = static_cast<int>(SendMessageA(list, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
    if (row < 0) continue;
    LVITEMA item{};
    item.iSubItem = chat::kColumnPoints;
    item.pszText = &pointsText[0];
    SendMessageA(list, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    item.iSubItem = chat::kColumnTitle;
    item.pszText = const_cast<char*>(title);
    SendMessageA(list, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
  }
}

bool CQVChatEx::MayClose() {
  winfx::Variant result;
  bool yes = true;
  const HRESULT hr = host_.Invoke(chat::kMayClose, {}, &result);
  if (FAILED(hr) || !result.ToBool(&yes)) {
    TLOG("chat pane: no answer to may-close (0x%08lX); leaving all the same", static_cast<unsigned long>(hr));
    return true;
  }
  return yes;
}

void CQVChatEx::AppendChatLine(const std::string& text, COLORREF colour, int size) {
  const std::string line = chat::FormatChatLine(text, colour, size);
  if (FAILED(host_.Invoke(chat::kAppendLine, {winfx::Variant::Text(line.c_str())})))
    TLOG("chat pane: line not appended: %s", text.c_str());
}
