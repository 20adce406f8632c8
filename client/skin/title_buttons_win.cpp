#include "title_buttons_win.h"

#include "skin_shape.h"

namespace skin {

bool TitleButtonStrip::Add(const std::string& imagePath, UINT command, int hitCode) {
  if (buttons_.size() >= kMaxButtons) return false;
  auto b = std::make_unique<Button>();
  if (!b->image.Load(imagePath)) return false;
  b->command = command;
  b->hitCode = hitCode;
  buttons_.push_back(std::move(b));
  return true;
}

void TitleButtonStrip::SetAlternative(UINT command, const std::string& imagePath) {
  for (auto& b : buttons_)
    if (b->command == command) b->alternative.Load(imagePath);
}

int TitleButtonStrip::Width() const {
  int w = 0;
  for (const auto& b : buttons_) w += b->image.Width() / 4;
  return w;
}

void TitleButtonStrip::Place(int windowWidth, int right, int top) {
  int x = windowWidth - Width() - right;
  for (auto& b : buttons_) {
    const int w = b->image.Width() / 4;
    b->rect = RECT{x, top, x + w, top + b->image.Height()};
    x += w;
  }
}

int TitleButtonStrip::IndexAt(int x, int y) const {
  const POINT pt = {x, y};
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (PtInRect(&buttons_[i]->rect, pt)) return static_cast<int>(i);
  return -1;
}

int TitleButtonStrip::HitTest(int x, int y) const {
  const int i = IndexAt(x, y);
  return i < 0 ? kStripMiss : buttons_[i]->hitCode;
}

bool TitleButtonStrip::Press(int x, int y) {
  const int i = IndexAt(x, y);
  if (i < 0) return false;
  pressed_ = i;
  buttons_[i]->state = kPressed;
  return true;
}

bool TitleButtonStrip::Move(int x, int y, bool held) {
  const int over = IndexAt(x, y);
  bool changed = false;
  for (size_t i = 0; i < buttons_.size(); ++i) {
    State s = kNormal;
    if (static_cast<int>(i) == over) s = held && pressed_ == over ? kPressed : kHover;
    if (buttons_[i]->state != s) {
      buttons_[i]->state = s;
      changed = true;
    }
  }
  return changed;
}

UINT TitleButtonStrip::Release(int x, int y) {
  const int i = IndexAt(x, y);
  const int pressed = pressed_;
  pressed_ = -1;
  Reset();
  return i >= 0 && i == pressed ? buttons_[i]->command : 0;
}

bool TitleButtonStrip::Reset() {
  bool changed = false;
  for (auto& b : buttons_) {
    changed |= b->state != kNormal;
    b->state = kNormal;
  }
  return changed;
}

void TitleButtonStrip::Draw(HDC dc) const {
  HDC mem = CreateCompatibleDC(dc);
  for (const auto& b : buttons_) {
    const CQVBitmap& pic = alternative_ && b->alternative.Loaded() ? b->alternative : b->image;
    const int w = pic.Width() / 4, h = pic.Height();
    HGDIOBJ old = SelectObject(mem, pic.Handle());
    // Magenta around the glyph lets the caption show through.
    TransparentBlt(dc, b->rect.left, b->rect.top, w, h, mem, w * b->state, 0, w, h, RGB(255, 0, 255));
    SelectObject(mem, old);
  }
  DeleteDC(mem);
}

}  // namespace skin
