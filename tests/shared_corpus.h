// The corpus of real molecules (data/corpus/nci-dev.sdf.gz), which the build
// unpacks into the build tree. Used by the corpus tests and the benchmarks;
// their programs get IXOCHEM_CORPUS_SDF from ixochem_use_corpus() in CMake.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace ixochem_test {

// Where the unpacked corpus lies: an SD file of 4,681 records.
inline const char* CorpusPath() { return IXOCHEM_CORPUS_SDF; }

// The whole unpacked corpus; empty when it cannot be read.
inline std::string CorpusText() {
  std::ifstream in(CorpusPath(), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace ixochem_test
