// The exit confirmation (template 114): asked when the player closes the table while a game
// may still be running. Its own picture from the program's "theme" folder, two buttons of the
// control library (confirm, cancel) showing the theme's button pictures, or the control skin's
// buttons with their labels when a picture is missing, two lines of text and a band at the
// top to drag it by.
#pragma once

#include <windows.h>

#include <string>

#include "handles_win.h"
#include "od_button_win.h"
#include "skin_dlg_win.h"

class CExitConfirmDlg : public skin::CQVSkinDlg {
 public:
  static constexpr UINT kTemplate = 114;
  // The buttons answer as the dialog's OK and Cancel.
  static constexpr int kConfirm = IDOK, kCancel = IDCANCEL;

  explicit CExitConfirmDlg(const std::string& programDir);
  ~CExitConfirmDlg() override;

 protected:
  BOOL OnInitDialog() override;
  void PaintContent(HDC dc) override;

 private:
  LRESULT OnLButtonDown(LPARAM lp);
  bool PlaceButton(od::COdButton& button, int id, const char* label, const std::string& file, POINT at,
                   HBITMAP* picture, RECT* hit);

  std::string programDir_;
  HBITMAP background_ = nullptr, confirmPicture_ = nullptr, cancelPicture_ = nullptr;
  RECT confirmRect_ = {}, cancelRect_ = {};
  od::COdButton confirm_, cancel_;
  winfx::UniqueGdi font_;
};
