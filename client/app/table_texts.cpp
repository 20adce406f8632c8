#include "table_texts.h"

#include <cstring>

namespace table_texts {

namespace {
// The words in GBK bytes, whatever the compiler's execution character set.
const char kGameOver[] = "\xD3\xCE\xCF\xB7\xBD\xE1\xCA\xF8";               // 游戏结束
const char kExit[] = "\xCD\xCB\xB3\xF6";                                     // 退出
const char kBeansFailure[] = "\xD3\xCE\xCF\xB7\xB6\xB9\xCA\xA7\xB0\xDC";     // 游戏豆失败
const char kDearUser[] = "\xD7\xF0\xBE\xB4\xB5\xC4\xD3\xC3\xBB\xA7";         // 尊敬的用户
const char kInTrustee[] = "\xD3\xCE\xCF\xB7\xCD\xD0\xB9\xDC\xD6\xD0";        // 游戏托管中
const char kTimeoutTrustee[] = "\xB3\xAC\xCA\xB1\xD7\xD4\xB6\xAF\xCD\xD0\xB9\xDC\xD6\xD0";  // 超时自动托管中

bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

bool Contains(const std::string& text, const char* word) { return FindWord(text, word) != std::string::npos; }
}  // namespace

// 对不起,您还不是会员,您只有成为Qorvan会员才能拥有请其他用户离开游戏桌的权利!
const char kMemberNoticeText[] =
    "\xB6\xD4\xB2\xBB\xC6\xF0,\xC4\xFA\xBB\xB9\xB2\xBB\xCA\xC7\xBB\xE1\xD4\xB1,\xC4\xFA\xD6\xBB\xD3\xD0\xB3\xC9"
    "\xCE\xAAQorvan\xBB\xE1\xD4\xB1\xB2\xC5\xC4\xDC\xD3\xB5\xD3\xD0\xC7\xEB\xC6\xE4\xCB\xFB\xD3\xC3\xBB\xA7\xC0"
    "\xEB\xBF\xAA\xD3\xCE\xCF\xB7\xD7\xC0\xB5\xC4\xC8\xA8\xC0\xFB!";
const char kPromptTitle[] = "\xCC\xE1\xCA\xBE\xD0\xC5\xCF\xA2";  // 提示信息

size_t FindWord(const std::string& text, const std::string& word) {
  if (word.empty()) return 0;
  for (size_t i = 0; i + word.size() <= text.size();) {
    if (text.compare(i, word.size(), word) == 0) return i;
    // A lead byte with a trail after it is one character.
    i += IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
  }
  return std::string::npos;
}

bool AnnouncesEnd(const std::string& text) { return Contains(text, kGameOver) || Contains(text, kExit); }

bool IsBeansFailure(const std::string& text) {
  const size_t at = FindWord(text, kBeansFailure);
  return at != std::string::npos && at > 0;
}

bool IsMemberNotice(const std::string& text) { return Contains(text, kDearUser); }

bool IsTrusteeNotice(const std::string& text) { return Contains(text, kInTrustee) || Contains(text, kTimeoutTrustee); }

}  // namespace table_texts
