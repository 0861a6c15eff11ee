// Example host: uses the library as an application would and prints a report.
//   ixochem_host [--data DIR] [--out DIR] [large.sdf]
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "Ixo_cdata.h"
#include "Ixo_cstruct.h"
#include "Ixo_system.h"
#include "Ixo_textfile.h"

// The structure display exists only when the library was built with its
// drawing layer.
#if __has_include("Ixo_chemgrph.h")
#include <filesystem>

#include "Ixo_cform.h"
#include "Ixo_chemgrph.h"
#define IXOCHEM_HOST_DRAWS 1
#endif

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

// A few elements, CAS numbers in both directions and a compressed name.
void ReportElements() {
  std::printf("\nelements:\n");
  for (const std::int32_t z : {1, 6, 26, 79}) {
    std::int32_t col = 0;
    std::int32_t row = 0;
    ixo::PerSysCoord(z, col, row);
    std::printf("  %3d %-2s %-9s mass %3d exact %.6f weight %.4f grid col %2d row %d  %s\n", z,
                ixo::CElemSymb(z).c_str(), ixo::CElemName(z).c_str(), ixo::IntAtWeight(z),
                ixo::ExactAtWeight(z), ixo::ChemAtWeight(z), col, row,
                ixo::ShortElectronConfig(z).c_str());
  }
  std::printf("  symbol \"Cl\" -> %d, \"CL\" -> %d\n", ixo::AtomicNumber("Cl"),
              ixo::AtomicNumber("CL"));
  for (const char* text : {"7732-18-5", "64-17-5", "7732-18-4", "7732-185"}) {
    std::int32_t nr = 0;
    const bool ok = ixo::ConvertStrToCASNr(text, nr);
    std::printf("  CAS %-10s %s, number %d\n", text, ok ? "valid" : "invalid", nr);
  }
  std::printf("  7732185 formats as %s\n", ixo::FormatCASNr(7732185).c_str());
  const std::string name = "Acetylsalicylsaeure";
  const std::string packed = ixo::CompressChemName(name);
  std::printf("  %s: %zu bytes compressed to %zu, expands to %s\n", name.c_str(), name.size(),
              packed.size(), ixo::DeCompressChemName(packed).c_str());
}

// Builds ethanol with its hydrogens atom by atom, completes the bonds, then
// strips the hydrogens again.
void ReportSmallTable() {
  ixo::TCTab tab;
  tab.SetStrucName("ethanol");
  tab.SetCASNr("64-17-5");
  // Heavy atoms first, each naming the atoms it is bonded to; the bonds are
  // entered on the new atom's side and completed at the end.
  const struct {
    int AtNum;
    float x, y;
    int partner;  // 0: none
  } atoms[] = {{6, 0.0f, 0.0f, 0},  {6, 1.5f, 0.0f, 1},   {8, 2.2f, 1.3f, 2},
               {1, -0.5f, 0.9f, 1}, {1, -0.5f, -0.9f, 1}, {1, -0.4f, 0.0f, 1},
               {1, 2.0f, -0.9f, 2}, {1, 2.0f, 0.9f, 2},   {1, 3.1f, 1.2f, 3}};
  for (const auto& a : atoms) {
    ixo::CTElem e;
    e.AtNum = static_cast<std::uint8_t>(a.AtNum);
    e.AtWeight = static_cast<std::uint8_t>(ixo::IntAtWeight(a.AtNum));
    e.Coords[1] = a.x;
    e.Coords[2] = a.y;
    if (a.partner != 0) {
      e.ConnTo[1] = static_cast<std::uint8_t>(a.partner);
      e.TypConn[1] = 1;
    }
    tab.AddAtom(e);
  }
  tab.MakeSymmetricConnections();
  std::int32_t busiest = 0;
  const std::int32_t maxBonds = tab.MaxNBonds(busiest);
  std::printf("\nconnection table: %s, CAS %s, %d atoms (%d C, %d H, %d O), coordinates %s\n",
              tab.StrucName().c_str(), tab.GetCASNr().c_str(), tab.NAtoms(), tab.AtomCount(6),
              tab.AtomCount(1), tab.AtomCount(8), tab.GetCoordsPresent() ? "present" : "absent");
  for (int i = 1; i <= tab.NAtoms(); ++i) {
    std::printf("  %2d %-2s bonds:", i, ixo::CElemSymb(tab.GetAtNum(i)).c_str());
    for (int k = 1; k <= tab.GetNBonds(i); ++k)
      std::printf(" %d(%d)", tab.GetConnTo(i, k), tab.GetTypConn(i, k));
    std::printf("\n");
  }
  std::printf("  most bonds: %d on atom %d\n", maxBonds, busiest);
  tab.RemoveHydrogen();
  std::printf("  without hydrogen: %d atoms, C-C %d, C-O %d\n", tab.NAtoms(),
              tab.CheckConnect(1, 2), tab.CheckConnect(2, 3));
}

