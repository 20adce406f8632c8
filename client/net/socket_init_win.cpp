#include "socket_init_win.h"

#include "qv_socket_win.h"

bool SocketInit() { return CQVSocket::SocketInit(); }
