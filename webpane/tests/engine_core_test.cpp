// The engine's lifetime against a fake DevTools peer that answers slowly, never, or does not
// even read: after Stop() returns nothing of the engine runs or is reached (the sanitizer tree
// turns any late call into a reported use after free).
#include "engine_core.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// A plain loop for the engine's thread.
class PlainLoop : public EngineLoop {
 public:
  bool Begin() override { return true; }
  void Run(const std::function<void()>& run_tasks) override {
    std::unique_lock<std::mutex> lock(m_);
    while (!quit_) {
      cv_.wait(lock, [&] { return woken_ || quit_; });
      woken_ = false;
      lock.unlock();
      run_tasks();
      lock.lock();
    }
  }
  void Wake() override {
    std::lock_guard<std::mutex> g(m_);
    woken_ = true;
    cv_.notify_all();
  }
  void Quit() override {
    std::lock_guard<std::mutex> g(m_);
    quit_ = true;
  }
  void End() override {}
  bool Wait(const std::function<bool()>& done, unsigned ms) override {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
      if (Clock::now() >= end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool woken_ = false;
  bool quit_ = false;
};

// Chromium's stand-in: answers every call after delay_ms with a reply and an event of session
// "S", or never; or does not read at all (every Send blocks until Close).
class FakePeer : public DevToolsTransport {
 public:
  enum Mode { kSlow, kSilent, kNotReading };
  FakePeer(Mode mode, int delay_ms) : mode_(mode), delay_ms_(delay_ms) {}
  ~FakePeer() override { Close(); }

  bool Start(OnMessage on_message, OnClosed) override {
    on_message_ = std::move(on_message);
    thread_ = std::thread([this] { Serve(); });
    return true;
  }
  bool Send(const std::string& text) override {
    std::unique_lock<std::mutex> lock(m_);
    if (closing_) return false;
    if (mode_ == kNotReading) {
      ++blocked_sends_;
      cv_.wait(lock, [&] { return closing_; });
      return false;
    }
    inbox_.push_back(Json::parse(text).value("id", 0));
    cv_.notify_all();
    return true;
  }
  void Close() override {
    {
      std::lock_guard<std::mutex> g(m_);
      closing_ = true;
      cv_.notify_all();
    }
    if (thread_.joinable()) thread_.join();
  }
  int blocked_sends() {
    std::lock_guard<std::mutex> g(m_);
    return blocked_sends_;
  }

 private:
  void Serve() {
    std::unique_lock<std::mutex> lock(m_);
    while (true) {
      cv_.wait(lock, [&] { return closing_ || !inbox_.empty(); });
      if (closing_) return;
      const int id = inbox_.front();
      inbox_.pop_front();
      if (mode_ != kSlow) continue;
      if (cv_.wait_for(lock, std::chrono::milliseconds(delay_ms_), [&] { return closing_; })) return;
      lock.unlock();
      on_message_(Json({{"id", id}, {"result", Json::object()}}).dump());
      on_message_(Json({{"method", "Page.frameNavigated"}, {"sessionId", "S"}}).dump());
      lock.lock();
    }
  }

  const Mode mode_;
  const int delay_ms_;
  OnMessage on_message_;
  std::thread thread_;
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<int> inbox_;
  bool closing_ = false;
  int blocked_sends_ = 0;
};

// What a browser leaves with the engine: a sink and replies that reach into it.
struct Page {
  std::atomic<int> events{0};
  std::atomic<int> replies{0};
  std::atomic<int> failed{0};
  std::thread::id reply_thread;
};

struct Fixture {
  FakePeer* peer;
  std::unique_ptr<EngineCore> engine;
  Fixture(FakePeer::Mode mode, int delay_ms) {
    auto p = std::make_unique<FakePeer>(mode, delay_ms);
    peer = p.get();
    engine = std::make_unique<EngineCore>(std::make_unique<PlainLoop>(), std::move(p));
  }
  // On the engine's thread: a sink for session "S" and count calls whose replies touch page.
  void Open(Page* page, int count) {
    engine->Post([this, page, count] {
      engine->SetSink("S", [page](const std::string&, const Json&) { ++page->events; });
      for (int i = 0; i < count; ++i)
        engine->Call("Page.navigate", Json::object(), "S", [this, page](const Json&, const std::string& e) {
          page->reply_thread = std::this_thread::get_id();
          ++(e.empty() ? page->replies : page->failed);
        });
    });
  }
};

template <class F>
bool WaitFor(F done, int ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(EngineCore, AfterStopASlowPeerReachesNoSinkAndNoReply) {
  Fixture f(FakePeer::kSlow, 150);
  ASSERT_TRUE(f.engine->Start(5000));
  auto page = std::make_unique<Page>();
  f.Open(page.get(), 3);
  ASSERT_TRUE(WaitFor([&] { return page->replies.load() == 1; }, 5000));  // the first is back
  f.engine->Stop([&] { f.engine->RemoveSink("S"); }, 5000);
  // The calls still out failed on the engine's own thread, before Stop returned.
  EXPECT_EQ(page->failed.load(), 2);
  EXPECT_NE(page->reply_thread, std::this_thread::get_id());
  const int events = page->events.load();
  page.reset();  // the browser is gone; a late answer must not find it
  EXPECT_FALSE(f.engine->Post([] { ADD_FAILURE() << "a task ran after Stop"; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_LE(events, 1);
}

TEST(EngineCore, ANotifiedCallsAnswerStaysOnTheReaderThread) {
  // Acknowledgements go out from the reader thread; their answers must not wake the engine's
  // thread (nor be taken for the answer of one of its calls), while events still reach it.
  Fixture f(FakePeer::kSlow, 0);
  ASSERT_TRUE(f.engine->Start(5000));
  Page page;
  f.Open(&page, 0);
  f.engine->Notify("Page.screencastFrameAck", {{"sessionId", 1}}, "S");
  ASSERT_TRUE(WaitFor([&] { return page.events.load() == 1; }, 5000));
  f.engine->Post([&] { f.engine->RemoveSink("S"); });
  f.engine->Stop({}, 5000);
  EXPECT_EQ(f.engine->dispatched(), 1);  // the event only
}

TEST(EngineCore, AReplyThatWouldRegisterASinkAfterTheLastWordsIsRefused) {
  // A browser's attach answer registers its sink; when the answer only comes as the failure of
  // a stopping engine, the sink must not be taken (nothing would remove it).
  Fixture f(FakePeer::kSilent, 0);
  ASSERT_TRUE(f.engine->Start(5000));
  auto page = std::make_unique<Page>();
  std::atomic<int> answers{0};
  std::atomic<bool> accepted{true};
  f.engine->Post([&] {
    f.engine->Call("Target.attachToTarget", Json::object(), "", [&](const Json&, const std::string&) {
      ++answers;
      accepted = f.engine->SetSink("S", [&](const std::string&, const Json&) { ++page->events; });
    });
  });
  f.engine->Stop({}, 5000);
  EXPECT_EQ(answers.load(), 1);
  EXPECT_FALSE(accepted);
}

TEST(EngineCore, StopReturnsWhenThePeerNeverAnswersOrNeverReads) {
  struct Case {
    const char* name;
    FakePeer::Mode mode;
  } cases[] = {{"silent", FakePeer::kSilent}, {"not reading", FakePeer::kNotReading}};
  for (const auto& c : cases) {
    Fixture f(c.mode, 0);
    ASSERT_TRUE(f.engine->Start(5000)) << c.name;
    auto page = std::make_unique<Page>();
    f.Open(page.get(), 2);
    if (c.mode == FakePeer::kNotReading)
      ASSERT_TRUE(WaitFor([&] { return f.peer->blocked_sends() == 1; }, 5000)) << c.name;
    const auto start = Clock::now();
    f.engine->Stop({}, 300);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    EXPECT_LT(ms, 3000) << c.name;
    EXPECT_EQ(page->replies.load(), 0) << c.name;
    page.reset();
    EXPECT_FALSE(f.engine->Post([] {})) << c.name;
  }
}

TEST(EngineCore, StopWithoutStartAndTwiceIsHarmless) {
  Fixture f(FakePeer::kSlow, 0);
  f.engine->Stop({}, 100);
  f.engine->Stop({}, 100);
  EXPECT_FALSE(f.engine->Post([] {}));
  Fixture g(FakePeer::kSlow, 0);
  ASSERT_TRUE(g.engine->Start(5000));
  g.engine->Stop({}, 1000);
  g.engine->Stop({}, 1000);
  g.engine.reset();
}

}  // namespace
