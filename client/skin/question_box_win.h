// The skinned question box with an input line: the message box, grown by one edit line
// between its text and its buttons; the entered text is kept when it ends.
#pragma once

#include <string>

#include "msg_box_win.h"

namespace skin {

constexpr int kQuestionInput = 29717;  // the input line's control id

class CQVQuestionBox : public CQVMsgBox {
 public:
  CQVQuestionBox(const std::string& text, UINT type, int countdownSeconds)
      : CQVMsgBox(text, type, countdownSeconds) {}
  const std::string& Entered() const { return entered_; }

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(UINT id, UINT code) override;

 private:
  std::string entered_;
};

// Asks `text` (message-box style `type`, countdown seconds); with `input` the box has an
// input line whose text it receives. Returns the box result.
int AskQuestion(const std::string& text, UINT type, int countdownSeconds, std::string* input);

}  // namespace skin
