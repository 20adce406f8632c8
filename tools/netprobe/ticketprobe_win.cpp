// ticketprobe: runs the client's RequestNewTicket once and prints its result code and ticket.
//   ticketprobe ADDRESS PORT USERNAME LOBBYTICKET
#include <cstdio>
#include <cstdlib>

#include "log_file.h"
#include "qv_socket_win.h"
#include "ticket_transfer.h"

CLogFile g_logFile("ticketprobe.log");

int main(int argc, char** argv) {
  if (argc < 5 || !CQVSocket::SocketInit()) return 2;
  TicketResult r;
  int code = RequestNewTicket(argv[1], std::atoi(argv[2]), argv[3], argv[4], &r);
  std::printf("ticket result %d value %d ticket [%s]\n", code, r.value, r.ticket.c_str());
  return 0;
}
