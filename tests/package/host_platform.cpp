// Host of the platform component: reads the lines of an in-memory text file.
#include <cstdio>
#include <string>

#include "Ixo_textfile.h"

int main() {
  ixo::TTextFile f;
  f.OpenText("first\nsecond\n");
  int lines = 0;
  while (!f.Eof()) {
    f.ReadLn();
    ++lines;
  }
  std::printf("platform: %d lines\n", lines);
  return lines == 2 ? 0 : 1;
}
