// One wave-out device per sound: a fixed ring of buffers allocated at Open, PCM queued
// with Write (blocking while every buffer is busy), mute as silence that keeps time,
// stop seen at the next buffer boundary. The device reports finished buffers on its
// own thread; the free count and the stop flag are shared with it under the lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

struct WavOutConfig {
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint16_t bitsPerSample = 0;
  int32_t bufferCount = 0;  // 0 or less: 8
  int32_t bufferSize = 0;   // bytes; 0 or less: 4096
};
static_assert(sizeof(WavOutConfig) == 20, "the configuration is copied as one 20-byte record");

class WavOut {
 public:
  WavOut();
  ~WavOut();
  WavOut(const WavOut&) = delete;
  WavOut& operator=(const WavOut&) = delete;

  // Opens the device for this PCM format and starts with every buffer free; logged on failure.
  bool Open(const WavOutConfig& config);
  // Queues length bytes; true when all were queued, false when stopped or on a device error.
  bool Write(const void* data, int length);
  // Ends writing at the next buffer boundary (any thread).
  void Stop();
  // Waits until every queued buffer has played (false after 10 s, or at once after Abort).
  bool Drain();
  // Ends a Drain in progress, and any later one, at once (any thread): Close then resets the
  // device. For a program that is ending; a plain stop lets queued sound play.
  void Abort();
  // Resets and closes the device; safe in any state.
  void Close();

  // While set, silence is queued in place of the data (any thread).
  void SetMute(bool mute) { mute_ = mute ? 1 : 0; }
  bool Muted() const { return mute_ != 0; }

  const WavOutConfig& Config() const { return config_; }
  int FreeBuffers();
  bool IsOpen() const { return device_ != nullptr; }

  // Device callback: one buffer finished playing.
  void OnBufferDone();

 private:
  bool StopRequested();
  void Start();
  // Waits for every buffer to come back; Abort ends the wait only when abortable (Close must
  // see every buffer back from a reset device before it frees them).
  bool WaitForBuffers(bool abortable);

  WavOutConfig config_;
  void* device_ = nullptr;      // HWAVEOUT
  uint8_t* headers_ = nullptr;  // bufferCount headers, then bufferCount data areas
  int index_ = -1;
  int freeCount_ = 0;
  std::mutex lock_;  // free count, stop and abort flags
  std::atomic<int> mute_{0};
  int stop_ = 0;
  int abort_ = 0;
};
