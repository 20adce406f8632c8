// The engine's thread, its task queue and its DevTools session, without a window system: the
// Windows shell gives the thread a message loop and the pipe to Chromium; tests give it a
// plain loop and a fake peer. Stop() returns only once the thread has ended and the transport
// is closed: after it, no task, reply or event sink of the engine runs.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "devtools_router.h"

// The loop of the engine's thread.
class EngineLoop {
 public:
  virtual ~EngineLoop() = default;
  // Engine thread, first. False when the loop cannot run (the thread then ends).
  virtual bool Begin() = 0;
  // Engine thread: calls run_tasks after each Wake() until Quit(); returns after Quit().
  virtual void Run(const std::function<void()>& run_tasks) = 0;
  // Any thread, also before Begin() and after Run() returned.
  virtual void Wake() = 0;
  // Engine thread.
  virtual void Quit() = 0;
  // Engine thread, last.
  virtual void End() = 0;
  // Stopping thread: waits up to ms for done(), keeping that thread's own work moving (its
  // windows may be sent to by the engine's). True once done() held.
  virtual bool Wait(const std::function<bool()>& done, unsigned ms) = 0;
};

// The connection to Chromium.
class DevToolsTransport {
 public:
  using OnMessage = std::function<void(std::string&& text)>;
  using OnClosed = std::function<void(const std::string& reason)>;
  virtual ~DevToolsTransport() = default;
  // Starts reading; callbacks run on a reader thread of the transport.
  virtual bool Start(OnMessage on_message, OnClosed on_closed) = 0;
  // Any thread. False once the connection is gone; returns promptly once Close() began.
  virtual bool Send(const std::string& text) = 0;
  // Cancels reads and writes in progress and ends the reader: no callback after it returns.
  virtual void Close() = 0;
};

class EngineCore {
 public:
  using Task = std::function<void()>;

  EngineCore(std::unique_ptr<EngineLoop> loop, std::unique_ptr<DevToolsTransport> transport);
  ~EngineCore();  // Stop()s first
  EngineCore(const EngineCore&) = delete;
  EngineCore& operator=(const EngineCore&) = delete;

  // Reader thread: may take a parsed message before it is routed (screencast frames are
  // decoded there). Set before Start().
  using Intercept = std::function<bool(Json& message)>;
  void SetIntercept(Intercept intercept) { intercept_ = std::move(intercept); }

  // Starts the thread and the transport. False (logged) if either failed; nothing runs then.
  bool Start(unsigned timeout_ms);

  // Any thread: runs task on the engine thread. False (task dropped) once stopping began.
  bool Post(Task task);
  bool OnEngineThread() const { return std::this_thread::get_id() == engine_thread_id_; }

  // Engine thread.
  void Call(const std::string& method, const Json& params, const std::string& session_id,
            DevToolsRouter::Reply reply = {});
  // Any thread: a call whose answer nobody waits for (its reply is dropped on the reader
  // thread, an error reply logged there), so the engine's thread is not woken for it.
  void Notify(const std::string& method, const Json& params, const std::string& session_id);
  // False (the sink dropped) once stopping began: nothing may hold on to a closed browser.
  bool SetSink(const std::string& session_id, DevToolsRouter::EventSink sink);
  void RemoveSink(const std::string& session_id);

  // Host thread: on the engine thread runs last_words (closing the browsers), fails every
  // pending call there, and ends the loop; then waits for the thread. If it has not ended
  // after timeout_ms, the transport is closed (which ends any write to Chromium the thread
  // may be stuck in) and the wait goes on: the thread's own work is always finite. Returns
  // when the thread has ended and the transport is closed. Once only; later calls return.
  void Stop(Task last_words, unsigned timeout_ms);

  // For tests: replies and events routed so far; tasks refused after stopping.
  long dispatched() const { return dispatched_.load(); }

 private:
  void ThreadMain();
  void RunTasks();
  void OnMessage(std::string&& text);

  Intercept intercept_;
  std::unique_ptr<EngineLoop> loop_;
  std::unique_ptr<DevToolsTransport> transport_;
  DevToolsRouter router_;  // engine thread only
  std::thread thread_;
  std::thread::id engine_thread_id_;
  std::atomic<bool> begun_{false};
  std::atomic<bool> ended_{false};
  std::atomic<bool> began_ok_{false};
  std::atomic<long> dispatched_{0};
  // Ids of Notify() calls: far above any the router hands out.
  static constexpr int kFirstNotifyId = 1 << 30;
  std::atomic<int> next_notify_id_{kFirstNotifyId};
  bool stopped_ = false;  // host thread
  bool closed_ = false;  // engine thread: the last words were said
  bool quitting_ = false;  // engine thread

  std::mutex tasks_lock_;
  std::deque<Task> tasks_;
  bool accepting_ = true;  // under tasks_lock_
};
