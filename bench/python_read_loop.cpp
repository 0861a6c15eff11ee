// The C++ side of bench/python_bench.py: how long reading an SD file takes
// without Python, best of a few runs, printed as
//   library <records> <seconds>   the library's own loop (ReadFromMDLSDFile)
//   records <records> <seconds>   the record reader read_sdf runs on: each
//                                 record parsed, with its data items
//   ixochem_py_read_loop FILE.sdf [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "Ixo_cstruct.h"
#include "Ixo_records.h"
#include "Ixo_textfile.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

long LibraryLoop(const std::string& Path) {
  ixo::TTextFile f;
  f.OpenRead(Path);
  ixo::TCTab tab;
  ixo::TProps props;
  long n = 0;
  while (!f.Eof()) {
    try {
      tab.ReadFromMDLSDFile(f, props);
    } catch (const ixo::EInOutError&) {
    }
    ++n;
  }
  return n;
}

long RecordLoop(const std::string& Path) {
  ixo::records::TRecordSource source(Path);
  ixo::records::TRecord r;
  ixo::TCTab tab;
  ixo::TProps props;
  std::vector<ixo::TSDDataItem> items;
  long n = 0;
  while (source.Next(r)) {
    const ixo::records::TParseResult p = ixo::records::ParseRecord(r, tab, props);
    if (p.Ok) ixo::SDDataItems(r.Text, p.DataOffset, items);
    ++n;
  }
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: ixochem_py_read_loop FILE.sdf [RUNS]\n");
    return 2;
  }
  const std::string path = argv[1];
  const int runs = argc > 2 ? std::max(1, std::stoi(argv[2])) : 5;
  try {
    for (const auto& [label, loop] :
         {std::make_pair("library", &LibraryLoop), std::make_pair("records", &RecordLoop)}) {
      double best = 1e300;
      long n = 0;
      for (int k = 0; k < runs; ++k) {
        const auto start = Clock::now();
        n = loop(path);
        best = std::min(best, Seconds(start));
      }
      std::printf("%s %ld %.6f\n", label, n, best);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 3;
  }
  return 0;
}