// SD files: the bundled sample record by record, then a large file from the
// command line read through for a one-line summary.
int BondCount(const ixo::TCTab& tab) {
  int entries = 0;
  for (int i = 1; i <= tab.NAtoms(); ++i) entries += tab.GetNBonds(i);
  return entries / 2;
}

// Opens a file for reading; false, with the reason printed, when it cannot.
bool OpenOrSay(ixo::TTextFile& f, const std::string& path) {
  try {
    f.OpenRead(path);
    return true;
  } catch (const ixo::EInOutError& e) {
    std::printf("  %s\n", e.what());
    return false;
  }
}

// A formula record as text, parts in the table's element order: "C8H10N4O2".
std::string FormulaText(const ixo::TFormulaRec& rec) {
  std::string s;
  for (int k = 1; k <= rec.FLeng; ++k) {
    s += ixo::CElemSymb(rec.AtNum[k]);
    if (rec.AtCnt[k] != 1) s += std::to_string(rec.AtCnt[k]);
  }
  return s;
}

void ReportSDFile(const Options& opt) {
  const std::string path = opt.DataDir + "/sample.sdf";
  std::printf("\nSD file %s:\n", path.c_str());
  ixo::TTextFile f;
  if (!OpenOrSay(f, path)) return;
  ixo::TCTab tab;
  ixo::TProps props;
  ixo::RingListType rings;
  ixo::TFormulaRec formula;
  while (!f.Eof()) {
    const bool ok = tab.ReadFromMDLSDFile(f, props);
    const std::int32_t ringCount = tab.FindSSSR(rings);
    if (!tab.CalcMolecularFormula(formula)) formula.FLeng = 0;
    std::printf("  %-15s CAS %-10s %2d atoms %2d bonds %d rings  %-12s %8.3f g/mol%s",
                tab.StrucName().c_str(), tab.GetCASNr().c_str(), tab.NAtoms(), BondCount(tab),
                ringCount, FormulaText(formula).c_str(), tab.CalcChemMolWeight(),
                ok ? "" : " (read failed)");
    for (const ixo::TPropRec& p : props)
      if (!p.ID.empty()) std::printf("  %s %g", p.ID.c_str(), p.Par);
    std::printf("\n");
  }
}

void ReportLargeSDFile(const std::string& path) {
  ixo::TTextFile f;
  std::printf("\n");
  if (!OpenOrSay(f, path)) return;
  ixo::TCTab tab;
  ixo::TProps props;
  long records = 0, failed = 0, errors = 0, atoms = 0, bonds = 0;
  const auto start = std::chrono::steady_clock::now();
  while (!f.Eof()) {
    ++records;
    try {
      if (!tab.ReadFromMDLSDFile(f, props)) ++failed;
    } catch (const ixo::EInOutError&) {
      ++errors;  // the reader has moved on to the next record
    }
    atoms += tab.NAtoms();
    bonds += BondCount(tab);
  }
  const double secs =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf(
      "%s: %ld records (%ld failed, %ld input errors), %ld atoms, %ld bonds in %.3f s"
      " (%.0f records/s)\n",
      path.c_str(), records, failed, errors, atoms, bonds, secs,
      secs > 0 ? static_cast<double>(records) / secs : 0.0);
}

