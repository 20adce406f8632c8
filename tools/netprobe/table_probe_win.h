// netprobe's table side: the login, the exit request, and seams that print what the socket
// asked for (boxes, questions, links, status lines, the main and switcher windows, MPID).
#pragma once

#include <string>
#include <vector>

#include "qv_socket_win.h"

void Out(const char* fmt, ...);

namespace tableprobe {

// Loads the resource library beside the program (texts of the boxes) and the code-page module.
void LoadResources();
// A table option (--login=..., --answer-text=..., --text-result=..., --main-window,
// --hidden-main-window, --switch-window, --quiet-status); false when `arg` is not one.
bool Option(const std::string& arg);
// Installs the question handler, status sink and link seam; creates the windows asked for.
void Install(CQVSocket& s);
// Whether the run starts with the login instead of a plain connect.
bool WantsLogin();
// Logs in with the --login fields; prints the outcome and the reply's parts. 1 when granted.
int Login(CQVSocket& s, const char* host, int port);
// A table action (exit, flags, mpid, local, idle:S, status-count); false when `verb` is not one.
bool Action(CQVSocket& s, const std::vector<std::string>& a);
// The socket's text box: prints it and returns --text-result (default IDOK).
int TextResult(UINT style);

}  // namespace tableprobe
