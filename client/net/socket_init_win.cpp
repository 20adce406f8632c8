#include "socket_init_win.h"

#include <winsock2.h>

bool SocketInit() {
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) == 0) return true;
  return WSAStartup(MAKEWORD(1, 1), &data) == 0;
}