// ------------------------------------------------------ search and groups
// Per sample record: the functional-group counts that are not 0 and whether
// a benzene ring occurs, drawn either with alternating single and double
// bonds or with aromatic bonds.
void BuildBenzene(ixo::TCTab& query, bool aromatic) {
  for (int i = 1; i <= 6; ++i) {
    ixo::CTElem e;
    e.AtNum = 6;
    query.AddAtom(e);
  }
  for (int i = 1; i <= 6; ++i)
    query.MakeConnection(i, i % 6 + 1, static_cast<std::uint8_t>(aromatic ? 4 : 2 - i % 2));
}

void ReportGroups(const Options& opt) {
  static const char* const groupNames[ixo::FrgTypeCount] = {
      "NSglBnd", "NCCSgl", "NDblBnd", "NCCDbl", "NTrplBnd", "NCCTrpl", "NAroBnd", "NBranch",
      "XCnt",    "COOH",   "COO",     "NO2",    "AnyCO",    "AroCl",   "AroBr",   "AnyOH",
      "PhOH",    "NH2",    "NHR",     "NR2",    "NCON",     "CN",      "CONR2",   "CHO",
      "COX",     "AnySO",  "OCH3",    "NO",     "NNH2"};
  std::printf("\nfunctional groups and benzene rings in %s/sample.sdf:\n", opt.DataDir.c_str());
  ixo::TTextFile f;
  if (!OpenOrSay(f, opt.DataDir + "/sample.sdf")) return;
  ixo::TCTab kekule, aromatic, tab;
  BuildBenzene(kekule, false);
  BuildBenzene(aromatic, true);
  tab.SetTraceFileName("");  // no search trace in the working directory
  ixo::TProps props;
  while (!f.Eof()) {
    if (!tab.ReadFromMDLSDFile(f, props)) continue;
    tab.CalcAttributes();
    ixo::AtFlagType matched;
    const bool benzene =
        tab.SearchSubStruc(kekule, matched, true) || tab.SearchSubStruc(aromatic, matched, true);
    std::printf("  %-15s benzene ring %-3s", tab.StrucName().c_str(), benzene ? "yes" : "no");
    for (int g = 0; g < ixo::FrgTypeCount; ++g) {
      const std::int32_t n = tab.FragmentCount(static_cast<ixo::FrgType>(g));
      if (n != 0) std::printf(" %s %d", groupNames[g], n);
    }
    std::printf("\n");
  }
}
// -------------------------------------------------- end search and groups

// ---------------------------------------------------------------- display
#ifdef IXOCHEM_HOST_DRAWS
// Every formula of carbon, hydrogen, nitrogen and oxygen with nominal mass
// 180 that passes the plausibility rule, in the order the search finds them.
void ReportFormulaSearch() {
  ixo::TFormulaRec low, high;
  const std::uint8_t elements[] = {6, 1, 7, 8}, most[] = {15, 40, 10, 10};
  high.FLeng = 4;
  for (int k = 1; k <= 4; ++k) {
    high.AtNum[k] = elements[k - 1];
    high.AtWgt[k] = static_cast<std::uint8_t>(ixo::IntAtWeight(elements[k - 1]));
    high.AtCnt[k] = most[k - 1];
  }
  low = high;
  for (int k = 1; k <= 4; ++k) low.AtCnt[k] = 0;
  ixo::TMolForm form;
  form.InitFindFormula(180, 0.5, low, high);
  std::printf("\nformulas C0-15 H0-40 N0-10 O0-10 of nominal mass 180 (plausible ones):\n ");
  int found = 0;
  while (form.FindFormulaNominalMass(true)) {
    std::string text;  // "C6 H12 O6 " with blanks for the parts of count 0
    for (const char c : form.AsString(0))
      if (c != ' ') text += c;
    std::printf(" %-9s %.4f", text.c_str(), form.ExactMolWgt());
    if (++found % 4 == 0) std::printf("\n ");
  }
  std::printf("\n  %d formulas\n", found);
}

