// Writes a contact sheet of corpus molecules: each in the classic picture
// and, beside it, in the publication style (heteroatom labels). Not a test:
// run by hand to look at the pictures, e.g.
//   publication_sheet docs/publication-sheet.png
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "Ixo_chemgrph.h"
#include "corpus_tables.h"

using namespace ixo;

namespace {

// Picks molecules that show one feature each, then fills up by stride.
std::vector<std::size_t> Pick(const ixochem_test::TTables& mols, std::size_t want) {
  std::vector<std::size_t> out;
  auto has = [&](const TCTab& t, auto pred) {
    for (std::int32_t a = 1; a <= t.NAtoms(); ++a)
      if (pred(t, a)) return true;
    return false;
  };
  auto bondType = [](int type) {
    return [type](const TCTab& t, std::int32_t a) {
      for (int k = 1; k <= MaxConnPerAtom; ++k)
        if (t.GetConnTo(a, k) && t.GetTypConn(a, k) == type) return true;
      return false;
    };
  };
  auto element = [](int z) {
    return [z](const TCTab& t, std::int32_t a) { return t.GetAtNum(a) == z; };
  };
  auto charged = [](const TCTab& t, std::int32_t a) { return t.GetCharge(a) != 0; };
  auto lone = [](const TCTab& t, std::int32_t a) { return t.GetNBonds(a) == 0; };
  std::vector<std::function<bool(const TCTab&)>> features = {
      [&](const TCTab& t) { return has(t, bondType(3)); },
      [&](const TCTab& t) { return has(t, element(15)); },
      [&](const TCTab& t) { return has(t, element(16)) && has(t, element(7)); },
      [&](const TCTab& t) { return has(t, element(9)); },
      [&](const TCTab& t) { return has(t, element(17)) && has(t, element(8)); },
      [&](const TCTab& t) { return has(t, element(35)); },
      [&](const TCTab& t) { return has(t, element(53)); },
      [&](const TCTab& t) { return has(t, charged) && has(t, element(7)); },
      [&](const TCTab& t) { return has(t, lone) && t.NAtoms() > 6; },
      [&](const TCTab& t) { return t.NAtoms() > 45; },
      [&](const TCTab& t) { return t.NAtoms() >= 20 && t.NAtoms() < 30 && has(t, element(8)); },
      [&](const TCTab& t) { return has(t, element(5)) || has(t, element(14)); },
  };
  for (auto& f : features)
    for (std::size_t i = 0; i < mols.size(); ++i)
      if (f(*mols[i]) && std::find(out.begin(), out.end(), i) == out.end()) {
        out.push_back(i);
        break;
      }
  const std::size_t step = mols.size() / (want - out.size() + 1);
  for (std::size_t i = step / 2; out.size() < want && i < mols.size(); i += step) out.push_back(i);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: publication_sheet OUT.png [cell-width cell-height]\n");
    return 2;
  }
  const int cw = argc > 3 ? std::atoi(argv[2]) : 240, ch = argc > 3 ? std::atoi(argv[3]) : 170;
  const auto& mols = ixochem_test::CorpusTables();
  if (mols.empty()) return 1;
  const std::vector<std::size_t> picks = Pick(mols, 24);
  const int pairsPerRow = 4,
            rows = static_cast<int>((picks.size() + pairsPerRow - 1) / pairsPerRow);
  TBitmap sheet;
  sheet.SetSize(2 * pairsPerRow * cw, rows * ch);
  sheet.SetPixelFormat(pf24bit);
  sheet.Fill(clWhite);
  TChemGraph g;
  g.SetBounds(0, 0, cw, ch);
  g.SetDispMode(dmHeteroOnly);
  for (std::size_t k = 0; k < picks.size(); ++k) {
    const int x = static_cast<int>(k % pairsPerRow) * 2 * cw,
              y = static_cast<int>(k / pairsPerRow) * ch;
    for (int style = 0; style < 2; ++style) {
      g.SetSuppressPaint(true);
      g.Structure->CopyFrom(*mols[picks[k]]);
      g.SetDrawStyle(style ? dsPublication : dsDesign);
      g.SetSuppressPaint(false);
      sheet.Canvas()->Draw(x + style * cw, y, g.Picture());
    }
    std::printf("%zu ", picks[k] + 1);
  }
  std::printf("\n");
  sheet.SaveToFile(argv[1]);
  return 0;
}
