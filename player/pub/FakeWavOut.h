// Test build only: timing of the fake wave-out that stands in for the device natively.
#pragma once

#include <atomic>

struct FakeWavOutTiming {
  std::atomic<int> bufferMs{2};   // each buffer written takes this long, as a device would
  std::atomic<int> drainMs{0};    // Drain waits this long (a device playing its last buffers)
  std::atomic<int> draining{0};   // devices inside Drain right now
};
extern FakeWavOutTiming g_fakeWavOut;
