// The skinned message box: the system message box's style bits and results, skinned
// buttons and icon, its own text layout, an optional countdown and extra line.
#pragma once

#include <windows.h>

#include <string>

#include "cool_button_win.h"
#include "link_static_win.h"
#include "msgbox_layout.h"
#include "skin_dlg_win.h"

namespace skin {

constexpr UINT kMsgBoxTemplate = 29733;
constexpr int kMsgBoxButton1 = 29714;   // then 29715, 29716
constexpr int kMsgBoxText = 29713;
constexpr int kMsgBoxIcon = 29712;
constexpr UINT kCountdownLabel = 29813;  // control and its "%d" text
constexpr UINT kExtraLine1 = 29852, kExtraLine2 = 29853;

class CQVMsgBox : public CQVSkinDlg {
 public:
  CQVMsgBox(bool extraLine, const std::string& text, UINT type, int countdownSeconds);
  CQVMsgBox(const std::string& text, UINT type, int countdownSeconds);
  CQVMsgBox(UINT textId, UINT type, int countdownSeconds);
  ~CQVMsgBox() override;

  // For tests: what the box chose.
  int ButtonCount() const { return buttonCount_; }
  int Result(int i) const { return results_[i]; }
  int CountdownResult() const { return countdownResult_; }
  int SecondsLeft() const { return secondsLeft_; }
  HICON Icon() const { return icon_; }
  bool IconFromSkin() const { return iconFromSkin_; }
  const BoxGeometry& Geometry() const { return geometry_; }

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(UINT id, UINT code) override;
  void PaintContent(HDC dc) override;

 private:
  void ChooseIcon();
  void SetUpButtons();
  void Layout();
  void StartCountdown();
  void Finish(int result);
  void ShowLabel();

  std::string text_;
  UINT type_;
  int countdown_;
  bool extraLine_;
  int buttonCount_ = 1;
  int results_[3] = {IDOK, 0, 0};
  int defaultIndex_ = 0;
  int countdownResult_ = IDOK;
  int secondsLeft_ = 0;
  int storedResult_ = 0;
  HICON icon_ = nullptr;
  bool iconFromSkin_ = false;
  BoxGeometry geometry_;
  CCoolButton buttons_[3];
  CQVLinkStatic textControl_, label_, extra1_, extra2_;
};

// Every box of the client goes through here: the skinned box, or the system's when the skin
// cannot be shown (the failure is logged; a message is never lost).
int ShowMessageBox(const std::string& text, UINT type, int countdownSeconds = 0);
int ShowMessageBox(UINT textId, UINT type, int countdownSeconds = 0);

// The same as message-box hooks of the socket (text or string id, style, parameter): a
// positive parameter is the countdown in seconds.
int SkinnedTextBox(const char* text, UINT type, int param);
int SkinnedStringBox(UINT textId, UINT type, int param);

}  // namespace skin
