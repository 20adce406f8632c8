// DevTools protocol messages: numbered calls out, replies matched to their callbacks,
// events handed to the sink of their session. Runs on one thread (the engine's).
#pragma once

#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

using Json = nlohmann::json;

class DevToolsRouter {
 public:
  // error is empty on success; otherwise the protocol's error message.
  using Reply = std::function<void(const Json& result, const std::string& error)>;
  using EventSink = std::function<void(const std::string& method, const Json& params)>;

  // The wire text of a call; reply (may be empty) runs when its answer is dispatched.
  std::string Call(const std::string& method, const Json& params, const std::string& session_id,
                   Reply reply);

  // Routes one incoming message. False if it is neither a reply nor an event.
  bool Dispatch(const Json& message);

  // Events of session_id ("" for the browser connection itself).
  void SetSink(const std::string& session_id, EventSink sink);
  void RemoveSink(const std::string& session_id);
  void RemoveAllSinks() { sinks_.clear(); }

  // Answers every pending call with error (the connection is gone).
  void FailAll(const std::string& error);
  size_t pending() const { return pending_.size(); }

 private:
  int next_id_ = 1;
  std::map<int, Reply> pending_;
  std::map<std::string, EventSink> sinks_;
};

// Parses a message; a malformed one yields a discarded value (is_discarded()).
Json ParseDevToolsMessage(const std::string& text);
