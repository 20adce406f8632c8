#include "SoundFilePlayer.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <exception>
#include <thread>

#include "PathCompare.h"
#include "WavOut.h"
#include "log_file.h"

static const char kModule[] = "player/pub/SoundFilePlayer";

SoundFilePlayer::~SoundFilePlayer() {
  // Jobs still running point at this player: stop them and give their threads a moment
  // to leave it (they leave the list before draining, so this is usually quick).
  std::unique_lock<std::mutex> guard(lock_);
  for (PlayJob* job : jobs_) StopJob(job);
  for (int waited = 0; threads_ > 0 && waited < 1000; waited += 16) {
    guard.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
    guard.lock();
    for (PlayJob* job : jobs_) StopJob(job);
  }
  jobs_.clear();
}

void SoundFilePlayer::Play(ClientWindow clientWnd, const char* path, bool loop, uint32_t foregroundPid) {
  std::unique_ptr<PlayJob> job(new (std::nothrow) PlayJob);
  if (!job) return;
  job->clientWnd = clientWnd;
  job->player = this;
  std::snprintf(job->path, sizeof job->path, "%s", path);
  job->clientPid = ProcessOf(clientWnd);
  job->backgroundMute = foregroundPid != 0;
  job->initiallyMuted = foregroundPid != 0 && foregroundPid != job->clientPid;
  job->loop = loop ? 1 : 0;
  {
    std::lock_guard<std::mutex> guard(lock_);
    ++threads_;
  }
  if (StartThread(job.get())) {
    job.release();  // the thread owns it now
    return;
  }
  std::lock_guard<std::mutex> guard(lock_);
  --threads_;
}

void SoundFilePlayer::RunJob(PlayJob* job) {
  SoundFilePlayer* player = job->player;
  try {
    try {
      player->PlayFile(job);
    } catch (...) {
      LogFormat(&g_logFile, "[%s:%d]file(%s),exception occurs", kModule, __LINE__, job->path);
      player->RemoveJob(job);  // never leave a freed job in the list
    }
    delete job;
  } catch (...) {
    LogFormat(&g_logFile, "[%s:%d]exception occurs", kModule, __LINE__);
  }
  std::lock_guard<std::mutex> guard(player->lock_);
  --player->threads_;
}

bool SoundFilePlayer::StartThread(PlayJob* job) {
  try {
    std::thread(&SoundFilePlayer::RunJob, job).detach();
    return true;
  } catch (const std::exception& e) {
    LogFormat(&g_logFile, "[%s:%d]file(%s),thread not started(%s)", kModule, __LINE__, job->path, e.what());
    return false;
  }
}

void SoundFilePlayer::AddJob(PlayJob* job) {
  std::lock_guard<std::mutex> guard(lock_);
  jobs_.push_back(job);
}

bool SoundFilePlayer::StartOutput(PlayJob* job, WavOut* out, const WavOutConfig& config) {
  if (!out->Open(config)) return false;
  out->SetMute(job->initiallyMuted != 0);
  job->wavOut = out;
  AddJob(job);
  return true;
}

void SoundFilePlayer::FinishOutput(PlayJob* job, WavOut* out) {
  RemoveJob(job);  // no stop can reach the device after this
  out->Drain();
  out->Close();
  job->wavOut = nullptr;
}

void SoundFilePlayer::RemoveJob(PlayJob* job) {
  std::lock_guard<std::mutex> guard(lock_);
  jobs_.remove(job);
}

size_t SoundFilePlayer::JobCount() {
  std::lock_guard<std::mutex> guard(lock_);
  return jobs_.size();
}

void SoundFilePlayer::StopJob(PlayJob* job) {
  job->loop = 0;
  if (job->wavOut) job->wavOut->Stop();
}

// Matching jobs are signalled while the lock is held: a job leaves the list under this
// lock before it is freed, so every job signalled here still exists.
template <typename Match>
void SoundFilePlayer::StopMatching(Match match) {
  std::lock_guard<std::mutex> guard(lock_);
  for (PlayJob* job : jobs_) {
    if (match(job)) StopJob(job);
  }
}

void SoundFilePlayer::StopFile(ClientWindow clientWnd, const char* path) {
  StopMatching([&](PlayJob* job) { return job->clientWnd == clientWnd && PathEqualNoCase(job->path, path); });
}

void SoundFilePlayer::StopOthers(ClientWindow clientWnd, const char* path) {
  StopMatching([&](PlayJob* job) { return job->clientWnd == clientWnd && !PathEqualNoCase(job->path, path); });
}

void SoundFilePlayer::StopAll(ClientWindow clientWnd) {
  StopMatching([&](PlayJob* job) { return job->clientWnd == clientWnd; });
}

void SoundFilePlayer::ForegroundChanged(uint32_t foregroundPid) {
  std::lock_guard<std::mutex> guard(lock_);
  for (PlayJob* job : jobs_) {
    if (job->backgroundMute && job->wavOut) job->wavOut->SetMute(foregroundPid != job->clientPid);
  }
}
