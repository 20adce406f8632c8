#include "ticket_transfer.h"

#include <cstring>

#include "msg_header.h"

std::vector<uint8_t> BuildTicketRequest(const char* userName, const char* lobbyTicket) {
  uint8_t body[148] = {};
  std::strncpy(reinterpret_cast<char*>(body), userName ? userName : "", 19);
  std::strncpy(reinterpret_cast<char*>(body + 20), lobbyTicket ? lobbyTicket : "", 127);
  return BuildMessage(kMsgTicketRequest, body, sizeof body);
}

bool ParseTicketReply(const uint8_t* message, size_t size, TicketResult* out) {
  MsgHeader h;
  if (!ParseHeader(message, size, &h) || h.id != (kMsgTicketRequest | MSG_LONG_HEADER)) return false;
  if (h.result != 1) return false;
  const size_t bodySize = size - h.Size();
  if (bodySize < 4 || h.length != bodySize) return false;
  const char* text = reinterpret_cast<const char*>(message + h.Size() + 4);
  // A ticket without its terminator ends at the body's end.
  const size_t n = strnlen(text, bodySize - 4);
  out->value = static_cast<int32_t>(ReadLe32(message + h.Size()));
  out->ticket.assign(text, n);
  return true;
}
