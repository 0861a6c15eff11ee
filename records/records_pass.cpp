// The parts of the ordered parallel pass that are no template; see
// Ixo_recordpass.h.
#include "Ixo_recordpass.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ixo::records {

// A request above zero is used as it is; zero asks for the hardware thread count, which can report
// 0, hence the floor of 1.
unsigned PassJobs(unsigned Requested) {
  if (Requested > 0) return Requested;
  return std::max(1u, std::thread::hardware_concurrency());
}

TPassReadBack::~TPassReadBack() {
  if (FFd >= 0) ::close(FFd);
}

void TPassReadBack::Reset(const std::string& Path) {
  // Closes the previous file so the next Read opens Path afresh.
  if (FFd >= 0) ::close(FFd);
  FFd = -1;
  FPath = Path;
}

// The bytes [Lo, Hi) of the file at FPath, opened on the first Read after Reset; the pointer is
// into a buffer the next Read reuses.
const char* TPassReadBack::Read(std::int64_t Lo, std::int64_t Hi) {
  if (FFd < 0) FFd = ::open(FPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (FFd < 0) throw TSourceError(FPath + ": " + std::strerror(errno));
  FBuffer.resize(static_cast<std::size_t>(Hi - Lo));
  // Fewer bytes than asked means the file shrank after these offsets were taken.
  if (ReadAt(FFd, FBuffer.data(), FBuffer.size(), Lo, FPath) < FBuffer.size())
    throw TSourceError(FPath + ": the file became shorter while read");
  return FBuffer.data();
}

}  // namespace ixo::records
