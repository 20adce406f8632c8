#pragma once
// Starts Windows Sockets for the process (version 2.2, falling back to 1.1).
bool SocketInit();
