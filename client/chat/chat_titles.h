// The title shown beside a player's points in the chat pane's player list.
#pragma once

#include <cstdint>
#include <string>

namespace chat {

// By the points read as an unsigned 32-bit number: a negative value counts as a very large
// one. The text is in the client's code page.
const char* TitleForPoints(int32_t points);

// The points column: "%d".
std::string PointsText(int32_t points);

// The player list's columns: name, the login entry's value, title, points.
constexpr int kColumnName = 0, kColumnValue = 1, kColumnTitle = 2, kColumnPoints = 3;

}  // namespace chat
