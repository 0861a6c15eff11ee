// What the library alone finds in an SD file, for the Python tests to compare
// with: one line a record, tab-separated,
//   record  name  formula  weight  rings  hits
// where hits holds one character a query molfile ("1" contains, "0" not; with
// --bond-order the bond types must agree). A record the reader refuses
// prints "-" in place of the analysis.
//   ixochem_py_reference [--bond-order] FILE.sdf [QUERY.mol ...]
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Ixo_cstruct.h"
#include "Ixo_formulatext.h"
#include "Ixo_textfile.h"

namespace {

// The formula as the package prints it: the library's one-word text.
std::string FormulaText(const ixo::TCTab& Tab) {
  ixo::TFormulaRec rec;
  if (!Tab.CalcMolecularFormula(rec)) return "-";
  return ixo::FormulaText(rec);
}

}  // namespace

int main(int argc, char** argv) {
  int arg = 1;
  bool bondOrder = false;
  if (arg < argc && std::string(argv[arg]) == "--bond-order") {
    bondOrder = true;
    ++arg;
  }
  if (arg >= argc) {
    std::fprintf(stderr, "usage: ixochem_py_reference [--bond-order] FILE.sdf [QUERY.mol ...]\n");
    return 2;
  }
  const std::string path = argv[arg++];
  std::vector<std::unique_ptr<ixo::TCTab>> queries;
  try {
    for (; arg < argc; ++arg) {
      ixo::TTextFile q;
      q.OpenRead(argv[arg]);
      queries.push_back(std::make_unique<ixo::TCTab>());
      if (!queries.back()->ReadFromMDLMolFile(q)) {
        std::fprintf(stderr, "%s: cannot read the query\n", argv[arg]);
        return 1;
      }
    }
    ixo::TTextFile f;
    f.OpenRead(path);
    ixo::TCTab tab;
    tab.SetTraceFileName("");
    ixo::TProps props;
    for (long record = 1; !f.Eof(); ++record) {
      bool ok = false;
      try {
        ok = tab.ReadFromMDLSDFile(f, props);
      } catch (const ixo::EInOutError&) {
        ok = false;
      }
      if (!ok) {
        std::printf("%ld\t-\n", record);
        continue;
      }
      ixo::TCTab rings;
      rings.CopyFrom(tab);
      ixo::RingListType list;
      std::string hits;
      for (const auto& q : queries) {
        ixo::AtFlagType matched;
        hits += tab.SearchSubStruc(*q, matched, bondOrder) ? '1' : '0';
      }
      std::printf("%ld\t%s\t%s\t%.17g\t%d\t%s\n", record, tab.StrucName().c_str(),
                  FormulaText(tab).c_str(), tab.CalcChemMolWeight(), rings.FindSSSR(list),
                  hits.c_str());
    }
  } catch (const ixo::EInOutError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 3;
  }
  return 0;
}
