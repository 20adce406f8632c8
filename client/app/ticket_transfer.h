// The ticket exchange with the ticket service: request 0x65B with the player's name and the
// lobby's ticket, reply 0x8000065B with a new ticket for the game page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t kMsgTicketRequest = 0x65B;
constexpr int kTicketServicePort = 2000;

struct TicketResult {
  std::string ticket;
  int32_t value = 0;
};

// Whole request message: 8-byte header and the 148-byte body (name field of 20, ticket of 128,
// each NUL-terminated and cut to fit).
std::vector<uint8_t> BuildTicketRequest(const char* userName, const char* lobbyTicket);

// A granted reply (result word 1) fills *out; false for a refusal or a malformed reply.
bool ParseTicketReply(const uint8_t* message, size_t size, TicketResult* out);

// 0 granted, 1 connection failed, 2 send or wait failed, 3 no reply or refused.
int RequestNewTicket(const char* address, int port, const char* userName, const char* lobbyTicket,
                     TicketResult* out);
// The game window's form: true when a ticket was granted.
bool GetNewTicket(const char* address, const char* userName, const char* lobbyTicket, TicketResult* out);
