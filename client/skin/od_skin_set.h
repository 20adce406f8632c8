// The process-wide skin values of the owner-drawn controls, one record per control kind.
// Each field starts at its built-in default (a jade and gold look, drawn without pictures)
// and is overwritten by its key when the skin file has one. Images and cursors are resource
// identifiers in the skin's resource module (0: none).
#pragma once

#include <cstdint>
#include <string>

#include "od_values.h"

namespace od {

using Colour = uint32_t;  // 0x00BBGGRR
constexpr Colour Rgb(int r, int g, int b) {
  return static_cast<Colour>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

// The built-in palette.
constexpr Colour kJadeDark = Rgb(23, 63, 42), kJade = Rgb(30, 91, 58), kJadeLight = Rgb(60, 154, 102);
constexpr Colour kGold = Rgb(216, 179, 74), kGoldLight = Rgb(246, 215, 122), kCream = Rgb(246, 239, 219);
constexpr Colour kInk = Rgb(32, 32, 32), kGrey = Rgb(140, 140, 140), kWhite = Rgb(255, 255, 255);

// The eight pictures around a framed area, in key order: left, right, top, bottom, left-top,
// right-top, left-bottom, right-bottom.
struct Edges {
  int img[8] = {0, 0, 0, 0, 0, 0, 0, 0};
};

struct EditSkin {
  Colour disableTextColor = kGrey, textColor = kInk, disableBkgndColor = Rgb(220, 220, 210), bkgndColor = kCream;
  Colour selTextColor = kWhite, selBkgndColor = kJadeLight, caretColor = kJade, borderColor = kGold;
  int borderWidth = 1, usePwdImg = 0, bkMode = 0;
  std::string pwdChar = "*", textFont;
  int bkImg = 0, pwdImg = 0;
  std::string menuCut = "剪切(&T)", menuCopy = "复制(&C)", menuPaste = "粘贴(&P)", menuClear = "删除(&D)",
              menuSelAll = "全选(&A)";
};

struct ProgressSkin {
  Colour bkgndColor = kJadeDark, textColor = kGoldLight, textOnBarColor = kInk;
  Colour barStartColor = kGoldLight, barEndColor = kGold;
  int bkMode = 0, prgMode = 0;  // prgMode 0 bar, 1 blocks, 2 growing picture
  Colour borderColor = kGold;
  int borderWidth = 1;
  int bkImg = 0, vertBkImg = 0, barImg = 0, vertBarImg = 0, growImg = 0, vertGrowImg = 0;
  std::string textFont;
  Colour blockEdgeColor = kJade, blockFaceColor = kJadeLight, blockEdgeHIColor = kGold, blockFaceHIColor = kGoldLight;
  int blockFill = 1, blockCount = 10, blockSmooth = 0, blockSpace = 2, blockMode = 0;
  int blockImg = 0, vertBlockImg = 0;
};

struct TxtMovSkin {
  Colour normalColor = kCream, focusColor = kGoldLight, linkerColor = Rgb(120, 200, 255),
         linkerFocusColor = Rgb(170, 225, 255), visitedColor = Rgb(200, 150, 230);
};

struct StaticSkin {
  Colour borderColor = kGold;
  int borderWidth = 0;
  Colour bkStartColor = kJade, bkEndColor = kJadeDark;
  int txtMovStopOnFocus = 1, bkMode = 0, bkImg = 0, normalCursor = 0, focusCursor = 0;
  TxtMovSkin txtMov;  // its moving text, read from its own section
};

struct DialogSkin {
  Colour txtMovNormalColor = kWhite, titleStartColor = kJadeLight, titleEndColor = kJade;
  int titleBkMode = 0, titleAlign = 0;  // align 0 left, 1 centre, 2 right
  std::string titleMove = "0.0";
  int titleStartImg = 0, titleCenterImg = 0, titleEndImg = 0, titleSysMenuImg = 0, titleMinBtnImg = 0,
      titleMaxBtnImg = 0, titleExitBtnImg = 0, titleZoomBtnImg = 0;
  // Title button places: a negative x counts from the right edge.
  Position titleSysMenuPos{4, 4}, titleMinBtnPos{-66, 4}, titleMaxBtnPos{-45, 4}, titleExitBtnPos{-24, 4},
      titleTextPos{26, 6};
  int clientBkImg = 0;
  Colour borderColor = kGold, clientStartColor = kJade, clientEndColor = kJadeDark;
  int clientBkMode = 0;
  Edges edge, border;
};

struct MsgDlgSkin {
  int imageId = 0, textId = 0, dialogId = 0;
  int mbIconWarning = 0, mbIconInformation = 0, mbIconQuestion = 0, mbIconStop = 0;
  int mbAbortRetryIgnore = 0, mbOkCancel = 0, mbRetryCancel = 0, mbYesNo = 0, mbYesNoCancel = 0, mbOk = 0;
  int btnId[4] = {0, 0, 0, 0};
};

struct WaitDlgSkin {
  int imageId = 0, textId = 0, progressId = 0, dialogId = 0, btnId = 0;
  std::string image;
  int mode = 0;
};

struct MenuSkin {
  Edges edge;
  Colour columnColor = kJade, textBkColor = kCream, imageBkColor = kJade, sepHiLightColor = kWhite,
         sepShadowColor = kGrey, itemBkNormalColor = kCream, itemBkMoveColor = kGoldLight,
         itemEdgeMoveColor = kGold, itemTextNormalColor = kInk, itemTextDisableColor = kGrey;
};

struct NcMgrWndSkin {
  Colour colorBorder = kGold;
};

struct ButtonSkin {
  Colour colorBkIn = kJadeLight, colorFgIn = kWhite, colorBkOut = kJade, colorFgOut = kCream;
  Colour colorBkFocus = kJade, colorFgFocus = kGoldLight, colorSolidBorder = kGold;
  Colour color3DTopLeft = kGoldLight, color3DBottomRight = Rgb(120, 90, 30);
  Colour colorCheckFgIn = kGoldLight, colorCheckFgOut = kCream, colorCheckFgFocus = kGoldLight;
  Colour colorRadioFgIn = kGoldLight, colorRadioFgOut = kCream, colorRadioFgFocus = kGoldLight;
  int imageBtnChecked = 0, imageBtnUnchecked = 0;
  int transBtnChecked = 0, transBtnUnchecked = 0, transBtnRadioed = 0, transBtnUnradioed = 0, transBtnOut = 0,
      transBtnIn = 0;
  int imageBtnRadioed = 0, imageBtnUnradioed = 0, imageBtnOut = 0, imageBtnIn = 0;
  int setSizeToContent = 0, defaultMakeIrregular = 0;
};

struct ListBoxSkin {
  Colour colorNormalBk = kCream, colorSelBk = kJadeLight, colorNormalText = kInk, colorSelText = kWhite,
         colorHotText = kJade;
};

struct ToolTipSkin {
  Colour colorFg = kInk, colorBkBegin = kWhite, colorBkMid = kCream, colorBkEnd = kGoldLight,
         colorLink = Rgb(0, 90, 200), colorVisited = Rgb(120, 60, 160), colorHover = Rgb(0, 130, 255),
         colorShadow = Rgb(90, 90, 90), colorBorder = kGold;
};

struct ListCtrlSkin {
  Colour colorBackground = kCream, colorBkSelected = kJadeLight, colorBkSelectedNoFocus = Rgb(160, 190, 170);
  Colour colorText = kInk, colorTextSelected = kWhite, colorTextSelectedNoFocus = kInk, colorGrid = Rgb(215, 200, 160);
  Colour color3DFace = kJade, color3DLight = kGoldLight, color3DShadow = kJadeDark, color3DHilight = kGold,
         color3DDarkShadow = Rgb(10, 30, 20);
  int bkImageId = 0, topLeftImageId = 0, topImageId = 0, leftImageId = 0;
};

struct ComboBoxSkin {
  Colour colorBk = kCream;
  int imageDropBtnIn = 0, imageDropBtnOut = 0;
};

struct ScrollContainerSkin {
  int scrollSize = 16, scrollImageId = 0, minSliderSize = 12;
};

struct HeaderCtrlSkin {
  Colour colorText = kCream, colorDividerLight = kGoldLight, colorDividerDark = kJadeDark;
  int headerImageId = 0, leftShadowImageId = 0;
};

struct TabCtrlSkin {
  Colour colorBorder = kGold, colorSelTab = kJadeLight, colorBackTab = kJadeDark, colorTabText = kWhite,
         colorBackTabText = Rgb(190, 200, 190);
  int defBkImage = 0;
  int flipLeftOutImage = 0, flipLeftInImage = 0, flipRightOutImage = 0, flipRightInImage = 0;
  int flipTopOutImage = 0, flipTopInImage = 0, flipBottomOutImage = 0, flipBottomInImage = 0;
};

struct ScrollBarExSkin {
  int fixedSliderSize = 0;  // 0: the slider grows with the page
};

struct SkinSet {
  EditSkin edit;
  ProgressSkin progress;
  StaticSkin statics;
  TxtMovSkin txtMov;
  DialogSkin dialog;
  MsgDlgSkin msgDlg;
  WaitDlgSkin waitDlg;
  MenuSkin menu;
  NcMgrWndSkin ncMgrWnd;
  ButtonSkin button;
  ListBoxSkin listBox;
  ToolTipSkin toolTip;
  ListCtrlSkin listCtrl;
  ComboBoxSkin comboBox, comboList;  // the box and its drop-down list
  ScrollContainerSkin scrollContainer;
  HeaderCtrlSkin header;
  TabCtrlSkin tab;
  ScrollBarExSkin scrollBarEx;
};

}  // namespace od
