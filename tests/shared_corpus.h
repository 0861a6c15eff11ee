// The shared corpus of real molecules, unpacked in memory (never on disk in
// the repository). Used by the corpus tests and the benchmarks; link zlib.
#pragma once

#include <zlib.h>

#include <string>

namespace ixochem_test {

// The whole content of a gzip file; empty when it cannot be read.
inline std::string Gunzip(const std::string& path) {
  std::string out;
  gzFile f = gzopen(path.c_str(), "rb");
  if (f == nullptr) return out;
  char buf[1 << 16];
  int got;
  while ((got = gzread(f, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(got));
  gzclose(f);
  return out;
}

}  // namespace ixochem_test
