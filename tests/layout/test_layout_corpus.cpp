// The layout over the corpus, next to RDKit's depiction of the same
// molecules (tests/oracle/rdkit_coords.py): every record's table with its
// coordinates zeroed, laid out again and measured. Ours may not be worse than
// RDKit's on either measure. With the display built, the 24 molecules of
// most rings are drawn on a contact sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Ixo_layout.h"
#include "Ixo_textfile.h"
#include "layout_quality.h"
#include "shared_corpus.h"

#ifdef IXOCHEM_LAYOUT_SHEET
#include "Ixo_chemgrph.h"
#include "Ixo_graphics.h"
#endif

namespace {

// Holds RDKit's two flags for one record, as read from the fourth and fifth tab-separated columns
// of the oracle file.
struct TRdkitLine {
  bool Close = false, Crossing = false;
};

// RDKit's measures by record index; records it could not take are left out.
std::map<int, TRdkitLine> ReadOracle() {
  std::map<int, TRdkitLine> out;
  std::ifstream in(IXOCHEM_ORACLE_RDKIT_COORDS);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, '\t')) f.push_back(cell);
    // Rows with fewer than five cells, or "-" in the fourth, are records RDKit could not take;
    // they get no map entry, so the test later leaves them out of the comparison. The first column
    // is the record index, counted from 0 like the test loop's i, and only the text "1" sets a
    // flag.
    if (f.size() < 5 || f[3] == "-") continue;
    out[std::stoi(f[0])] = {f[3] == "1", f[4] == "1"};
  }
  return out;
}

// The corpus's records as the oracle counts them: the text between "$$$$"
// lines.
std::vector<std::string> SplitRecords(const std::string& Text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < Text.size()) {
    // Each pass scans line by line for the next separator; a record ends with its "$$$$" line and
    // that line's newline, so the next record starts on the following line.
    std::size_t pos = start, end = std::string::npos;
    while (pos < Text.size()) {
      std::size_t eol = Text.find('\n', pos);
      if (eol == std::string::npos) eol = Text.size();
      std::string_view line(Text.data() + pos, eol - pos);
      // Dropping a trailing carriage return lets separators in files with CRLF line ends still
      // match.
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (line == "$$$$") {
        end = eol;
        break;
      }
      pos = eol + 1;
    }
    // With no further separator, the rest of the text becomes one last record; text ending just
    // after "$$$$\n" leaves start at the end, so no empty record follows.
    if (end == std::string::npos) {
      out.push_back(Text.substr(start));
      break;
    }
    out.push_back(Text.substr(start, end - start + 1));
    start = end + 1;
  }
  return out;
}

// Independent rings, fragment by fragment: bonds - atoms + fragments.
int RingCount(const ixo::TCTab& T) {
  const int n = T.NAtoms();
  // Union-find over atoms 1..n (slot 0 is unused), merging the two ends of each bond; parts starts
  // at n and drops by one per merge. Naphthalene: 11 bonds - 10 atoms + 1 part = 2 rings.
  std::vector<int> parent(n + 1);
  for (int a = 0; a <= n; ++a) parent[a] = a;
  auto root = [&](int a) {
    while (parent[a] != a) a = parent[a] = parent[parent[a]];
    return a;
  };
  int bonds = 0, parts = n;
  for (int a = 1; a <= n; ++a)
    for (int k = 1; k <= ixo::MaxConnPerAtom; ++k) {
      const int p = T.GetConnTo(a, k);
      // Taking a bond only from its lower-numbered atom counts it once although both atoms list
      // it; zero and out-of-range slots are skipped too.
      if (p <= a || p > n) continue;
      ++bonds;
      const int ra = root(a), rp = root(p);
      if (ra != rp) {
        parent[ra] = rp;
        --parts;
      }
    }
  return bonds - n + parts;
}

// Keeps the laid-out table alive after the loop, so the contact sheet can draw it.
struct TLaidOut {
  int Index;
  int Rings;
  std::unique_ptr<ixo::TCTab> Tab;
};

