// The library's own log; the host's log writer is not reachable from inside the library.
#include "log_file.h"

CLogFile g_logFile("webpane.log");
