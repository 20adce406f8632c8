// The game page address: a template from the shared language file whose nine
// placeholders are filled with the seat's values, text in UTF-8 and URL-encoded.
#pragma once

#include <cstdint>
#include <string>

struct GamePageValues {
  std::string userNameUtf8;  // the launch record's texts, already converted to UTF-8
  std::string roomNameUtf8;
  std::string ticket;        // inserted unchanged
  std::string roomIp;        // inserted unchanged
  uint16_t roomPort = 0;
  uint16_t tableId = 0;
  int32_t seat = 0;          // 0-based
  uint8_t sex = 0;
  int capable = 0;           // the capable-machine flag, 0 or 1
};

// Letters, digits and "-._~" stay; white space becomes "+"; any other byte "%XX" (upper case).
std::string UrlEncode(const std::string& utf8);

// Replaces every placeholder at every place it occurs in the template. Values are never
// searched again, so a value that looks like a placeholder is kept as it is.
std::string FillGamePage(const std::string& pageTemplate, const GamePageValues& values);

// The ticket server's address from a "RegisterIP" value: the text before the first comma
// when that comma is not the first character, else the whole text.
std::string TicketServerAddress(const std::string& registerIp);
