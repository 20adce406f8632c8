#include "socket_errors.h"

unsigned CloseErrorStringId(int error) {
  switch (error) {
    case 0:
    case 10054: return 29900;  // connection reset
    case 10061: return 29901;  // connection refused
    case 10052: return 29902;  // network reset
    case 10053: return 29903;  // connection aborted
    case kErrProxyUnreachable: return 29904;
    case kErrProxyRefused: return 29905;
    case kErrTimedOut: return 29907;
    case 11001: return 29909;  // host not found
    case kErrCancelled:
    case kErrAlreadyReported: return 0;
    default: return 29906;
  }
}
