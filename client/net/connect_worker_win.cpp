#include "connect_worker_win.h"

#include <ws2tcpip.h>

#include "handles_win.h"

struct ConnectWorker::Job {
  LONG refs = 2;  // the worker thread and the owner
  winfx::CriticalSection lock;
  State state = kRunning;
  bool abandoned = false;
  SOCKET socket = INVALID_SOCKET;
  int error = 0;
  std::string host;
  int port = 0;
  int failureError = 0;
  ConnectWorker::OpenFunction open;
  bool ownsSocket = true;

  void Release() {
    if (InterlockedDecrement(&refs) == 0) delete this;
  }
};

bool ResolveIPv4(const char* host, in_addr* out, int* error) {
  unsigned long a = inet_addr(host);
  if (a != INADDR_NONE || std::string(host) == "255.255.255.255") {
    out->s_addr = a;
    return true;
  }
  if (!*host) {
    *error = WSAHOST_NOT_FOUND;
    return false;
  }
  hostent* he = gethostbyname(host);
  if (!he || he->h_addrtype != AF_INET || !he->h_addr_list[0]) {
    *error = WSAGetLastError() ? WSAGetLastError() : WSAHOST_NOT_FOUND;
    return false;
  }
  out->s_addr = *reinterpret_cast<unsigned long*>(he->h_addr_list[0]);
  return true;
}

DWORD WINAPI ConnectWorker::Run(void* param) {
  Job* job = static_cast<Job*>(param);
  int error = 0;
  // A socket made by `open` stays owned by what `open` holds (it closes it when released);
  // the job only closes sockets it made itself.
  OpenFunction open = std::move(job->open);
  const bool ownsSocket = !open;
  SOCKET s = open ? open(&error) : socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (open) {
    // `open` connected it, or said why not in error
  } else if (s == INVALID_SOCKET) {
    error = WSAGetLastError();
  } else {
    sockaddr_in local = {};
    local.sin_family = AF_INET;
    sockaddr_in remote = {};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<u_short>(job->port));
    if (bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) == SOCKET_ERROR) {
      error = WSAGetLastError();
    } else if (ResolveIPv4(job->host.c_str(), &remote.sin_addr, &error)) {
      if (connect(s, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == SOCKET_ERROR) error = WSAGetLastError();
    }
    if (error) {
      closesocket(s);
      s = INVALID_SOCKET;
    }
  }
  {
    winfx::Lock hold(job->lock);
    job->ownsSocket = ownsSocket;
    if (job->abandoned) {
      if (s != INVALID_SOCKET && ownsSocket) closesocket(s);
    } else if (s != INVALID_SOCKET) {
      job->socket = s;
      job->state = kConnected;
    } else {
      job->error = job->failureError ? job->failureError : (error ? error : WSAECONNREFUSED);
      job->state = kFailed;
    }
  }
  open = nullptr;
  job->Release();
  return 0;
}

bool ConnectWorker::Start(const std::string& host, int port, int failureError) {
  Abandon();
  Job* job = new Job;
  job->host = host;
  job->port = port;
  job->failureError = failureError;
  return Launch(job);
}

bool ConnectWorker::StartWith(OpenFunction open) {
  Abandon();
  Job* job = new Job;
  job->open = std::move(open);
  return Launch(job);
}

bool ConnectWorker::Launch(Job* job) {
  HANDLE thread = CreateThread(nullptr, 0, &ConnectWorker::Run, job, 0, nullptr);
  if (!thread) {
    delete job;
    return false;
  }
  CloseHandle(thread);
  job_ = job;
  return true;
}

ConnectWorker::State ConnectWorker::state() const {
  if (!job_) return kFailed;
  winfx::Lock hold(job_->lock);
  return job_->state;
}

int ConnectWorker::error() const {
  if (!job_) return 0;
  winfx::Lock hold(job_->lock);
  return job_->error;
}

SOCKET ConnectWorker::TakeSocket() {
  if (!job_) return INVALID_SOCKET;
  winfx::Lock hold(job_->lock);
  SOCKET s = job_->socket;
  job_->socket = INVALID_SOCKET;
  return s;
}

void ConnectWorker::Abandon() {
  if (!job_) return;
  {
    winfx::Lock hold(job_->lock);
    job_->abandoned = true;
    if (job_->socket != INVALID_SOCKET && job_->ownsSocket) closesocket(job_->socket);
    job_->socket = INVALID_SOCKET;
  }
  job_->Release();
  job_ = nullptr;
}
