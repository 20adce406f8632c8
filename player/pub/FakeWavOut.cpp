// Test build only: the WavOut interface without a device. Writes take real time, Drain as long
// as the test says; stop and mute behave as on the real device.
#include <chrono>
#include <cstring>
#include <thread>

#include "FakeWavOut.h"
#include "WavOut.h"

FakeWavOutTiming g_fakeWavOut;

namespace {
void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
}  // namespace

WavOut::WavOut() = default;
WavOut::~WavOut() { Close(); }

bool WavOut::Open(const WavOutConfig& config) {
  Close();
  config_ = config;
  if (config_.bufferCount <= 0) config_.bufferCount = 8;
  if (config_.bufferSize <= 0) config_.bufferSize = 4096;
  device_ = this;
  Start();
  return true;
}

void WavOut::Start() {
  std::lock_guard<std::mutex> guard(lock_);
  stop_ = 0;
  abort_ = 0;
  index_ = 0;
  freeCount_ = config_.bufferCount;
}

bool WavOut::Write(const void*, int length) {
  if (!device_) return false;
  for (;;) {
    if (StopRequested()) return false;
    if (length <= 0) return true;
    SleepMs(g_fakeWavOut.bufferMs);
    length -= config_.bufferSize;
  }
}

bool WavOut::Drain() {
  ++g_fakeWavOut.draining;
  bool aborted = false;
  for (int waited = 0; waited < g_fakeWavOut.drainMs && !aborted; waited += 5) {
    SleepMs(5);
    std::lock_guard<std::mutex> guard(lock_);
    aborted = abort_ != 0;
  }
  --g_fakeWavOut.draining;
  return !aborted;
}

void WavOut::Abort() {
  std::lock_guard<std::mutex> guard(lock_);
  abort_ = 1;
}

void WavOut::Close() {
  device_ = nullptr;
  headers_ = nullptr;  // no buffers here
  std::lock_guard<std::mutex> guard(lock_);
  index_ = -1;
  freeCount_ = 0;
}

void WavOut::Stop() {
  std::lock_guard<std::mutex> guard(lock_);
  stop_ = 1;
}

bool WavOut::StopRequested() {
  std::lock_guard<std::mutex> guard(lock_);
  return stop_ != 0;
}

int WavOut::FreeBuffers() {
  std::lock_guard<std::mutex> guard(lock_);
  return freeCount_;
}

void WavOut::OnBufferDone() {
  std::lock_guard<std::mutex> guard(lock_);
  ++freeCount_;
}
