#include "RequestBounds.h"

#include <algorithm>

#include "log_file.h"

static const char kModule[] = "player/shell/RequestBounds";

void RequestBounds::Burst::Refused(const char* what, long limit) {
  if (refusing) return;
  refusing = true;
  LogFormat(&g_logFile, "[%s:%d]%s (%ld), play requests refused until there is room", kModule, __LINE__, what, limit);
}

void RequestBounds::Enqueue(const std::vector<PlayerCommand>& commands, std::vector<PlayerCommand>* queue) {
  size_t plays = static_cast<size_t>(std::count_if(queue->begin(), queue->end(), [](const PlayerCommand& c) {
    return ActionOf(c.flags) == CommandAction::Play;
  }));
  for (const PlayerCommand& command : commands) {
    if (queue->size() >= kMaxQueued) {
      queueFull_.Refused("request queue full", static_cast<long>(kMaxQueued));
      continue;
    }
    if (ActionOf(command.flags) == CommandAction::Play) {
      if (plays >= maxQueuedPlays_) {
        queueFull_.Refused("request queue full", static_cast<long>(maxQueuedPlays_));
        continue;
      }
      ++plays;
      queueFull_.Admitted();
    }
    queue->push_back(command);
  }
}

bool RequestBounds::MayStartSound(int playing) {
  if (playing >= maxSounds_) {
    soundsFull_.Refused("sounds playing at the limit", maxSounds_);
    return false;
  }
  soundsFull_.Admitted();
  return true;
}
