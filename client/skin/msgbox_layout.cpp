#include "msgbox_layout.h"

#include <algorithm>

#include "skin_values.h"

namespace skin {

namespace {
const BoxButton kOk{"IDOK", 29700, 1}, kCancel{"IDCANCEL", 29706, 2}, kAbort{"IDABORT", 29701, 3},
    kRetry{"IDRETRY", 29702, 4}, kIgnore{"IDIGNORE", 29703, 5}, kYes{"IDYES", 29704, 6}, kNo{"IDNO", 29705, 7};
}  // namespace

std::vector<BoxButton> ButtonsForType(uint32_t type) {
  switch (type & 0xF) {
    case 1: return {kOk, kCancel};
    case 2: return {kAbort, kRetry, kIgnore};
    case 3: return {kYes, kNo, kCancel};
    case 4: return {kYes, kNo};
    case 5: return {kRetry, kCancel};
    default: return {kOk};
  }
}

int DefaultButtonIndex(uint32_t type, int count) {
  switch (type & 0xF00) {
    case 0x100: return count >= 2 ? 1 : 0;
    case 0x200: return count >= 3 ? 2 : 0;
    default: return 0;
  }
}

BoxIcon IconForType(uint32_t type) {
  switch (type & 0xF0) {
    case 0x10: return {"ICONHAND", 32513, "iconhand.ico"};
    case 0x20: return {"ICONQUESTION", 32514, "iconquestion.ico"};
    case 0x30: return {"ICONEXCLAMATION", 32515, "iconexclamation.ico"};
    case 0x40: return {"ICONASTERISK", 32516, "iconasterisk.ico"};
    default: return {"IDI_EXCLAMATION", 32515, "iconexclamation.ico"};
  }
}

std::vector<std::string> SplitBoxLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  auto finish = [&] {
    lines.push_back(line.empty() ? " " : line);
    line.clear();
  };
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsLeadByte(c) && i + 1 < text.size()) {
      line.append(text, i, 2);
      i += 2;
    } else if (c == '\r' || c == '\n') {
      const char pair = c == '\r' ? '\n' : '\r';
      i += (i + 1 < text.size() && text[i + 1] == pair) ? 2 : 1;
      finish();
    } else if (c == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      i += 2;
      finish();
    } else {
      line += static_cast<char>(c);
      ++i;
    }
  }
  finish();
  return lines;
}

BoxGeometry LayoutBox(const BoxMetrics& m) {
  BoxGeometry g;
  g.lineHeight = m.textHeight + 2;
  const int lines = static_cast<int>(m.lineWidths.size());
  const int textWidth = m.lineWidths.empty() ? 0 : *std::max_element(m.lineWidths.begin(), m.lineWidths.end());
  const int textHeight = lines * g.lineHeight;
  const int iconSize = std::min(m.iconSize, 32);

  int iconTop = m.top + 8, textTop = m.top + 8, textLeft = m.left + 8;
  if (m.icon) {
    g.icon = {m.left + 8, iconTop, m.left + 8 + iconSize, iconTop + iconSize};
    textLeft = g.icon.right + 8;
    if (textHeight < iconSize) textTop += (iconSize - textHeight) / 2;
    else iconTop += (textHeight - iconSize) / 2;
    g.icon.top = iconTop;
    g.icon.bottom = iconTop + iconSize;
  }
  g.text = {textLeft, textTop, textLeft + textWidth, textTop + textHeight};

  const int n = std::max(1, m.buttonCount);
  // The countdown label lives right of the row in a margin of 32: a wider label widens the box.
  const int labelRoom = std::max(0, m.labelWidth + 8 - 32);
  const int rowMinimum = (m.buttonWidth + 10) * n + 54 + 2 * labelRoom;
  const int contentWidth = std::max(g.text.right - m.left + 8, rowMinimum);
  int below = std::max(g.text.bottom, m.icon ? g.icon.bottom : 0) + 10;
  if (m.extraLine) {
    g.extra = {m.left + 8, below, m.left + contentWidth - 8, below + m.buttonHeight};
    below += m.buttonHeight + 8;
  }
  const int spare = contentWidth - rowMinimum + 2 * labelRoom;
  int x = m.left + spare / 2 + 32;
  for (int i = 0; i < n; ++i) {
    g.buttons.push_back({x, below, x + m.buttonWidth, below + m.buttonHeight});
    x += m.buttonWidth + 10;
  }
  const int lastRight = g.buttons.back().right;
  const int labelLeft = lastRight + (m.left + contentWidth - lastRight - m.labelWidth) / 2;
  const int labelTop = below + (m.buttonHeight - m.labelHeight) / 2;
  g.label = {labelLeft, labelTop, labelLeft + m.labelWidth, labelTop + m.labelHeight};
  g.windowWidth = m.left + contentWidth + m.border;
  g.windowHeight = below + m.buttonHeight + 10 + m.border;
  return g;
}

}  // namespace skin
