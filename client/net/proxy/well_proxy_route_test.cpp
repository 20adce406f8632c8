#include "well_proxy_route.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>

#include "handshake_driver.h"
#include "map_well_proxy_files.h"
#include "well_proxy_names.h"

namespace {

using MapFiles = MapWellProxyFiles;  // short: the case table names it often

// A socket stand-in: connects succeed or fail by "host:port", the relay handshake is run
// against a scripted SOCKS5 peer, and every call is recorded.
class ScriptedConnection : public RelayConnection {
 public:
  std::set<std::string> reachable;       // "host:port" that connect
  std::set<std::string> cancelOn;        // "host:port" whose connect the user cancels
  std::vector<uint8_t> socksReplies = Bytes({5, 2, 1, 0, 5, 0, 0, 1, 0, 0, 0, 0, 0, 0});
  bool cancelHandshake = false;
  std::map<int, int> p80;
  std::vector<std::string> calls;
  std::vector<uint8_t> handshakeSent;
  bool show = true;
  int timeout = 30;
  bool cancelled = false;

  bool ConnectServer(const std::string& host, int port, bool showErrors) override {
    const std::string where = host + ":" + std::to_string(port);
    calls.push_back("connect " + where + (showErrors ? " boxes" : " quiet"));
    if (cancelOn.count(where)) cancelled = true;
    return !cancelled && reachable.count(where) > 0;
  }
  bool RunHandshake(Handshake& handshake) override {
    if (cancelHandshake) {
      cancelled = true;
      return false;
    }
    DriveResult result = Drive(handshake, socksReplies);
    handshakeSent = result.sent;
    calls.push_back(result.end == HandshakeStep::kDone ? "socks5 ok" : "socks5 failed");
    return result.end == HandshakeStep::kDone;
  }
  void Close() override { calls.push_back("close"); }
  bool SendPortHeader(uint32_t gamePort, uint32_t companion) override {
    calls.push_back("header " + std::to_string(gamePort) + "," + std::to_string(companion));
    return true;
  }
  bool UserCancelled() const override { return cancelled; }
  void ClearOutsideCancel() override { calls.push_back("clear cancel"); }
  void SetPortOverride(int port, uint32_t) override { calls.push_back("override " + std::to_string(port)); }
  bool ShowErrors() const override { return show; }
  void SetShowErrors(bool s) override { show = s; }
  int SetTimeout(int seconds) override {
    const int old = timeout;
    timeout = seconds;
    return old;
  }
  int P80Port(int gamePort) override { return p80.count(gamePort) ? p80[gamePort] : 0; }
};

std::vector<std::string> ReadLog(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> messages;
  std::string line;
  // "%y/%m/%d %H:%M:%S %5d %s"
  const std::regex prefix(R"(^\d\d/\d\d/\d\d \d\d:\d\d:\d\d [ \d]{4}\d+ )");
  while (std::getline(in, line)) {
    std::smatch m;
    EXPECT_TRUE(std::regex_search(line, m, prefix)) << line;
    messages.push_back(line.substr(m.length()));
  }
  return messages;
}

struct RouteCase {
  const char* name;
  void (*setup)(WellProxySettings*, MapFiles*, ScriptedConnection*);
  std::string host;
  int port;
  int result;
  std::vector<std::string> log;    // messages after the 85-dash line
  std::vector<std::string> calls;  // connection calls in order
};

const char* kGame = "10.0.0.5";

void Base(WellProxySettings* s, MapFiles* f, ScriptedConnection* c) {
  s->relayPort = 1080;
  s->wellUser = "wu";
  s->wellPwd = "wp";
  f->lang["1"] = "10.9.9.1;7000;7001";
  f->lang["2"] = "10.9.9.2;6000";
  f->dat[{ScrambleName("Setting"), ScrambleName("UseWellNet")}] = "1";
  c->reachable = {"10.0.0.5:6000", "10.9.9.2:1080", "10.9.9.8:1080", "10.0.0.5:80"};
  c->p80 = {{6000, 8000}, {80, 8080}};
}

std::vector<RouteCase> Cases() {
  const std::string head = "[连接]客户端创建连接，10.0.0.5:6000";
  const std::string noOther = "[连接]当前没有使用其它代理服务器";
  const std::string noBypass = "[连接]当前没有使用突破防火墙功能";
  const std::string enabled = "[连接]当前没有手动禁用互联代理功能";
  const std::string configured = "[连接]当前游戏配置了支持互联代理";
  const std::string directTry = "[连接]当前使用直连方式连接 GSIP:10.0.0.5:6000";
  const std::string directOk = "[连接]直连方式连接成功 GSIP:10.0.0.5:6000";
  const std::string directFail = "[连接]直连方式连接失败 GSIP:10.0.0.5:6000";
  const std::string relayTry = "[连接]准备与互联代理进行连接 10.9.9.2:1080";
  const std::string relayUp = "[连接]互联代理服务器连接成功 10.9.9.2:1080";
  const std::string socksOk = "[连接]Socket5代理协议发送成功 10.0.0.5:8000";
  const std::string viaRelay = "[连接]当前使用互联代理连接 GSIP:10.0.0.5:6000 WPIP:10.9.9.2:1080";
  const std::string notThisServer = "[连接]游戏配置了支持互联代理，但此台游戏服务器不支持，10.0.0.5:6000";
  const std::vector<std::string> relayOkCalls = {"override -1", "connect 10.9.9.2:1080 quiet", "socks5 ok",
                                                 "override 0", "header 6000,0"};
  std::vector<RouteCase> cases;

  cases.push_back({"other proxy: direct", [](WellProxySettings* s, MapFiles* f, ScriptedConnection* c) {
                     Base(s, f, c);
                     s->otherProxy = true;
                   }, kGame, 6000, 1,
                   {head, "[连接]当前使用了其它代理服务器，互联代理不启用。", directTry, directOk},
                   {"connect 10.0.0.5:6000 boxes"}});

  cases.push_back({"bypass without 80PortIP: direct", [](WellProxySettings* s, MapFiles* f, ScriptedConnection* c) {
                     Base(s, f, c);
                     s->firewallBypass = true;
                   }, kGame, 6000, 1,
                   {head, noOther, "[连接]当前使用了突破防火墙功能，Port=6000",
                    "[连接]当前使用了破突防火墙功能，但配置中没有找到对应的互联代理IP地址", directTry, directOk},
                   {"connect 10.0.0.5:6000 boxes"}});

  cases.push_back({"bypass with port 80: relay without header",
                   [](WellProxySettings* s, MapFiles* f, ScriptedConnection* c) {
                     Base(s, f, c);
                     s->firewallBypass = true;
                     f->lang["80PortIP"] = "10.9.9.8";
                   }, kGame, 80, 1,
                   {"[连接]客户端创建连接，10.0.0.5:80", noOther, "[连接]当前使用了突破防火墙功能，Port=80",
                    "[连接]找到互联代理的IP地址：10.9.9.8",
                    "[连接]当前使用了破突防火墙功能，但GameList中配置还是使用了80端口",
                    "[连接]准备与互联代理进行连接 10.9.9.8:1080", "[连接]互联代理服务器连接成功 10.9.9.8:1080",
                    "[连接]Socket5代理协议发送成功 10.0.0.5:8080",
                    "[连接]当前使用互联代理连接 GSIP:10.0.0.5:80 WPIP:10.9.9.8:1080"},
                   {"override -1", "connect 10.9.9.8:1080 quiet", "socks5 ok", "override 0"}});

  cases.push_back({"bypass with another port: relay with header",
                   [](WellProxySettings* s, MapFiles* f, ScriptedConnection* c) {
                     Base(s, f, c);
                     s->firewallBypass = true;
                     f->lang["80PortIP"] = "10.9.9.2";
                   }, kGame, 6000, 1,
                   {head, noOther, "[连接]当前使用了突破防火墙功能，Port=6000", "[连接]找到互联代理的IP地址：10.9.9.2",
                    "[连接]当前使用了破突防火墙功能，GameList已配置成使用P80服务, Port:6000", relayTry, relayUp,
                    socksOk, "[连接]发送了P80服务使用的消息头6000", viaRelay},
                   relayOkCalls});

  cases.push_back({"relay disabled by UseWellNet 0", [](WellProxySettings* s, MapFiles* f, ScriptedConnection* c) {
                     Base(s, f, c);
                     f->dat[{ScrambleName("Setting"), ScrambleName("UseWellNet")}] = "0";
                   }, kGame, 6000, 1,
                   {head, noOther, noBypass, "[连接]当前手动禁用了互联代理功能", directTry, directOk},
                   {"connect 10.0.0.5:6000 boxes"}});

  cases.push_back({"game not in the relay table", [](WellProxySettings* s, MapFiles* f, ScriptedConnection* c) {
                     Base(s, f, c);
                   }, kGame, 6100, 0,
                   {"[连接]客户端创建连接，10.0.0.5:6100", noOther, noBypass, enabled,
                    "[连接]当前游戏没有配置支持互联代理，10.0.0.5:6100", "[连接]当前使用直连方式连接 GSIP:10.0.0.5:6100",
                    "[连接]直连方式连接失败 GSIP:10.0.0.5:6100"},
                   {"connect 10.0.0.5:6100 boxes"}});

  cases.push_back({"empty key 3 ends the scan before a matching key 4",
                   [](WellProxySettings* s, MapFiles* f, ScriptedConnection* c) {
                     Base(s, f, c);
                     f->lang["2"] = "10.9.9.2;6001";
                     f->lang["3"] = "";
                     f->lang["4"] = "10.9.9.4;6000";
                   }, kGame, 6000, 1,
                   {head, noOther, noBypass, enabled, "[连接]当前游戏没有配置支持互联代理，10.0.0.5:6000", directTry,
                    directOk},
                   {"connect 10.0.0.5:6000 boxes"}});

  cases.push_back({"relay-only server goes through the relay with the header",
                   [](WellProxySettings* s, MapFiles* f, ScriptedConnection* c) {
                     Base(s, f, c);
                     f->lang["1"] = ";6000";  // empty address: skipped, not the end
                     f->dat[{ScrambleName("6000"), ScrambleName("10.0.0.5")}] = "1";
                   }, kGame, 6000, 1,
                   {head, noOther, noBypass, enabled, configured, "[连接]此游戏服务器连接使用互联代理方式", relayTry,
                    relayUp, socksOk, "[连接]发送了P80服务使用的消息头6000", viaRelay},
                   relayOkCalls});

  cases.push_back({"not relay-only: direct first, quietly, and it works",
                   [](WellProxySettings* s, MapFiles* f, ScriptedConnection* c) { Base(s, f, c); }, kGame, 6000, 1,
                   {head, noOther, noBypass, enabled, configured, notThisServer, directTry, directOk},
                   {"connect 10.0.0.5:6000 quiet"}});

  cases.push_back({"direct fails: relay with the header",
                   [](WellProxySettings* s, MapFiles* f, ScriptedConnection* c) {
                     Base(s, f, c);
                     c->reachable.erase("10.0.0.5:6000");
                   }, kGame, 6000, 1,
                   {head, noOther, noBypass, enabled, configured, notThisServer, directTry, directFail,
                    "[连接]直连游戏服务器失败，使用互联代理再次尝试连接，10.0.0.5:6000", relayTry, relayUp, socksOk,
                    "[连接]发送了P80服务使用的消息头6000", viaRelay},
                   {"connect 10.0.0.5:6000 quiet", "clear cancel", "override -1", "connect 10.9.9.2:1080 quiet",
                    "socks5 ok", "override 0", "header 6000,0"}});

  cases.push_back({"direct try cancelled stops everything",
                   [](WellProxySettings* s, MapFiles* f, ScriptedConnection* c) {
                     Base(s, f, c);
                     c->cancelOn = {"10.0.0.5:6000"};
                   }, kGame, 6000, 0,
                   {head, noOther, noBypass, enabled, configured, notThisServer, directTry, directFail,
                    "[连接]手动取消了与游戏服务器直连操作，10.0.0.5:6000"},
                   {"connect 10.0.0.5:6000 quiet"}});

  cases.push_back({"relay unreachable: back to direct with the caller's boxes",
                   [](WellProxySettings* s, MapFiles* f, ScriptedConnection* c) {
                     Base(s, f, c);
                     f->dat[{ScrambleName("6000"), ScrambleName("10.0.0.5")}] = "yes";
                     c->reachable.erase("10.9.9.2:1080");
                   }, kGame, 6000, 1,
                   {head, noOther, noBypass, enabled, configured, "[连接]此游戏服务器连接使用互联代理方式", relayTry,
                    "[连接]连接互联代理服务器失败切回直连方式 10.9.9.2:1080", directTry, directOk},
                   {"override -1", "connect 10.9.9.2:1080 quiet", "clear cancel", "override 0",
                    "connect 10.0.0.5:6000 boxes"}});

  cases.push_back({"relay connect cancelled", [](WellProxySettings* s, MapFiles* f, ScriptedConnection* c) {
                     Base(s, f, c);
                     f->dat[{ScrambleName("6000"), ScrambleName("10.0.0.5")}] = "1";
                     c->cancelOn = {"10.9.9.2:1080"};
                   }, kGame, 6000, 0,
                   {head, noOther, noBypass, enabled, configured, "[连接]此游戏服务器连接使用互联代理方式", relayTry,
                    "[连接]手动取消了与互联代理服务器连接操作，10.9.9.2:1080"},
                   {"override -1", "connect 10.9.9.2:1080 quiet", "override 0"}});

  cases.push_back({"relay refuses the credentials: back to direct",
                   [](WellProxySettings* s, MapFiles* f, ScriptedConnection* c) {
                     Base(s, f, c);
                     f->dat[{ScrambleName("6000"), ScrambleName("10.0.0.5")}] = "1";
                     c->socksReplies = Bytes({5, 2, 1, 1});
                   }, kGame, 6000, 1,
                   {head, noOther, noBypass, enabled, configured, "[连接]此游戏服务器连接使用互联代理方式", relayTry,
                    relayUp, "[连接]Socket5代理协议发送失败切回直连方式 10.0.0.5:8000", directTry, directOk},
                   {"override -1", "connect 10.9.9.2:1080 quiet", "socks5 failed", "close", "clear cancel",
                    "override 0", "connect 10.0.0.5:6000 boxes"}});

  cases.push_back({"relay handshake cancelled", [](WellProxySettings* s, MapFiles* f, ScriptedConnection* c) {
                     Base(s, f, c);
                     f->dat[{ScrambleName("6000"), ScrambleName("10.0.0.5")}] = "1";
                     c->cancelHandshake = true;
                   }, kGame, 6000, 0,
                   {head, noOther, noBypass, enabled, configured, "[连接]此游戏服务器连接使用互联代理方式", relayTry,
                    relayUp, "[连接]手动取消了向互联代理服务发送Socket5消息操作，10.9.9.2:1080"},
                   {"override -1", "connect 10.9.9.2:1080 quiet", "close", "override 0"}});

  cases.push_back({"Encrypt 0: plain names", [](WellProxySettings* s, MapFiles* f, ScriptedConnection* c) {
                     Base(s, f, c);
                     s->scrambleNames = false;
                     f->dat.clear();
                     f->dat[{"Setting", "UseWellNet"}] = "1";
                     f->dat[{"6000", "10.0.0.5"}] = "1";
                     c->p80.clear();  // no port-80 port: no header
                   }, kGame, 6000, 1,
                   {head, noOther, noBypass, enabled, configured, "[连接]此游戏服务器连接使用互联代理方式", relayTry,
                    relayUp, "[连接]Socket5代理协议发送成功 10.0.0.5:6000", viaRelay},
                   {"override -1", "connect 10.9.9.2:1080 quiet", "socks5 ok", "override 0"}});
  return cases;
}

TEST(WellProxyRoute, EveryBranchWithItsLogLines) {
  const std::string path = "wellproxy_route_test.log";
  for (auto& c : Cases()) {
    SCOPED_TRACE(c.name);
    std::remove(path.c_str());
    WellProxySettings settings;
    MapFiles files;
    ScriptedConnection connection;
    c.setup(&settings, &files, &connection);
    {
      WellProxyLog log;
      ASSERT_TRUE(log.Open(path));
      WellProxyRoute route(settings, files, connection, log);
      EXPECT_EQ(c.result, route.ConnectServer(c.host, c.port, true));
    }
    std::vector<std::string> messages = ReadLog(path);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(std::string(85, '-'), messages[0]);
    messages.erase(messages.begin());
    EXPECT_EQ(c.log, messages);
    EXPECT_EQ(c.calls, connection.calls);
    EXPECT_TRUE(connection.show) << "boxes left off";
    EXPECT_EQ(30, connection.timeout) << "time-out not restored";
  }
  std::remove(path.c_str());
}

TEST(WellProxyRoute, RelayHandshakeCarriesTheRelayCredentialsAndThePort80Target) {
  WellProxySettings settings;
  MapFiles files;
  ScriptedConnection connection;
  Base(&settings, &files, &connection);
  files.dat[{ScrambleName("6000"), ScrambleName("10.0.0.5")}] = "1";
  WellProxyLog closedLog;
  WellProxyRoute route(settings, files, connection, closedLog);
  ASSERT_EQ(1, route.ConnectServer(kGame, 6000, true));
  EXPECT_EQ(Cat(Bytes({5, 2, 0, 2, 1, 2, 'w', 'u', 2, 'w', 'p'}), Bytes({5, 1, 0, 1, 10, 0, 0, 5, 0x1F, 0x40})),
            connection.handshakeSent);
}

TEST(WellProxyRoute, AbsentUseWellNetIsWrittenAsOne) {
  for (bool scramble : {true, false}) {
    WellProxySettings settings;
    settings.scrambleNames = scramble;
    MapFiles files;
    ScriptedConnection connection;
    WellProxyLog closedLog;
    WellProxyRoute route(settings, files, connection, closedLog);
    route.ConnectServer(kGame, 6000, true);
    const std::pair<std::string, std::string> where =
        scramble ? std::make_pair(std::string("F4C2D3D3CEC9C0"), ScrambleName("UseWellNet"))
                 : std::make_pair(std::string("Setting"), std::string("UseWellNet"));
    ASSERT_EQ(1u, files.dat.count(where)) << scramble;
    EXPECT_EQ("1", files.dat[where]);
  }
}

TEST(WellProxyNames, ScrambleAndValues) {
  EXPECT_EQ("F4C2D3D3CEC9C0", ScrambleName("Setting"));
  EXPECT_EQ("9197", ScrambleName("60"));
  EXPECT_EQ("Setting", UnscrambleName("F4C2D3D3CEC9C0").value());
  EXPECT_FALSE(UnscrambleName("F4C").has_value());
  EXPECT_FALSE(UnscrambleName("ZZ").has_value());
  EXPECT_EQ("", ScrambleName(""));

  EXPECT_EQ(-1, ProfileInt(std::nullopt, -1));
  EXPECT_EQ(0, ProfileInt(std::string(""), -1));
  EXPECT_EQ(0, ProfileInt(std::string("x"), -1));
  EXPECT_EQ(3, ProfileInt(std::string(" 3 ; comment"), -1));
  EXPECT_EQ(-2, ProfileInt(std::string("-2"), -1));

  std::string address;
  EXPECT_TRUE(RelayEntryServes("1.2.3.4;80;6000", 6000, &address));
  EXPECT_EQ("1.2.3.4", address);
  EXPECT_FALSE(RelayEntryServes("1.2.3.4;80;60000", 6000, &address));
  EXPECT_FALSE(RelayEntryServes("1.2.3.4", 6000, &address));
  EXPECT_FALSE(RelayEntryServes(";6000", 6000, &address));
  EXPECT_FALSE(RelayEntryServes("  ;6000", 6000, &address));
  EXPECT_TRUE(RelayEntryServes(" 1.2.3.5 ; 80 ;\t6000 ", 6000, &address));
  EXPECT_EQ("1.2.3.5", address);
  EXPECT_TRUE(RelayEntryServes(std::string(60, 'a') + ";1", 1, &address));
  EXPECT_EQ(39u, address.size());
}

}  // namespace