// The molecule's formula drawn by a formula control: <out>/<record>-<name>-formula.png.
std::string SaveFormulaPicture(const ixo::TCTab& mol, const std::string& file) {
  ixo::TFormulaRec rec;
  if (!mol.CalcMolecularFormula(rec) || rec.FLeng < 1) return "";
  ixo::TMolForm form;
  form.SetWidth(200);
  form.SetColorBkg(ixo::clWhite);
  form.Font()->SetSize(14);
  form.SetNumAtoms(rec.FLeng);
  for (int i = 1; i <= rec.FLeng; ++i) {
    form.SetAtNum(i, rec.AtNum[i]);
    form.SetAtWgt(i, rec.AtWgt[i]);
    form.SetAtCnt(i, rec.AtCnt[i]);
  }
  form.Paint();
  form.Picture()->SaveToFile(file);
  return form.AsString(0);
}

// Every sample molecule in each display mode, as 300 x 200 PNG pictures
// <out>/<record>-<name>-<mode>.png, and its formula.
void ReportPictures(const Options& opt) {
  std::printf("\nstructure pictures in %s:\n", opt.OutDir.c_str());
  std::error_code ec;
  std::filesystem::create_directories(opt.OutDir, ec);
  ixo::TTextFile f;
  if (!OpenOrSay(f, opt.DataDir + "/sample.sdf")) return;
  static const char* const modeNames[] = {"skeleton", "hetero", "allatoms", "numbers"};
  ixo::TChemGraph graph;
  graph.SetSuppressPaint(true);  // one paint per picture, not one per read step
  ixo::TProps props;
  int record = 0, written = 0;
  while (!f.Eof()) {
    ++record;
    if (!graph.Structure->ReadFromMDLSDFile(f, props)) continue;
    std::string name = graph.Structure->StrucName();
    for (char& c : name)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    for (int mode = ixo::dmSkeleton; mode <= ixo::dmNumbers; ++mode) {
      graph.SetDispMode(static_cast<ixo::TCGDispMode>(mode));
      graph.SetSuppressPaint(false);
      char file[512];
      std::snprintf(file, sizeof file, "%s/%02d-%s-%s.png", opt.OutDir.c_str(), record,
                    name.c_str(), modeNames[mode]);
      try {
        graph.Picture()->SaveToFile(file);
        ++written;
      } catch (const ixo::EInOutError& e) {
        std::printf("  %s\n", e.what());
      }
      graph.SetSuppressPaint(true);
    }
    char file[512];
    std::snprintf(file, sizeof file, "%s/%02d-%s-formula.png", opt.OutDir.c_str(), record,
                  name.c_str());
    std::string formula;
    try {
      formula = SaveFormulaPicture(*graph.Structure, file);
      ++written;
    } catch (const ixo::EInOutError& e) {
      std::printf("  %s\n", e.what());
    }
    std::printf("  %02d %-15s %2d atoms, 4 pictures, formula %s\n", record,
                graph.Structure->StrucName().c_str(), graph.Structure->NAtoms(), formula.c_str());
  }
  std::printf("  %d pictures written\n", written);
}
#endif

}  // namespace

int main(int argc, char** argv) {
  const Options opt = ParseArgs(argc, argv);
  std::printf("ixochem example host (data: %s, pictures: %s)\n", opt.DataDir.c_str(),
              opt.OutDir.c_str());
  ReportElements();
  ReportSmallTable();
  ReportSDFile(opt);
  ReportGroups(opt);  // search and groups
#ifdef IXOCHEM_HOST_DRAWS
  ReportFormulaSearch();
  ReportPictures(opt);
#endif
  if (!opt.LargeFile.empty()) ReportLargeSDFile(opt.LargeFile);
  return 0;
}
