// Inputs that can keep a reader waiting (pipes, terminals, sockets,
// standard input), made so that another thread can end the wait: the
// readers' close() from a second thread.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Ixo_records.h"

namespace ixochem_py {

// Copies an input that can keep a reader waiting (a pipe, a terminal, a
// socket) into a pipe of its own, on a thread of its own that never touches
// Python. A reader of that pipe can then be woken: Stop ends the copy and
// closes the pipe's write end, and a read waiting on it sees the end of the
// input. (A read waiting on the input itself cannot be woken from another
// thread: closing a descriptor does not end a read in progress on it.)
class TRelay {
 public:
  // Takes the input descriptor; ReadEnd() is the pipe to read instead.
  explicit TRelay(int In) : FIn(In) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
      const int e = errno;
      ::close(In);
      throw ixo::records::TSourceError(std::string("pipe: ") + std::strerror(e));
    }
    FReadEnd = ends[0];
    FOut = ends[1];
    FWake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // The write end does not block: a full pipe is waited for with poll,
    // which Stop can end.
    if (FWake < 0 || ::fcntl(FOut, F_SETFL, O_NONBLOCK) != 0) {
      const int e = errno;
      for (int fd : {FIn, FOut, FReadEnd, FWake})
        if (fd >= 0) ::close(fd);
      throw ixo::records::TSourceError(std::string("eventfd: ") + std::strerror(e));
    }
    try {
      FThread = std::thread([this] { Run(); });
    } catch (...) {
      for (int fd : {FIn, FOut, FReadEnd, FWake}) ::close(fd);
      throw;
    }
  }
  ~TRelay() {
    Stop();
    Join();
    ::close(FWake);
  }
  TRelay(const TRelay&) = delete;
  TRelay& operator=(const TRelay&) = delete;

  // The pipe's read end, for the record source to own.
  int ReadEnd() const { return FReadEnd; }
  // Ends the copy; from any thread, any number of times, without waiting.
  void Stop() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(FWake, &one, sizeof one);
  }
  // Waits for the thread to end (promptly after Stop or the input's end).
  void Join() {
    if (FThread.joinable()) FThread.join();
  }
  // The errno of a failed read of the input; 0 when none failed.
  int Error() const { return FError.load(); }

 private:
  // Waits for Fd to become ready for Events; false when Stop was called.
  bool Wait(int Fd, short Events) {
    for (;;) {
      pollfd p[2] = {{Fd, Events, 0}, {FWake, POLLIN, 0}};
      if (::poll(p, 2, -1) < 0) {
        if (errno == EINTR) continue;
        FError = errno;
        return false;
      }
      if (p[1].revents != 0) return false;
      if (p[0].revents != 0) return true;
    }
  }

  void Run() {
    // Signals are for the interpreter's threads; a write to a pipe whose
    // reader has gone fails with EPIPE here rather than raising SIGPIPE.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    std::vector<char> buf(64 << 10);
    while (Wait(FIn, POLLIN)) {
      const ssize_t n = ::read(FIn, buf.data(), buf.size());
      if (n < 0) {
        if (errno == EINTR || errno == EAGAIN) continue;
        FError = errno;
        break;
      }
      if (n == 0) break;
      std::size_t done = 0;
      while (done < static_cast<std::size_t>(n)) {
        const ssize_t w = ::write(FOut, buf.data() + done, static_cast<std::size_t>(n) - done);
        if (w >= 0) {
          done += static_cast<std::size_t>(w);
        } else if (errno == EAGAIN) {
          if (!Wait(FOut, POLLOUT)) break;
        } else if (errno != EINTR) {
          break;  // the reader has let go of the pipe
        }
      }
      if (done < static_cast<std::size_t>(n)) break;
    }
    ::close(FIn);
    ::close(FOut);  // the reader sees the end of the input
  }

  int FIn, FOut = -1, FReadEnd = -1, FWake = -1;
  std::atomic<int> FError{0};
  std::thread FThread;
};

// The input of a reader: the descriptor itself for a regular file, else a
// relay from it. Takes Fd; reads its first bytes, so call without the GIL.
// Its records are SD records unless Format says otherwise.
std::unique_ptr<ixo::records::TRecordSource> OpenStream(
    int Fd, const std::string& Name, std::unique_ptr<TRelay>& Relay,
    std::optional<ixo::records::TRecordFormat> Format = std::nullopt);
// A path ("-": standard input) opened for a reader, through a relay unless
// it is a regular file. Its records are of Format, or where none is given,
// of the format its name stands for (FormatOfName; SD for standard input).
std::unique_ptr<ixo::records::TRecordSource> OpenPath(
    const std::string& Path, std::unique_ptr<TRelay>& Relay,
    std::optional<ixo::records::TRecordFormat> Format = std::nullopt);

}  // namespace ixochem_py
