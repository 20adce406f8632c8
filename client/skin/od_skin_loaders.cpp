#include "od_skin_loaders.h"

namespace od {

namespace {

// One section's reader: each call reads one key over the value held.
class Keys {
 public:
  Keys(SkinSource& source, const char* section) : source_(source), section_(section) {}
  void Num(const char* key, uint32_t* v) { *v = static_cast<uint32_t>(ParseNumber(source_.Read(section_, key), static_cast<int32_t>(*v))); }
  void Num(const char* key, int* v) { *v = ParseNumber(source_.Read(section_, key), *v); }
  void Str(const char* key, std::string* v) {
    const std::string text = source_.Read(section_, key);
    if (!text.empty()) *v = ParseString(text);
  }
  void Pos(const char* key, Position* v) { *v = ParsePosition(source_.Read(section_, key), *v); }
  void EdgeSet(const char* prefix, Edges* e) {
    static const char* const kPlaces[8] = {"Left", "Right", "Top", "Bottom", "LeftTop", "RightTop", "LeftBottom",
                                           "RightBottom"};
    for (int i = 0; i < 8; ++i) Num((std::string(prefix) + kPlaces[i] + "Img").c_str(), &e->img[i]);
  }

 private:
  SkinSource& source_;
  const char* section_;
};

}  // namespace

void LoadEdit(SkinSource& source, EditSkin* s) {
  Keys k(source, "ODEdit");
  k.Num("DisableTextColor", &s->disableTextColor);
  k.Num("TextColor", &s->textColor);
  k.Num("DisableBkgndColor", &s->disableBkgndColor);
  k.Num("BkgndColor", &s->bkgndColor);
  k.Num("SelTextColor", &s->selTextColor);
  k.Num("SelBkgndColor", &s->selBkgndColor);
  k.Num("CaretColor", &s->caretColor);
  k.Num("BorderColor", &s->borderColor);
  k.Num("BorderWidth", &s->borderWidth);
  k.Num("UsePwdImg", &s->usePwdImg);
  k.Num("BkMode", &s->bkMode);
  k.Str("PwdChar", &s->pwdChar);
  k.Str("TextFont", &s->textFont);
  k.Num("BkImg", &s->bkImg);
  k.Num("PwdImg", &s->pwdImg);
  k.Str("MenuCut", &s->menuCut);
  k.Str("MenuCopy", &s->menuCopy);
  k.Str("MenuPaste", &s->menuPaste);
  k.Str("MenuClear", &s->menuClear);
  k.Str("MenuSelAll", &s->menuSelAll);
}

void LoadProgress(SkinSource& source, ProgressSkin* s) {
  Keys k(source, "ODProgress");
  k.Num("BkgndColor", &s->bkgndColor);
  k.Num("TextColor", &s->textColor);
  k.Num("TextOnBarColor", &s->textOnBarColor);
  k.Num("BarStartColor", &s->barStartColor);
  k.Num("BarEndColor", &s->barEndColor);
  k.Num("BkMode", &s->bkMode);
  k.Num("PrgMode", &s->prgMode);
  k.Num("BorderColor", &s->borderColor);
  k.Num("BorderWidth", &s->borderWidth);
  k.Num("BkImg", &s->bkImg);
  k.Num("VertBkImg", &s->vertBkImg);
  k.Num("BarImg", &s->barImg);
  k.Num("VertBarImg", &s->vertBarImg);
  k.Num("GrowImg", &s->growImg);
  k.Num("VertGrowImg", &s->vertGrowImg);
  k.Str("TextFont", &s->textFont);
  k.Num("BlockEdgeColor", &s->blockEdgeColor);
  k.Num("BlockFaceColor", &s->blockFaceColor);
  k.Num("BlockEdgeHIColor", &s->blockEdgeHIColor);
  k.Num("BlockFaceHIColor", &s->blockFaceHIColor);
  k.Num("BlockFill", &s->blockFill);
  k.Num("BlockCount", &s->blockCount);
  k.Num("BlockSmooth", &s->blockSmooth);
  k.Num("BlockSpace", &s->blockSpace);
  k.Num("BlockMode", &s->blockMode);
  k.Num("BlockImg", &s->blockImg);
  k.Num("VertBlockImg", &s->vertBlockImg);
}

void LoadTxtMov(SkinSource& source, const char* section, TxtMovSkin* s) {
  Keys k(source, section);
  k.Num("TxtMovNormalColor", &s->normalColor);
  k.Num("TxtMovFocusColor", &s->focusColor);
  k.Num("TxtMovLinkerColor", &s->linkerColor);
  k.Num("TxtMovLinkerFocusColor", &s->linkerFocusColor);
  k.Num("TxtMovVisitedColor", &s->visitedColor);
}

void LoadStatic(SkinSource& source, StaticSkin* s) {
  Keys k(source, "ODStatic");
  k.Num("BorderColor", &s->borderColor);
  k.Num("BorderWidth", &s->borderWidth);
  k.Num("BkStartColor", &s->bkStartColor);
  k.Num("BkEndColor", &s->bkEndColor);
  k.Num("TxtMovStopOnFocus", &s->txtMovStopOnFocus);
  k.Num("BkMode", &s->bkMode);
  k.Num("BkImg", &s->bkImg);
  k.Num("NormalCursor", &s->normalCursor);
  k.Num("FocusCursor", &s->focusCursor);
  LoadTxtMov(source, "ODStatic", &s->txtMov);
}

void LoadDialog(SkinSource& source, DialogSkin* s) {
  Keys k(source, "ODDialog");
  k.Num("TxtMovNormalColor", &s->txtMovNormalColor);
  k.Num("TitleStartColor", &s->titleStartColor);
  k.Num("TitleEndColor", &s->titleEndColor);
  k.Num("TitleBkMode", &s->titleBkMode);
  k.Num("TitleAlign", &s->titleAlign);
  k.Str("TitleMove", &s->titleMove);
  k.Num("TitleStartImg", &s->titleStartImg);
  k.Num("TitleCenterImg", &s->titleCenterImg);
  k.Num("TitleEndImg", &s->titleEndImg);
  k.Num("TitleSyeMenuImg", &s->titleSysMenuImg);
  k.Num("TitleMinBtnImg", &s->titleMinBtnImg);
  k.Num("TitleMaxBtnImg", &s->titleMaxBtnImg);
  k.Num("TitleExitBtnImg", &s->titleExitBtnImg);
  k.Num("TitleZoomBtnImg", &s->titleZoomBtnImg);
  k.Pos("TitleSyeMenuPos", &s->titleSysMenuPos);
  k.Pos("TitleMinBtnPos", &s->titleMinBtnPos);
  k.Pos("TitleMaxBtnPos", &s->titleMaxBtnPos);
  k.Pos("TitleExitBtnPos", &s->titleExitBtnPos);
  k.Pos("TitleTextPos", &s->titleTextPos);
  k.Num("ClientBkImg", &s->clientBkImg);
  k.Num("BorderColor", &s->borderColor);
  k.Num("ClientStartColor", &s->clientStartColor);
  k.Num("ClientEndColor", &s->clientEndColor);
  k.Num("ClientBkMode", &s->clientBkMode);
  k.EdgeSet("Edge", &s->edge);
  k.EdgeSet("Border", &s->border);
}

void LoadMsgDlg(SkinSource& source, MsgDlgSkin* s) {
  Keys k(source, "ODMsgDlg");
  k.Num("ImageID", &s->imageId);
  k.Num("TextID", &s->textId);
  k.Num("DialogID", &s->dialogId);
  k.Num("MB_ICONWARNING", &s->mbIconWarning);
  k.Num("MB_ICONINFORMATION", &s->mbIconInformation);
  k.Num("MB_ICONQUESTION", &s->mbIconQuestion);
  k.Num("MB_ICONSTOP", &s->mbIconStop);
  k.Num("MB_ABORTRETRYIGNORE", &s->mbAbortRetryIgnore);
  k.Num("MB_OKCANCEL", &s->mbOkCancel);
  k.Num("MB_RETRYCANCEL", &s->mbRetryCancel);
  k.Num("MB_YESNO", &s->mbYesNo);
  k.Num("MB_YESNOCANCEL", &s->mbYesNoCancel);
  k.Num("MB_OK", &s->mbOk);
  k.Num("Btn1ID", &s->btnId[0]);
  k.Num("Btn2ID", &s->btnId[1]);
  k.Num("Btn3ID", &s->btnId[2]);
  k.Num("Btn4ID", &s->btnId[3]);
}

void LoadWaitDlg(SkinSource& source, WaitDlgSkin* s) {
  Keys k(source, "ODWaitDlg");
  k.Num("ImageID", &s->imageId);
  k.Num("TextID", &s->textId);
  k.Num("ProgressID", &s->progressId);
  k.Num("DialogID", &s->dialogId);
  k.Num("BtnID", &s->btnId);
  k.Str("Image", &s->image);
  k.Num("Mode", &s->mode);
}

void LoadMenu(SkinSource& source, MenuSkin* s) {
  Keys k(source, "ODMenu");
  k.EdgeSet("Edge", &s->edge);
  k.Num("ColumnColor", &s->columnColor);
  k.Num("TextBkColor", &s->textBkColor);
  k.Num("ImageBkColor", &s->imageBkColor);
  k.Num("SepHiLightColor", &s->sepHiLightColor);
  k.Num("SepShadowColor", &s->sepShadowColor);
  k.Num("ItemBkNormalColor", &s->itemBkNormalColor);
  k.Num("ItemBkMoveColor", &s->itemBkMoveColor);
  k.Num("ItemEdgeMoveColor", &s->itemEdgeMoveColor);
  k.Num("ItemTextNormalColor", &s->itemTextNormalColor);
  k.Num("ItemTextDisableColor", &s->itemTextDisableColor);
}

void LoadNcMgrWnd(SkinSource& source, NcMgrWndSkin* s) {
  Keys k(source, "ODNcMgrWnd");
  k.Num("ColorBorder", &s->colorBorder);
}

void LoadButton(SkinSource& source, ButtonSkin* s) {
  Keys k(source, "ODButton");
  k.Num("ColorBkIn", &s->colorBkIn);
  k.Num("ColorFgIn", &s->colorFgIn);
  k.Num("ColorBkOut", &s->colorBkOut);
  k.Num("ColorFgOut", &s->colorFgOut);
  k.Num("ColorBkFocus", &s->colorBkFocus);
  k.Num("ColorFgFocus", &s->colorFgFocus);
  k.Num("ColorSolidBorder", &s->colorSolidBorder);
  k.Num("Color3DTopLeft", &s->color3DTopLeft);
  k.Num("Color3DBottomRight", &s->color3DBottomRight);
  k.Num("ColorCheckFgIn", &s->colorCheckFgIn);
  k.Num("ColorCheckFgOut", &s->colorCheckFgOut);
  k.Num("ColorCheckFgFocus", &s->colorCheckFgFocus);
  k.Num("ColorRadioFgIn", &s->colorRadioFgIn);
  k.Num("ColorRadioFgOut", &s->colorRadioFgOut);
  k.Num("ColorRadioFgFocus", &s->colorRadioFgFocus);
  k.Num("ImageBtnChecked", &s->imageBtnChecked);
  k.Num("ImageBtnUnchecked", &s->imageBtnUnchecked);
  k.Num("TransBtnChecked", &s->transBtnChecked);
  k.Num("TransBtnUnchecked", &s->transBtnUnchecked);
  k.Num("TransBtnRadioed", &s->transBtnRadioed);
  k.Num("TransBtnUnradioed", &s->transBtnUnradioed);
  k.Num("TransBtnOut", &s->transBtnOut);
  k.Num("TransBtnIn", &s->transBtnIn);
  k.Num("ImageBtnRadioed", &s->imageBtnRadioed);
  k.Num("ImageBtnUnradioed", &s->imageBtnUnradioed);
  k.Num("ImageBtnOut", &s->imageBtnOut);
  k.Num("ImageBtnIn", &s->imageBtnIn);
  k.Num("SetSizeToContent", &s->setSizeToContent);
  k.Num("DefaultMakeIrregular", &s->defaultMakeIrregular);
}

void LoadListBox(SkinSource& source, ListBoxSkin* s) {
  Keys k(source, "ODListBox");
  k.Num("ColorNormalBk", &s->colorNormalBk);
  k.Num("ColorSelBk", &s->colorSelBk);
  k.Num("ColorNormalText", &s->colorNormalText);
  k.Num("ColorSelText", &s->colorSelText);
  k.Num("ColorHotText", &s->colorHotText);
}

void LoadToolTip(SkinSource& source, ToolTipSkin* s) {
  Keys k(source, "ODToolTip");
  k.Num("ColorFg", &s->colorFg);
  k.Num("ColorBkBegin", &s->colorBkBegin);
  k.Num("ColorBkMid", &s->colorBkMid);
  k.Num("ColorBkEnd", &s->colorBkEnd);
  k.Num("ColorLink", &s->colorLink);
  k.Num("ColorVisited", &s->colorVisited);
  k.Num("ColorHover", &s->colorHover);
  k.Num("ColorShadow", &s->colorShadow);
  k.Num("ColorBorder", &s->colorBorder);
}

void LoadListCtrl(SkinSource& source, ListCtrlSkin* s) {
  Keys k(source, "ODListCtrl");
  k.Num("ColorBackground", &s->colorBackground);
  k.Num("ColorBkSelected", &s->colorBkSelected);
  k.Num("ColorBkSelectedNoFocus", &s->colorBkSelectedNoFocus);
  k.Num("ColorText", &s->colorText);
  k.Num("ColorTextSelected", &s->colorTextSelected);
  k.Num("ColorTextSelectedNoFocus", &s->colorTextSelectedNoFocus);
  k.Num("ColorGrid", &s->colorGrid);
  k.Num("Color3DFace", &s->color3DFace);
  k.Num("Color3DLight", &s->color3DLight);
  k.Num("Color3DShadow", &s->color3DShadow);
  k.Num("Color3DHilight", &s->color3DHilight);
  k.Num("Color3DDarkShadow", &s->color3DDarkShadow);
  k.Num("BkImageID", &s->bkImageId);
  k.Num("TopLeftImageID", &s->topLeftImageId);
  k.Num("TopImageID", &s->topImageId);
  k.Num("LeftImageID", &s->leftImageId);
}

void LoadComboBox(SkinSource& source, ComboBoxSkin* s) {
  Keys k(source, "ODComboBox");
  k.Num("ColorBk", &s->colorBk);
  k.Num("ImageDropBtnIn", &s->imageDropBtnIn);
  k.Num("ImageDropBtnOut", &s->imageDropBtnOut);
}

void LoadScrollContainer(SkinSource& source, ScrollContainerSkin* s) {
  Keys k(source, "SBContainer");
  k.Num("ScrollSize", &s->scrollSize);
  k.Num("ScrollImageID", &s->scrollImageId);
  k.Num("MinSliderSize", &s->minSliderSize);
}

void LoadHeaderCtrl(SkinSource& source, HeaderCtrlSkin* s) {
  Keys k(source, "ODHeaderCtrl");
  k.Num("ColorText", &s->colorText);
  k.Num("ColorDividerLight", &s->colorDividerLight);
  k.Num("ColorDividerDark", &s->colorDividerDark);
  k.Num("HeaderImageID", &s->headerImageId);
  k.Num("LeftShadowImageID", &s->leftShadowImageId);
}

void LoadTabCtrl(SkinSource& source, TabCtrlSkin* s) {
  Keys k(source, "ODTabCtrl");
  k.Num("ColorBorder", &s->colorBorder);
  k.Num("ColorSelTab", &s->colorSelTab);
  k.Num("ColorBackTab", &s->colorBackTab);
  k.Num("ColorTabText", &s->colorTabText);
  k.Num("ColorBackTabText", &s->colorBackTabText);
  k.Num("DefBkImage", &s->defBkImage);
  k.Num("FlipLeftOutImage", &s->flipLeftOutImage);
  k.Num("FlipLeftInImage", &s->flipLeftInImage);
  k.Num("FlipRightOutImage", &s->flipRightOutImage);
  k.Num("FlipRightInImage", &s->flipRightInImage);
  k.Num("FlipTopOutImage", &s->flipTopOutImage);
  k.Num("FlipTopInImage", &s->flipTopInImage);
  k.Num("FlipBottomOutImage", &s->flipBottomOutImage);
  k.Num("FlipBottomInImage", &s->flipBottomInImage);
}

void LoadScrollBarEx(SkinSource& source, ScrollBarExSkin* s) {
  Keys k(source, "ScrollBarEx");
  k.Num("FixedSliderSize", &s->fixedSliderSize);
}

void LoadAllKinds(SkinSource& source, SkinSet* set) {
  LoadEdit(source, &set->edit);
  LoadProgress(source, &set->progress);
  LoadStatic(source, &set->statics);
  LoadTxtMov(source, "ODTxtMov", &set->txtMov);
  LoadDialog(source, &set->dialog);
  LoadMsgDlg(source, &set->msgDlg);
  LoadWaitDlg(source, &set->waitDlg);
  LoadMenu(source, &set->menu);
  LoadNcMgrWnd(source, &set->ncMgrWnd);
  LoadButton(source, &set->button);
  LoadListBox(source, &set->listBox);
  LoadToolTip(source, &set->toolTip);
  LoadListCtrl(source, &set->listCtrl);
  LoadComboBox(source, &set->comboBox);
  LoadComboBox(source, &set->comboList);
  LoadScrollContainer(source, &set->scrollContainer);
  LoadHeaderCtrl(source, &set->header);
  LoadTabCtrl(source, &set->tab);
  LoadScrollBarEx(source, &set->scrollBarEx);
}

}  // namespace od
