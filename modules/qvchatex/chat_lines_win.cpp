#include "chat_lines_win.h"
#include "buffered_paint_win.h"
#include "chat_wrap.h"
#include "gbk_text_win.h"

#include <algorithm>
#include <vector>

namespace qvchat {
namespace {
const wchar_t kClass[] = L"QVChatLines";

}  // namespace

ChatLines::ChatLines() {
  On(WM_PAINT, [this](WPARAM, LPARAM) {
    Paint();
    return 0;
  });
  On(WM_ERASEBKGND, [](WPARAM, LPARAM) { return 1; });  // painting covers the whole area
}

bool ChatLines::Create(HWND parent, int id) {
  RegisterWindowClassW(kClass, CS_HREDRAW | CS_VREDRAW, LoadCursor(nullptr, IDC_ARROW));
  return CreateW(WS_EX_CLIENTEDGE, kClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent,
                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)));
}

void ChatLines::Append(const std::string& gbkText) {
  std::vector<chat::Line> parsed = chat::ParseMarkup(gbkText);
  // The first part continues the last line; each further part is a line of its own.
  for (size_t i = 0; i < parsed.size(); ++i) {
    chat::Line& line = parsed[i];
    if (i == 0 && !lines_.empty()) {
      for (chat::Run& r : line) lines_.back().push_back(std::move(r));
      continue;
    }
    if (i == 0 && line.empty()) continue;  // a leading break on an empty area opens nothing
    if (timeStamps_) {
      SYSTEMTIME t;
      GetLocalTime(&t);
      char stamp[16];
      wsprintfA(stamp, "%02d:%02d ", t.wHour, t.wMinute);
      chat::Style grey;
      grey.colour = RGB(128, 128, 128);
      line.insert(line.begin(), chat::Run{grey, stamp});
    }
    lines_.push_back(std::move(line));
  }
  Trim();
  if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

void ChatLines::AppendPlain(const std::string& gbkText) {
  if (gbkText.empty()) return;
  if (lines_.empty()) lines_.emplace_back();
  lines_.back().push_back(chat::Run{chat::Style(), gbkText});
  if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

void ChatLines::Clear() {
  lines_.clear();
  if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

void ChatLines::SetMaxLines(int n) {
  maxLines_ = static_cast<size_t>(std::max(n, 1));
  Trim();
  if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

void ChatLines::SetZoom(int percent) {
  zoom_ = std::min(std::max(percent, 25), 400);
  if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

std::string ChatLines::LineText(size_t i) const {
  std::string out;
  if (i < lines_.size())
    for (const chat::Run& r : lines_[i]) out += r.text;
  return out;
}

void ChatLines::Trim() {
  while (lines_.size() > maxLines_) lines_.pop_front();
}

HFONT ChatLines::FontFor(const chat::Style& s, HDC dc) {
  const int height = -MulDiv(s.size * zoom_ / 100, GetDeviceCaps(dc, LOGPIXELSY), 72);
  return CreateFontW(height, 0, 0, 0, s.bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, L"SimSun");
}

void ChatLines::Paint() {
  // Drawn off screen, then copied: no flicker while lines stream in.
  winfx::BufferedPaint buffer(hwnd_);
  HDC mem = buffer.Dc();
  const RECT area = buffer.Rect();
  FillRect(mem, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetBkMode(mem, TRANSPARENT);
  // From the newest line upwards until the area is full; a line wider than the area wraps.
  const int left = 4, width = std::max(1L, area.right - 2 * left);
  int bottom = area.bottom - 2;
  for (size_t i = lines_.size(); i-- > 0 && bottom > 0;) {
    const chat::Line& line = lines_[i];
    std::vector<HFONT> fonts;
    std::vector<std::wstring> texts;
    std::vector<int> heights;
    std::vector<size_t> lengths;
    for (const chat::Run& r : line) {
      fonts.push_back(FontFor(r.style, mem));
      texts.push_back(Wide(r.text));
      lengths.push_back(texts.back().size());
      HGDIOBJ old = SelectObject(mem, fonts.back());
      TEXTMETRICW tm;
      GetTextMetricsW(mem, &tm);
      heights.push_back(tm.tmHeight);
      SelectObject(mem, old);
    }
    auto measure = [&](size_t run, size_t b, size_t e) {
      HGDIOBJ old = SelectObject(mem, fonts[run]);
      SIZE sz{};
      GetTextExtentPoint32W(mem, texts[run].c_str() + b, static_cast<int>(e - b), &sz);
      SelectObject(mem, old);
      return static_cast<int>(sz.cx);
    };
    auto breakAfter = [&](size_t run, size_t k) {
      const wchar_t c = texts[run][k];
      return c == L' ' || c >= 0x2E80;  // after a space or any Chinese character
    };
    const std::vector<chat::WrapRow> rows = chat::WrapLine(lengths, width, measure, breakAfter);
    for (size_t r = rows.size(); r-- > 0 && bottom > 0;) {
      int height = 0;
      for (const chat::WrapPiece& p : rows[r]) height = std::max(height, heights[p.run]);
      if (height == 0) height = 14;
      const int top = bottom - height;
      for (const chat::WrapPiece& p : rows[r]) {
        HGDIOBJ old = SelectObject(mem, fonts[p.run]);
        SetTextColor(mem, line[p.run].style.colour);
        TextOutW(mem, left + p.x, top + height - heights[p.run], texts[p.run].c_str() + p.begin,
                 static_cast<int>(p.end - p.begin));
        SelectObject(mem, old);
      }
      bottom = top - (r == 0 ? 2 : 0);
    }
    for (HFONT f : fonts) DeleteObject(f);
  }
}

}  // namespace qvchat
