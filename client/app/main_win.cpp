#include <windows.h>

#include "log_file.h"
#include "tessaro_app_win.h"

CLogFile g_logFile("Mahjong.log");
CTessaroApp theApp;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) { return theApp.Main(instance); }
