// Example host: uses the library as an application would and prints a report.
//   ixochem_host [--data DIR] [--out DIR] [large.sdf]
#include <cstdio>
#include <string>

#include "Ixo_system.h"

namespace {

struct Options {
  std::string DataDir = "examples/data";
  std::string OutDir = "out";
  std::string LargeFile;
};

Options ParseArgs(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--data" && i + 1 < argc)
      o.DataDir = argv[++i];
    else if (a == "--out" && i + 1 < argc)
      o.OutDir = argv[++i];
    else
      o.LargeFile = a;
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const Options opt = ParseArgs(argc, argv);
  std::printf("ixochem example host (data: %s, pictures: %s)\n", opt.DataDir.c_str(),
              opt.OutDir.c_str());
  return 0;
}
