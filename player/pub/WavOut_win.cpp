#include <windows.h>

#include <mmsystem.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "WavOut.h"
#include "log_file.h"

static const char kModule[] = "player/pub/WavOut";

namespace {

constexpr int kPollMs = 16;
constexpr int kWaitLimitMs = 10000;
constexpr size_t kHeaderSlot = 32;  // one WAVEHDR, rounded up as the block is laid out

static_assert(sizeof(WAVEHDR) <= kHeaderSlot, "header slot too small");

HWAVEOUT Device(void* p) { return static_cast<HWAVEOUT>(p); }

// Runs on the system's wave-out thread: only the free count is touched here.
void CALLBACK WaveOutDone(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR) {
  if (message != WOM_DONE) return;
  try {
    reinterpret_cast<WavOut*>(instance)->OnBufferDone();
  } catch (...) {
    LogFormat(&g_logFile, "[%s:%d]exception occurs", kModule, __LINE__);
  }
}

WAVEHDR* HeaderAt(uint8_t* block, int i) { return reinterpret_cast<WAVEHDR*>(block + i * kHeaderSlot); }

void Sleep16() { std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs)); }

}  // namespace

WavOut::WavOut() = default;

WavOut::~WavOut() { Close(); }

bool WavOut::Open(const WavOutConfig& requested) {
  Close();
  config_ = requested;
  if (config_.bufferCount <= 0) config_.bufferCount = 8;
  if (config_.bufferSize <= 0) config_.bufferSize = 4096;

  WAVEFORMATEX format = {};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = config_.channels;
  format.nSamplesPerSec = config_.samplesPerSec;
  format.wBitsPerSample = config_.bitsPerSample;
  format.nBlockAlign = static_cast<WORD>(config_.channels * (config_.bitsPerSample / 8));
  format.nAvgBytesPerSec = config_.samplesPerSec * format.nBlockAlign;
  format.cbSize = 0;
  HWAVEOUT device = nullptr;
  MMRESULT r = waveOutOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(&WaveOutDone),
                           reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION);
  if (r != MMSYSERR_NOERROR) {
    LogFormat(&g_logFile, "[%s:%d]waveOutOpen() return(%d)", kModule, __LINE__, static_cast<int>(r));
    Close();
    return false;
  }
  device_ = device;

  const size_t count = static_cast<size_t>(config_.bufferCount);
  const size_t size = static_cast<size_t>(config_.bufferSize);
  headers_ = static_cast<uint8_t*>(std::calloc(count, size + kHeaderSlot));
  if (!headers_) {
    LogFormat(&g_logFile, "[%s:%d]malloc header failed", kModule, __LINE__);
    Close();
    return false;
  }
  uint8_t* data = headers_ + count * kHeaderSlot;
  for (size_t i = 0; i < count; ++i) {
    WAVEHDR* h = HeaderAt(headers_, static_cast<int>(i));
    h->lpData = reinterpret_cast<LPSTR>(data + i * size);
    h->dwBufferLength = static_cast<DWORD>(size);
  }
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

void WavOut::OnBufferDone() {
  std::lock_guard<std::mutex> guard(lock_);
  ++freeCount_;
}

int WavOut::FreeBuffers() {
  std::lock_guard<std::mutex> guard(lock_);
  return freeCount_;
}

bool WavOut::StopRequested() {
  std::lock_guard<std::mutex> guard(lock_);
  return stop_ != 0;
}

void WavOut::Stop() {
  std::lock_guard<std::mutex> guard(lock_);
  stop_ = 1;
}

bool WavOut::Write(const void* data, int length) {
  if (!device_ || !headers_) return false;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  for (;;) {
    if (StopRequested()) return false;
    if (length <= 0) return true;
    WAVEHDR* h = HeaderAt(headers_, index_);
    if ((h->dwFlags & WHDR_PREPARED) && waveOutUnprepareHeader(Device(device_), h, sizeof *h) != MMSYSERR_NOERROR)
      return false;
    const int n = length < config_.bufferSize ? length : config_.bufferSize;
    if (mute_) {
      std::memset(h->lpData, config_.bitsPerSample == 8 ? 0x80 : 0, static_cast<size_t>(n));
    } else {
      std::memcpy(h->lpData, p, static_cast<size_t>(n));
    }
    h->dwBufferLength = static_cast<DWORD>(n);
    h->dwFlags = 0;
    if (waveOutPrepareHeader(Device(device_), h, sizeof *h) != MMSYSERR_NOERROR) return false;
    if (waveOutWrite(Device(device_), h, sizeof *h) != MMSYSERR_NOERROR) return false;
    int freeNow;
    {
      std::lock_guard<std::mutex> guard(lock_);
      freeNow = --freeCount_;
    }
    // A stop while every buffer is busy ends the write now; what is queued still plays.
    for (int waited = 0; freeNow == 0; waited += kPollMs) {
      if (waited > kWaitLimitMs || StopRequested()) {
        index_ = (index_ + 1) % config_.bufferCount;
        return false;
      }
      Sleep16();
      freeNow = FreeBuffers();
    }
    index_ = (index_ + 1) % config_.bufferCount;
    length -= n;
    p += n;
  }
}

bool WavOut::Drain() { return WaitForBuffers(true); }

bool WavOut::WaitForBuffers(bool abortable) {
  for (int waited = 0; FreeBuffers() < config_.bufferCount; waited += kPollMs) {
    if (waited > kWaitLimitMs) return false;
    if (abortable) {
      std::lock_guard<std::mutex> guard(lock_);
      if (abort_) return false;
    }
    Sleep16();
  }
  return true;
}

void WavOut::Abort() {
  std::lock_guard<std::mutex> guard(lock_);
  abort_ = 1;
}

void WavOut::Close() {
  if (device_) waveOutReset(Device(device_));
  if (index_ >= 0) WaitForBuffers(false);  // never started: nothing is queued and nothing will come back
  if (headers_) {
    for (int i = 0; i < config_.bufferCount; ++i) {
      WAVEHDR* h = HeaderAt(headers_, i);
      if (device_ && (h->dwFlags & WHDR_PREPARED)) waveOutUnprepareHeader(Device(device_), h, sizeof *h);
    }
    std::free(headers_);
    headers_ = nullptr;
  }
  {
    std::lock_guard<std::mutex> guard(lock_);
    index_ = -1;
    freeCount_ = 0;
  }
  if (device_) waveOutClose(Device(device_));
  device_ = nullptr;
  config_ = WavOutConfig();
}
