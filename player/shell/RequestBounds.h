// How much the server takes on at once: play commands waiting in the queue and sounds playing
// (each is a thread with its own stack and device). What is over is refused, with one log line
// per burst of refusals. Stop commands have room of their own, so a client can end a flood.
#pragma once

#include <cstddef>
#include <vector>

#include "PlayerCommand.h"

// 32 sounds play cleanly at once under Wine; a burst beyond the queue is not worth keeping.
constexpr size_t kMaxQueuedPlays = 64;
constexpr size_t kMaxQueued = 1024;
constexpr int kMaxSounds = 32;

class RequestBounds {
 public:
  RequestBounds(size_t maxQueuedPlays = kMaxQueuedPlays, int maxSounds = kMaxSounds)
      : maxQueuedPlays_(maxQueuedPlays), maxSounds_(maxSounds) {}

  // Appends the decoded commands to the queue, leaving out play commands once it holds
  // maxQueuedPlays of them, and any command once it holds kMaxQueued.
  void Enqueue(const std::vector<PlayerCommand>& commands, std::vector<PlayerCommand>* queue);
  // Whether one more sound may start while playing sounds play.
  bool MayStartSound(int playing);

 private:
  // One log line when a run of refusals begins; the next admission ends the run.
  struct Burst {
    bool refusing = false;
    void Refused(const char* what, long limit);
    void Admitted() { refusing = false; }
  };

  size_t maxQueuedPlays_;
  int maxSounds_;
  Burst queueFull_;
  Burst soundsFull_;
};
