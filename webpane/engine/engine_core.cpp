#include "engine_core.h"

#include "log_file.h"

EngineCore::EngineCore(std::unique_ptr<EngineLoop> loop, std::unique_ptr<DevToolsTransport> transport)
    : loop_(std::move(loop)), transport_(std::move(transport)) {}

EngineCore::~EngineCore() { Stop({}, 5000); }

bool EngineCore::Start(unsigned timeout_ms) {
  thread_ = std::thread([this] { ThreadMain(); });
  if (!loop_->Wait([this] { return begun_.load(); }, timeout_ms) || !began_ok_) {
    TLOG("the engine's thread did not start");
    Stop({}, timeout_ms);
    return false;
  }
  if (!transport_->Start([this](std::string&& text) { OnMessage(std::move(text)); },
                         [this](const std::string& reason) {
                           Post([reason] { TLOG("DevTools connection ended: %s", reason.c_str()); });
                         })) {
    Stop({}, timeout_ms);
    return false;
  }
  return true;
}

void EngineCore::ThreadMain() {
  engine_thread_id_ = std::this_thread::get_id();
  if (!loop_->Begin()) {
    begun_ = true;
    ended_ = true;
    return;
  }
  began_ok_ = true;
  begun_ = true;
  loop_->Run([this] { RunTasks(); });
  loop_->End();
  ended_ = true;
}

bool EngineCore::Post(Task task) {
  {
    std::lock_guard<std::mutex> guard(tasks_lock_);
    if (!accepting_) return false;
    tasks_.push_back(std::move(task));
  }
  loop_->Wake();
  return true;
}

void EngineCore::RunTasks() {
  while (!quitting_) {
    Task task;
    {
      std::lock_guard<std::mutex> guard(tasks_lock_);
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    try {
      task();
    } catch (const std::exception& e) {
      TLOG("engine task failed: %s", e.what());
    }
  }
  // After the last words: what is still queued is dropped here, on the thread it was meant for.
  std::deque<Task> rest;
  {
    std::lock_guard<std::mutex> guard(tasks_lock_);
    rest.swap(tasks_);
  }
}

void EngineCore::Call(const std::string& method, const Json& params, const std::string& session_id,
                      DevToolsRouter::Reply reply) {
  // Once closed nobody is left to hear an answer.
  const std::string text = router_.Call(method, params, session_id, closed_ ? nullptr : std::move(reply));
  if (!transport_->Send(text) && !closed_) router_.FailAll("connection to Chromium lost");
}

void EngineCore::Notify(const std::string& method, const Json& params, const std::string& session_id) {
  Json msg = {{"id", next_notify_id_++}, {"method", method}, {"params", params}};
  if (!session_id.empty()) msg["sessionId"] = session_id;
  transport_->Send(msg.dump(-1, ' ', false, Json::error_handler_t::replace));
}

bool EngineCore::SetSink(const std::string& session_id, DevToolsRouter::EventSink sink) {
  if (closed_) return false;
  router_.SetSink(session_id, std::move(sink));
  return true;
}

void EngineCore::RemoveSink(const std::string& session_id) { router_.RemoveSink(session_id); }

void EngineCore::OnMessage(std::string&& text) {
  Json message = ParseDevToolsMessage(text);
  if (message.is_discarded()) {
    Post([] { TLOG("malformed DevTools message dropped"); });
    return;
  }
  if (intercept_ && intercept_(message)) return;
  auto id = message.find("id");
  if (id != message.end() && id->is_number_integer() && id->get<long long>() >= kFirstNotifyId) {
    auto error = message.find("error");
    if (error != message.end())
      TLOG("DevTools call %lld refused: %.200s", id->get<long long>(), error->dump().c_str());
    return;
  }
  auto shared = std::make_shared<Json>(std::move(message));
  Post([this, shared] {
    router_.Dispatch(*shared);
    ++dispatched_;
  });
}

void EngineCore::Stop(Task last_words, unsigned timeout_ms) {
  if (stopped_) return;
  if (thread_.joinable() && OnEngineThread()) {
    TLOG("the engine cannot be stopped from its own thread");
    return;
  }
  stopped_ = true;
  if (thread_.joinable()) {
    const bool posted = Post([this, last_words] {
      {
        std::lock_guard<std::mutex> guard(tasks_lock_);
        accepting_ = false;
      }
      if (last_words) last_words();
      closed_ = true;
      router_.FailAll("engine stopped");
      router_.RemoveAllSinks();
      quitting_ = true;
      loop_->Quit();
    });
    if (!posted) loop_->Wake();
    if (!loop_->Wait([this] { return ended_.load(); }, timeout_ms)) {
      TLOG("the engine's thread is still busy after %u ms: closing the connection to Chromium", timeout_ms);
      transport_->Close();
      while (!loop_->Wait([this] { return ended_.load(); }, timeout_ms))
        TLOG("still waiting for the engine's thread");
    }
    thread_.join();
  }
  {
    std::lock_guard<std::mutex> guard(tasks_lock_);
    accepting_ = false;
  }
  transport_->Close();
  // The reader is gone: nothing can queue any more. Drop what it queued after the thread ended.
  std::deque<Task> rest;
  {
    std::lock_guard<std::mutex> guard(tasks_lock_);
    rest.swap(tasks_);
  }
}
