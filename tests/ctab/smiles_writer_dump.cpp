// Writes the canonical SMILES of every corpus record the table holds, for
// the check against RDKit (tests/oracle/smiles_writer_rdkit.py): one line per
// record, "name<TAB>Kekule string<TAB>default string".
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Ixo_cstruct.h"
#include "Ixo_textfile.h"
#include "shared_corpus.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: smiles_writer_dump OUT.tsv\n");
    return 2;
  }
  const std::filesystem::path path(argv[1]);
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  ixo::TTextFile f;
  f.OpenText(ixochem_test::CorpusText());
  ixo::TProps props;
  int written = 0;
  while (!f.Eof()) {
    ixo::TCTab tab;
    try {
      if (!tab.ReadFromMDLSDFile(f, props)) continue;
    } catch (const ixo::EInOutError&) {
      continue;
    }
    out << tab.StrucName() << '\t' << tab.CanonicalSMILES(true) << '\t' << tab.CanonicalSMILES()
        << '\n';
    ++written;
  }
  std::printf("%d records written\n", written);
  return out && written > 0 ? 0 : 1;
}
