#include "SoundFilePlayer.h"

#include <cstdio>
#include <exception>
#include <new>
#include <thread>
#include <utility>

#include "PathCompare.h"
#include "WavOut.h"
#include "log_file.h"

static const char kModule[] = "player/pub/SoundFilePlayer";

SoundFilePlayer::SoundFilePlayer() : board_(std::make_shared<Board>()) {}

SoundFilePlayer::~SoundFilePlayer() { Shutdown(); }

// Queued sound is cut short (a draining device resets at once), and every thread is waited
// for, however long its device takes; a thread that has not reached PlayFile yet sees closing
// and skips it.
void SoundFilePlayer::Shutdown() {
  std::unique_lock<std::mutex> guard(board_->lock);
  board_->closing = true;
  for (PlayJob* job : board_->jobs) {
    StopJob(job);
    if (job->wavOut) job->wavOut->Abort();
  }
  board_->threadLeft.wait(guard, [this] { return board_->threads == 0; });
  board_->jobs.clear();
}

bool SoundFilePlayer::Play(ClientWindow clientWnd, const char* path, bool loop, uint32_t foregroundPid) {
  std::unique_ptr<PlayJob> job(new (std::nothrow) PlayJob);
  if (!job) {
    LogFormat(&g_logFile, "[%s:%d]file(%s),no memory for the job", kModule, __LINE__, path);
    return false;
  }
  job->clientWnd = clientWnd;
  job->player = this;
  std::snprintf(job->path, sizeof job->path, "%s", path);
  job->clientPid = ProcessOf(clientWnd);
  job->backgroundMute = foregroundPid != 0;
  job->initiallyMuted = foregroundPid != 0 && foregroundPid != job->clientPid;
  job->loop = loop ? 1 : 0;
  {
    std::lock_guard<std::mutex> guard(board_->lock);
    if (board_->closing) return false;
    ++board_->threads;
    board_->jobs.push_back(job.get());
  }
  if (StartThread(job.get())) {
    job.release();  // the thread owns it now
    return true;
  }
  std::lock_guard<std::mutex> guard(board_->lock);
  board_->jobs.remove(job.get());
  --board_->threads;
  board_->threadLeft.notify_all();
  return false;
}

void SoundFilePlayer::RunJob(std::shared_ptr<Board> board, PlayJob* job) {
  bool closing;
  {
    std::lock_guard<std::mutex> guard(board->lock);
    closing = board->closing;
  }
  try {
    // Shutdown waits for this thread, so the player is whole until the count drops below.
    SoundFilePlayer* player = job->player;
    if (!closing) {
      try {
        player->PlayFile(job);
      } catch (...) {
        LogFormat(&g_logFile, "[%s:%d]file(%s),exception occurs", kModule, __LINE__, job->path);
      }
    }
  } catch (...) {
    LogFormat(&g_logFile, "[%s:%d]exception occurs", kModule, __LINE__);
  }
  {
    std::lock_guard<std::mutex> guard(board->lock);
    board->jobs.remove(job);  // never leave a freed job in the list
  }
  delete job;
  std::lock_guard<std::mutex> guard(board->lock);
  --board->threads;
  board->threadLeft.notify_all();
}

bool SoundFilePlayer::StartThread(PlayJob* job) {
  try {
    std::thread(&SoundFilePlayer::RunJob, board_, job).detach();
    return true;
  } catch (const std::exception& e) {
    LogFormat(&g_logFile, "[%s:%d]file(%s),thread not started(%s)", kModule, __LINE__, job->path, e.what());
    return false;
  }
}

void SoundFilePlayer::AddJob(PlayJob* job, WavOut* out) {
  std::lock_guard<std::mutex> guard(board_->lock);
  job->wavOut = out;
  if (job->stopped) out->Stop();
  if (board_->closing) out->Abort();
}

bool SoundFilePlayer::StartOutput(PlayJob* job, WavOut* out, const WavOutConfig& config) {
  if (!out->Open(config)) return false;
  out->SetMute(job->initiallyMuted != 0);
  AddJob(job, out);
  return true;
}

// The device stays attached while it drains, so that a player shutting down can cut it short.
void SoundFilePlayer::FinishOutput(PlayJob* job, WavOut* out) {
  {
    std::lock_guard<std::mutex> guard(board_->lock);
    job->draining = 1;
  }
  out->Drain();
  RemoveJob(job);  // nothing can reach the device after this
  out->Close();
}

void SoundFilePlayer::RemoveJob(PlayJob* job) {
  std::lock_guard<std::mutex> guard(board_->lock);
  job->wavOut = nullptr;
}

size_t SoundFilePlayer::JobCount() {
  std::lock_guard<std::mutex> guard(board_->lock);
  size_t playing = 0;
  for (PlayJob* job : board_->jobs) playing += job->wavOut != nullptr && !job->draining;
  return playing;
}

int SoundFilePlayer::ThreadCount() {
  std::lock_guard<std::mutex> guard(board_->lock);
  return board_->threads;
}

void SoundFilePlayer::StopJob(PlayJob* job) {
  job->loop = 0;
  job->stopped = 1;
  if (job->wavOut) job->wavOut->Stop();
}

// Matching jobs are signalled while the lock is held: a job leaves the list under this
// lock before it is freed, and detaches its device under it before the device goes, so
// everything signalled here still exists.
template <typename Match>
void SoundFilePlayer::StopMatching(Match match) {
  std::lock_guard<std::mutex> guard(board_->lock);
  for (PlayJob* job : board_->jobs) {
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
  std::lock_guard<std::mutex> guard(board_->lock);
  for (PlayJob* job : board_->jobs) {
    if (job->backgroundMute && job->wavOut) job->wavOut->SetMute(foregroundPid != job->clientPid);
  }
}
