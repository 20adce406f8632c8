// The prompt dialog: a server text on the theme's message picture with one OK button of the
// control library showing the theme's button picture (the control skin's button labelled
// "确定" when the theme has none), titled "提示信息" (template 133).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "handles_win.h"
#include "od_button_win.h"
#include "skin_dlg_win.h"

class CPromptDlg : public skin::CQVSkinDlg {
 public:
  static constexpr UINT kTemplate = 133;
  static constexpr int kOkButton = 191;

  // pictureIndex: the theme's message picture (0: "MessageDlg.bmp").
  CPromptDlg(const std::string& text, int pictureIndex);

  const std::vector<std::string>& Lines() const { return lines_; }

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(UINT id, UINT code) override;
  void PaintContent(HDC dc) override;

 private:
  std::string text_;
  int pictureIndex_;
  std::vector<std::string> lines_;
  od::COdButton ok_;
  winfx::UniqueGdi textFont_, smallFont_;
};
