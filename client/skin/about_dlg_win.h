// The about box: the program's icon, its version texts, a skinned OK button. The two texts are
// fields of the owner-drawn control library when it has started (its static texts' look), link
// texts on the dialog's skin otherwise.
#pragma once

#include <string>

#include "cool_button_win.h"
#include "link_static_win.h"
#include "od_static_win.h"
#include "skin_dlg_win.h"

namespace skin {

constexpr UINT kAboutTemplate = 29891, kAboutTitleString = 29933;
constexpr int kAboutIcon = 29892, kAboutText1 = 29893, kAboutText2 = 29894;

// The version-resource strings read at start-up.
struct AboutTexts {
  std::string description, productName, version, specialBuild, companyName, legalNotice;
};

class CQVAboutDlg : public CQVSkinDlg {
 public:
  explicit CQVAboutDlg(const AboutTexts& texts, HICON appIcon = nullptr);

 protected:
  BOOL OnInitDialog() override;

 private:
  AboutTexts texts_;
  HICON appIcon_;
  CCoolButton ok_;
  CQVLinkStatic text1_, text2_;
  od::COdStatic field1_, field2_;
};

}  // namespace skin
