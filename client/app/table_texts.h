// What the shell reads in the server's texts (GBK, code page 936): the words that end the
// game, the game-beans failure, the member notice and the trustee notices. Matches start on
// character boundaries only, so a trail byte never begins a match.
#pragma once

#include <string>

namespace table_texts {

// Byte index of the first match of `word` starting on a character boundary, or npos.
size_t FindWord(const std::string& text, const std::string& word);

// "游戏结束" or "退出" anywhere: the client leaves after showing the text.
bool AnnouncesEnd(const std::string& text);
// "游戏豆失败" after the first character (a text that starts with it is shown like any other).
bool IsBeansFailure(const std::string& text);
// "尊敬的用户" anywhere: the member notice replaces the text shown.
bool IsMemberNotice(const std::string& text);
// "游戏托管中" or "超时自动托管中" anywhere.
bool IsTrusteeNotice(const std::string& text);

// The text shown instead of a member notice.
extern const char kMemberNoticeText[];
// The prompt dialog's title, "提示信息".
extern const char kPromptTitle[];

}  // namespace table_texts
