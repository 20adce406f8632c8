// What the player sees of the table's events: the socket's message-box hooks (texts are
// only logged unless they end the game; string-id messages are only logged), the prompt
// dialog for server texts, and leaving the table once it is over.
#pragma once

#include <windows.h>

#include <string>

// The most recent text given to the text hook.
extern std::string lastServerText;
// 1 until a text that ends the game is shown; the prompt's OK sets it again.
extern int trusteeNoticeSeen;

// The socket's message-box hooks (installed at start-up in place of its boxes).
int OnSocketText(const char* text, UINT style, int countdown);
int OnSocketPrompt(UINT stringId, UINT style, int countdown);

// Shows a server text in the prompt dialog; returns its result. A game-beans failure leaves
// the table after it.
int ShowServerMessage(const std::string& text, int pictureIndex, int p2 = 0, int p3 = 0, int p4 = 0);

// Leaves the table (0x202, close) and asks the main frame to end the client once it may.
void LeaveTableAndQuit();
