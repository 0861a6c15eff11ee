/*
 * Opens record sources for the Python readers. A regular file is read through its own descriptor.
 * Anything else (a pipe, a terminal, a socket, standard input) goes through a TRelay, so that
 * another thread can end a waiting read. OpenPath picks the format and opens the descriptor, then
 * hands both to OpenStream.
 */
#include "py_relay.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ixochem_py {

using ixo::records::TRecordSource;
using ixo::records::TSourceError;

std::unique_ptr<TRecordSource> OpenStream(int Fd, const std::string& Name,
                                          std::unique_ptr<TRelay>& Relay,
                                          std::optional<ixo::records::TRecordFormat> Format) {
  std::unique_ptr<TRecordSource> source;
  struct stat st;
  if (::fstat(Fd, &st) == 0 && S_ISREG(st.st_mode)) {
    source = std::make_unique<TRecordSource>(Fd, Name, true);
  } else {
    Relay = std::make_unique<TRelay>(Fd);
    source = std::make_unique<TRecordSource>(Relay->ReadEnd(), Name, true);
  }
  source->SetFormat(Format.value_or(ixo::records::rfSDF));
  return source;
}

std::unique_ptr<TRecordSource> OpenPath(const std::string& Path, std::unique_ptr<TRelay>& Relay,
                                        std::optional<ixo::records::TRecordFormat> Format) {
  if (!Format) Format = ixo::records::FormatOfName(Path);
  // Standard input is duplicated rather than passed on. The source takes the descriptor it is
  // given, so closing it then leaves descriptor 0 open.
  const int fd = Path == "-" ? ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0)
                             : ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw TSourceError(Path + ": " + std::strerror(errno));
  struct stat st;
  // A directory opens without error under O_RDONLY, so it is refused here, and its descriptor is
  // closed before throwing.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    throw TSourceError(Path + ": is a directory");
  }
  return OpenStream(fd, Path, Relay, Format);
}

}  // namespace ixochem_py
