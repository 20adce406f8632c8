#include <windows.h>

#include "log_file.h"
#include "tessaro_app_win.h"
#include "webpane/Webpane.h"

CLogFile g_logFile("Mahjong.log");
// The browser pane, constructed at load time through the library's exported constructor.
CWebpane g_Webpane;
CTessaroApp theApp;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) { return theApp.Main(instance); }
