// The pane's line area: chat lines with their markup drawn in their size, colour and weight,
// the newest at the bottom.
#pragma once

#include <windows.h>

#include <deque>
#include <string>

#include "chat_markup.h"
#include "wnd_win.h"

namespace qvchat {

class ChatLines : public winfx::Wnd {
 public:
  ChatLines();
  bool Create(HWND parent, int id);

  // Appends text with markup ("\r\n" opens a new line); older lines beyond the limit go.
  void Append(const std::string& gbkText);
  // Appends text to the last line as it stands, in the default style: no markup is read.
  void AppendPlain(const std::string& gbkText);
  void Clear();
  void SetMaxLines(int n);  // at least 1
  void SetZoom(int percent);  // 25..400
  void SetTimeStamps(bool on) { timeStamps_ = on; }
  size_t LineCount() const { return lines_.size(); }
  // The text of a line without its markup (for tests reading the pane).
  std::string LineText(size_t i) const;

 private:
  void Trim();
  void Paint();
  HFONT FontFor(const chat::Style& s, HDC dc);

  std::deque<chat::Line> lines_;
  size_t maxLines_ = 200;
  int zoom_ = 100;
  bool timeStamps_ = false;
};

}  // namespace qvchat
