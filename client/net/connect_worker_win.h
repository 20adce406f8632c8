// The connect worker: creates, binds, resolves and connects one stream socket on its own
// thread while the user-interface thread polls its state and keeps pumping messages.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <functional>
#include <string>

class ConnectWorker {
 public:
  enum State : LONG { kFailed = 0, kRunning = 1, kConnected = 2 };

  // Starts connecting to host:port; `failureError` replaces the platform error when not 0
  // (a proxy that cannot be reached). False when the thread could not start.
  bool Start(const std::string& host, int port, int failureError);
  // Runs `open` on the thread instead of the plain connect: it returns the connected socket,
  // or INVALID_SOCKET with the error in *error. Whatever it holds is released on the thread
  // when the attempt is abandoned.
  using OpenFunction = std::function<SOCKET(int* error)>;
  bool StartWith(OpenFunction open);
  State state() const;
  int error() const;
  // Takes the connected handle (state kConnected).
  SOCKET TakeSocket();
  // Gives the running attempt up. The thread is not terminated (it could hold the heap or
  // loader lock inside a name lookup): it finishes on its own and closes what it made.
  void Abandon();
  bool running() const { return job_ != nullptr && state() == kRunning; }
  ~ConnectWorker() { Abandon(); }

 private:
  struct Job;
  static DWORD WINAPI Run(void* job);
  bool Launch(Job* job);
  Job* job_ = nullptr;
};

// Resolves a dotted IPv4 address or a host name; false when neither works (error in *error).
bool ResolveIPv4(const char* host, in_addr* out, int* error);
