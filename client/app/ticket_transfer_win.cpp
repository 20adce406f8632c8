// RequestNewTicket over a plain CQVSocket of its own, never the table socket. No failure is
// shown to the player: the game page opens with an empty ticket instead.
#include "log_file.h"
#include "qv_socket_win.h"
#include "ticket_transfer.h"

int RequestNewTicket(const char* address, int port, const char* userName, const char* lobbyTicket,
                     TicketResult* out) {
  try {
    CQVSocket socket;
    socket.showErrors = 0;
    if (!socket.ConnectServer(address, port, 0)) {
      LogFormat(&g_logFile, "%s(%d), RequestNewTicket Connect failed", "TicketTransfer", 57);
      return 1;
    }
    std::vector<uint8_t> request = BuildTicketRequest(userName, lobbyTicket);
    std::unique_ptr<Message> reply;
    if (!socket.SendMsg(request.data(), CQVSocket::ReplyTo::Keep(&reply))) {
      LogFormat(&g_logFile, "%s(%d), RequestNewTicket SendMsg failed", "TicketTransfer", 75);
      socket.Close();
      return 2;
    }
    TicketResult got;
    const bool granted = reply && ParseTicketReply(reply->bytes.data(), reply->bytes.size(), &got);
    socket.Close();
    if (!granted) return 3;
    *out = got;
    return 0;
  } catch (...) {
    TLOG("RequestNewTicket: exception caught; the page gets an empty ticket");
    return 3;
  }
}

bool GetNewTicket(const char* address, const char* userName, const char* lobbyTicket, TicketResult* out) {
  return RequestNewTicket(address, kTicketServicePort, userName, lobbyTicket, out) == 0;
}
