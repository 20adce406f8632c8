// A sound player per file type: each Play starts a thread that runs the type's PlayFile
// on a PlayJob; the player keeps the running jobs so that the shell can stop and mute them.
//
// Threads: Play, the Stop* operations and ForegroundChanged run on the shell's window
// thread; PlayFile runs on the job's own thread and reaches the list only through
// AddJob/RemoveJob. Lock order: the player's lock, then the job's WavOut lock.
#pragma once

#include <cstdint>
#include <list>
#include <mutex>

#include "PlayJob.h"

struct WavOutConfig;

class SoundFilePlayer {
 public:
  SoundFilePlayer() = default;
  // Stops the running jobs and waits a little for their threads to leave the player.
  virtual ~SoundFilePlayer();
  SoundFilePlayer(const SoundFilePlayer&) = delete;
  SoundFilePlayer& operator=(const SoundFilePlayer&) = delete;

  // Starts a thread playing path for clientWnd. foregroundPid 0 never mutes the sound;
  // otherwise it is muted whenever the foreground process is not the client's.
  void Play(ClientWindow clientWnd, const char* path, bool loop, uint32_t foregroundPid);
  // Paths compare ignoring case (multi-byte aware).
  void StopFile(ClientWindow clientWnd, const char* path);
  void StopOthers(ClientWindow clientWnd, const char* path);
  void StopAll(ClientWindow clientWnd);
  void ForegroundChanged(uint32_t foregroundPid);

  // Jobs registered (playing) right now.
  size_t JobCount();

 protected:
  // The per-format thread body: open, AddJob, stream, RemoveJob, drain, close. 1 when played.
  virtual int PlayFile(PlayJob* job) = 0;

  // A job joins the list once its WavOut exists, and leaves it before the WavOut goes.
  void AddJob(PlayJob* job);
  void RemoveJob(PlayJob* job);

  // The bracket every player puts around its streaming: open the device (false when it cannot
  // be opened; the caller logs), apply the job's initial mute, attach it and join the list;
  // then leave the list, drain, close and detach.
  bool StartOutput(PlayJob* job, WavOut* out, const WavOutConfig& config);
  void FinishOutput(PlayJob* job, WavOut* out);

 private:
  static void RunJob(PlayJob* job);  // thread entry
  template <typename Match>
  void StopMatching(Match match);
  static void StopJob(PlayJob* job);
  bool StartThread(PlayJob* job);
  static uint32_t ProcessOf(ClientWindow);  // platform

  std::list<PlayJob*> jobs_;  // not owned
  int threads_ = 0;           // job threads that may still use this player
  std::mutex lock_;
};
