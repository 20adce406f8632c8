// A sound player per file type: each Play starts a thread that runs the type's PlayFile
// on a PlayJob; the player keeps the running jobs so that the shell can stop and mute them.
//
// Threads: Play, the Stop* operations and ForegroundChanged run on the shell's window
// thread; PlayFile runs on the job's own thread and reaches the list only through
// AddJob/RemoveJob. Lock order: the player's lock, then the job's WavOut lock.
// A job is on the list from Play until its thread frees it, so a stop reaches it while it
// is still opening too; it counts as playing while its device is attached.
// Teardown: the job list, its lock and the thread count live in a block each job thread
// holds a reference to, so a thread's last unlock never touches a freed player.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>

#include "PlayJob.h"

struct WavOutConfig;

class SoundFilePlayer {
 public:
  SoundFilePlayer();
  // Shutdown, in case the concrete player has not called it.
  virtual ~SoundFilePlayer();
  SoundFilePlayer(const SoundFilePlayer&) = delete;
  SoundFilePlayer& operator=(const SoundFilePlayer&) = delete;

  // Starts a thread playing path for clientWnd. foregroundPid 0 never mutes the sound;
  // otherwise it is muted whenever the foreground process is not the client's.
  // False (logged) when the job cannot be created or its thread cannot start.
  bool Play(ClientWindow clientWnd, const char* path, bool loop, uint32_t foregroundPid);
  // Paths compare ignoring case (multi-byte aware).
  void StopFile(ClientWindow clientWnd, const char* path);
  void StopOthers(ClientWindow clientWnd, const char* path);
  void StopAll(ClientWindow clientWnd);
  void ForegroundChanged(uint32_t foregroundPid);

  // Jobs registered (playing) right now.
  size_t JobCount();
  // Job threads alive right now: opening, playing or draining.
  int ThreadCount();

 protected:
  // The per-format thread body: open, AddJob, stream, RemoveJob, drain, close. 1 when played.
  virtual int PlayFile(PlayJob* job) = 0;

  // Stops every job, refuses new ones and waits until every job thread has left the player,
  // however long its device takes to drain. A concrete player calls it first thing in its
  // destructor: a thread must never reach PlayFile on a player that is half destroyed.
  void Shutdown();

  // Attaches the job's open device (stopped at once if a stop came while it opened), and
  // detaches it before the device goes.
  void AddJob(PlayJob* job, WavOut* out);
  void RemoveJob(PlayJob* job);

  // The bracket every player puts around its streaming: open the device (false when it cannot
  // be opened; the caller logs), apply the job's initial mute, attach it and join the list;
  // then drain (cut short when the player shuts down), detach and close.
  bool StartOutput(PlayJob* job, WavOut* out, const WavOutConfig& config);
  void FinishOutput(PlayJob* job, WavOut* out);

 private:
  struct Board {
    std::mutex lock;
    std::condition_variable threadLeft;
    std::list<PlayJob*> jobs;  // owned by their threads
    int threads = 0;           // job threads that may still use the player
    bool closing = false;      // set by Shutdown: no new job, no PlayFile call
  };

  static void RunJob(std::shared_ptr<Board> board, PlayJob* job);  // thread entry
  template <typename Match>
  void StopMatching(Match match);
  static void StopJob(PlayJob* job);
  bool StartThread(PlayJob* job);
  static uint32_t ProcessOf(ClientWindow);  // platform

  std::shared_ptr<Board> board_;
};