TEST(LayoutCorpus, NoWorseThanRDKitOnCloseAtomsAndCrossingBonds) {
  const std::map<int, TRdkitLine> rdkit = ReadOracle();
  ASSERT_GT(rdkit.size(), 4000u);
  const std::vector<std::string> records = SplitRecords(ixochem_test::CorpusText());
  ASSERT_GT(records.size(), 4000u);

  int both = 0, oursClose = 0, oursCrossing = 0, theirsClose = 0, theirsCrossing = 0;
  int fallbacks = 0, unclean = 0;
  std::vector<TLaidOut> hardest;
  for (int i = 0; i < static_cast<int>(records.size()); ++i) {
    auto tab = std::make_unique<ixo::TCTab>();
    tab->SetTraceFileName("");
    ixo::TTextFile f;
    f.OpenText(records[i]);
    ixo::TProps props;
    bool ok = false;
    try {
      ok = tab->ReadFromMDLSDFile(f, props);
    } catch (const ixo::EInOutError&) {
    }
    // Unreadable records and tables without atoms are skipped before layout.
    if (!ok || tab->NAtoms() < 1) continue;
    // The read drawing is declared absent, so the measures judge the new layout rather than the
    // file's coordinates.
    tab->SetCoordsPresent(false);
    ixo::TLayoutReport report;
    ASSERT_TRUE(ixo::Generate2DCoords(*tab, &report)) << "record " << i;
    // Fallback and clean counts cover every laid-out record, including those RDKit has no result
    // for.
    fallbacks += report.Fallbacks;
    unclean += report.Clean ? 0 : 1;
    const auto it = rdkit.find(i);
    if (it == rdkit.end()) continue;
    const ixochem_test::TLayoutQuality q = ixochem_test::MeasureLayout(*tab);
    ++both;
    oursClose += q.Close;
    oursCrossing += q.Crossing;
    theirsClose += it->second.Close;
    theirsCrossing += it->second.Crossing;
    hardest.push_back({i, RingCount(*tab), std::move(tab)});
    // The stable sort keeps earlier records first among equal ring counts; trimming after each
    // insert keeps at most 24 tables, and a newcomer with fewer rings than all of them sorts last
    // and is dropped at once.
    std::stable_sort(hardest.begin(), hardest.end(),
                     [](const TLaidOut& a, const TLaidOut& b) { return a.Rings > b.Rings; });
    if (hardest.size() > 24) hardest.pop_back();
  }
  // The guard avoids dividing by zero when no molecule was compared.
  const auto share = [&](int n) { return 100.0 * n / (both > 0 ? both : 1); };
  std::printf("layout of %d molecules (%d fragments by the simple layout, %d not clean)\n", both,
              fallbacks, unclean);
  std::printf("  close atoms:    ours %d (%.2f%%), RDKit %d (%.2f%%)\n", oursClose,
              share(oursClose), theirsClose, share(theirsClose));
  std::printf("  crossing bonds: ours %d (%.2f%%), RDKit %d (%.2f%%)\n", oursCrossing,
              share(oursCrossing), theirsCrossing, share(theirsCrossing));
  EXPECT_GT(both, 4000);
  EXPECT_LE(oursClose, theirsClose);
  EXPECT_LE(oursCrossing, theirsCrossing);

#ifdef IXOCHEM_LAYOUT_SHEET
  // The sheet: 6 x 4 cells, each molecule with its record number and rings.
  constexpr int kW = 260, kH = 220, kLabel = 18, kCols = 6, kRows = 4;
  ixo::TBitmap sheet;
  sheet.SetSize(kW * kCols, (kH + kLabel) * kRows);
  sheet.Fill(ixo::clWhite);
  ixo::TCanvas* c = sheet.Canvas();
  ixo::TChemGraph graph;
  for (std::size_t k = 0; k < hardest.size(); ++k) {
    // Cells fill row by row; k = 7 gives column 1, row 1, so x = 260 and y = 238.
    const int x = static_cast<int>(k % kCols) * kW;
    const int y = static_cast<int>(k / kCols) * (kH + kLabel);
    graph.Structure->CopyFrom(*hardest[k].Tab);
    graph.ShowMoleculeInABox(c, ixo::dmHeteroOnly, x + 6, y + 6, x + kW - 6, y + kH - 6, 30);
    c->Font()->SetName("Liberation Sans");
    c->Font()->SetSize(9);
    c->Brush()->SetStyle(ixo::bsClear);
    c->Pen()->SetColor(0xDDDDDD);
    c->Rectangle(x, y, x + kW, y + kH + kLabel);
    // The label shows the record number counted from 1.
    const std::string label = hardest[k].Tab->StrucName() + " (record " +
                              std::to_string(hardest[k].Index + 1) + ", " +
                              std::to_string(hardest[k].Rings) + " rings)";
    // The label is centred horizontally in the 18-pixel strip below the drawing.
    c->TextOut(x + (kW - c->TextWidth(label)) / 2, y + kH + 2, label);
  }
  const std::vector<std::uint8_t> png = sheet.SaveToPNG();
  std::ofstream(IXOCHEM_LAYOUT_SHEET, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  std::printf("  the %zu molecules of most rings: %s\n", hardest.size(), IXOCHEM_LAYOUT_SHEET);
#endif
}

}  // namespace
