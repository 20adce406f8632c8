#include "devtools_router.h"

std::string DevToolsRouter::Call(const std::string& method, const Json& params,
                                 const std::string& session_id, Reply reply) {
  const int id = next_id_++;
  Json msg = {{"id", id}, {"method", method}};
  if (!params.is_null()) msg["params"] = params;
  if (!session_id.empty()) msg["sessionId"] = session_id;
  if (reply) pending_[id] = std::move(reply);
  return msg.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool DevToolsRouter::Dispatch(const Json& message) {
  if (!message.is_object()) return false;
  auto id = message.find("id");
  if (id != message.end() && id->is_number_integer()) {
    auto it = pending_.find(id->get<int>());
    if (it == pending_.end()) return true;  // a call nobody waits for
    Reply reply = std::move(it->second);
    pending_.erase(it);
    auto err = message.find("error");
    if (err != message.end()) {
      std::string text = err->is_object() ? err->value("message", std::string("error")) : "error";
      reply(Json(), text.empty() ? "error" : text);
    } else {
      auto res = message.find("result");
      reply(res != message.end() ? *res : Json::object(), std::string());
    }
    return true;
  }
  auto method = message.find("method");
  if (method == message.end() || !method->is_string()) return false;
  const std::string session = message.value("sessionId", std::string());
  auto sink = sinks_.find(session);
  if (sink != sinks_.end()) {
    auto params = message.find("params");
    sink->second(method->get<std::string>(), params != message.end() ? *params : Json::object());
  }
  return true;
}

void DevToolsRouter::SetSink(const std::string& session_id, EventSink sink) {
  sinks_[session_id] = std::move(sink);
}

void DevToolsRouter::RemoveSink(const std::string& session_id) { sinks_.erase(session_id); }

void DevToolsRouter::FailAll(const std::string& error) {
  auto pending = std::move(pending_);
  pending_.clear();
  for (auto& p : pending) p.second(Json(), error);
}

Json ParseDevToolsMessage(const std::string& text) {
  return Json::parse(text, nullptr, /*allow_exceptions=*/false);
}
