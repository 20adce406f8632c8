#include "game_url.h"

#include <gtest/gtest.h>

namespace {

TEST(UrlEncode, KeepsUnreservedMakesSpacesPlusAndEncodesTheRestUpperCase) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"player01", "player01"},
      {"-._~", "-._~"},
      {"a b\tc\nd\ve\ff\rg", "a+b+c+d+e+f+g"},
      {u8"张 三", "%E5%BC%A0+%E4%B8%89"},
      {"a/b?c=d&e%f+g", "a%2Fb%3Fc%3Dd%26e%25f%2Bg"},
      {"\x01\x7f\xff", "%01%7F%FF"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.out, UrlEncode(c.in)) << c.in;
}

GamePageValues Values() {
  GamePageValues v;
  v.userNameUtf8 = u8"Mei Li 美丽-._~";
  v.roomNameUtf8 = u8"东风 房间";
  v.ticket = "TK-42";
  v.roomIp = "10.1.2.3";
  v.roomPort = 6000;
  v.tableId = 12;
  v.seat = 0;
  v.sex = 1;
  v.capable = 1;
  return v;
}

TEST(FillGamePage, EveryPlaceholderIsFilledWithItsValue) {
  const std::string page = FillGamePage(
      "http://g/t.html?u=%UserName%&t=%Ticket%&ip=%RoomIP%&r=%RoomName%&p=%RoomPort%&id=%TableID%&s=%Seat%"
      "&x=%Sex%&c=%Cpu%",
      Values());
  EXPECT_EQ(
      "http://g/t.html?u=Mei+Li+%E7%BE%8E%E4%B8%BD-._~&t=TK-42&ip=10.1.2.3&r=%E4%B8%9C%E9%A3%8E+%E6%88%BF%E9%97%B4"
      "&p=6000&id=12&s=0&x=1&c=1",
      page);
}

TEST(FillGamePage, NumbersPrintAsTheirFieldsAreTaken) {
  const struct {
    uint16_t tableId, port;
    int32_t seat;
    uint8_t sex;
    const char* out;
  } cases[] = {
      {0xFFFF, 65535, 0, 0, "65535/65535/0/0"},
      {40000, 80, 4, 255, "40000/80/4/255"},  // a watching client launched with seat 5
      {0, 1, 3, 2, "0/1/3/2"},
  };
  for (const auto& c : cases) {
    GamePageValues v = Values();
    v.tableId = c.tableId;
    v.roomPort = c.port;
    v.seat = c.seat;
    v.sex = c.sex;
    EXPECT_EQ(c.out, FillGamePage("%TableID%/%RoomPort%/%Seat%/%Sex%", v));
  }
}

TEST(FillGamePage, APlaceholderNamedTwiceIsFilledTwice) {
  EXPECT_EQ("12-12-0-0", FillGamePage("%TableID%-%TableID%-%Seat%-%Seat%", Values()));
}

TEST(FillGamePage, TemplatesWithoutPlaceholdersOrWithStrayPercentsStay) {
  EXPECT_EQ("http://g/page.html?a=50%&b=%Unknown%", FillGamePage("http://g/page.html?a=50%&b=%Unknown%", Values()));
  EXPECT_EQ("%Mei+Li+%E7%BE%8E%E4%B8%BD-._~", FillGamePage("%%UserName%", Values()));
  EXPECT_EQ("", FillGamePage("", Values()));
}

TEST(FillGamePage, ValuesThatLookLikePlaceholdersAreNotFilledAgain) {
  GamePageValues v = Values();
  v.ticket = "%RoomIP%";
  EXPECT_EQ("%RoomIP%|10.1.2.3", FillGamePage("%Ticket%|%RoomIP%", v));
}

TEST(TicketServerAddress, FirstOfTwoWholeWithLeadingCommaOrNone) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"10.0.0.1,10.0.0.2", "10.0.0.1"},
      {",10.0.0.1", ",10.0.0.1"},
      {"ticket.example", "ticket.example"},
      {"a,b,c", "a"},
      {"", ""},
      {",", ","},
  };
  for (const auto& c : cases) EXPECT_EQ(c.out, TicketServerAddress(c.in)) << c.in;
}

}  // namespace
