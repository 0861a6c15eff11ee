/*
 * Checks the element lookups against chosen rows and against rules the whole table must keep.
 * Every per-element query answers empty text, zero or a zeroed grid cell for atomic numbers
 * outside 1 to 103. AtomicNumber inverts CElemSymb only on an exact, case-sensitive match.
 * PerSysCoord places each element in an 18-by-9 grid, and the full electron configuration expands
 * the bracketed core of the short one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>

#include "Ixo_cdata.h"
#include "Ixo_system.h"
#include "cdata_tables.h"

namespace ixo {
namespace {

TEST(ElementLookup, InvalidAtomicNumbersGiveEmptyResults) {
  // The values cover zero, a negative, one past the last element, the 8-bit boundary and both
  // 32-bit extremes.
  for (std::int32_t z : {0, -1, 104, 255, 256, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(CElemSymb(z), "") << z;
    EXPECT_EQ(CElemName(z), "") << z;
    EXPECT_EQ(IntAtWeight(z), 0) << z;
    EXPECT_EQ(ExactAtWeight(z), 0.0) << z;
    EXPECT_EQ(ChemAtWeight(z), 0.0) << z;
    EXPECT_EQ(VDWRadius(z), 0.0) << z;
    EXPECT_EQ(NumOuterElectrons(z), 0) << z;
    EXPECT_EQ(ShortElectronConfig(z), "") << z;
    EXPECT_EQ(FullElectronConfig(z), "") << z;
    // Both start at 7, so passing proves PerSysCoord writes zeros instead of leaving its outputs
    // untouched.
    std::int32_t col = 7;
    std::int32_t row = 7;
    PerSysCoord(z, col, row);
    EXPECT_EQ(col, 0) << z;
    EXPECT_EQ(row, 0) << z;
  }
}

TEST(ElementLookup, SampleRows) {
  struct Row {
    std::int32_t Z;
    const char* Symb;
    const char* Name;
    std::int32_t Int;
    double Exact;
    double Chem;
    std::int32_t Outer;
    const char* Config;
  };
  const Row rows[] = {
      {1, "H", "hydrogen", 1, 1.007825, 1.00797, 1, "1s1"},
      {3, "Li", "litium", 7, 7.016005, 6.939, 1, "[He] 2s1"},
      {6, "C", "carbon", 12, 12.0, 12.01115, 4, "[He] 2s2 2p2"},
      {9, "F", "flourine", 19, 18.998405, 18.9984, 7, "[He] 2s2 2p5"},
      {13, "Al", "aluminum", 27, 26.981541, 26.9815, 3, "[Ne] 3s2 3p1"},
      {23, "V", "vanadin", 51, 50.943964, 50.942, 2, "[Ar] 3d3 4s2"},
      {43, "Tc", "technetium", 97, 96.905, 0.0, 2, "[Kr] 4d6 5s1"},
      {46, "Pd", "palladium", 106, 105.903487, 106.4, 0, "[Kr] 4d10"},
      {55, "Cs", "cesium", 133, 132.905436, 132.905, 1, "[Xe] 6s1"},
      {58, "Ce", "cerium", 140, 139.905484, 140.12, 2, "[Xe] 4f2 6s2"},
      {61, "Pm", "prometium", 145, 144.907, 0.0, 2, "[Xe] 4f5 6s2"},
      {89, "Ac", "actinum", 227, 227.0278, 0.0, 2, "[Rn] 6d1 7s2"},
      {91, "Pa", "protactinium", 230, 230.0, 0.0, 2, "[Rn] 5f2 6d1 7s2"},
      {103, "Lr", "lawrencium", 256, 256.02, 0.0, 2, "[Rn] 5f14 6d1 7s2"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(CElemSymb(r.Z), r.Symb);
    EXPECT_EQ(CElemName(r.Z), r.Name);
    EXPECT_EQ(IntAtWeight(r.Z), r.Int) << r.Z;
    // The weights are compared exactly, so the table must hold these very literals; 0.0 for the
    // chemical weight marks an element without one.
    EXPECT_EQ(ExactAtWeight(r.Z), r.Exact) << r.Z;
    EXPECT_EQ(ChemAtWeight(r.Z), r.Chem) << r.Z;
    EXPECT_EQ(NumOuterElectrons(r.Z), r.Outer) << r.Z;
    EXPECT_EQ(ShortElectronConfig(r.Z), r.Config);
    // Checking the symbol back through AtomicNumber proves the two lookups are inverses for each
    // sample row.
    EXPECT_EQ(AtomicNumber(r.Symb), r.Z);
  }
}

// Properties the whole table must have; a mistyped entry breaks one of them.
TEST(ElementLookup, TableConsistency) {
  std::set<std::string> symbols;
  int withoutChemWeight = 0;
  for (std::int32_t z = 1; z <= 103; ++z) {
    const std::string symb = CElemSymb(z);
    ASSERT_GE(symb.size(), 1u);
    ASSERT_LE(symb.size(), 3u);
    EXPECT_TRUE(symb[0] >= 'A' && symb[0] <= 'Z') << symb;
    // A failed insert means two atomic numbers share a symbol, which AtomicNumber could not tell
    // apart.
    EXPECT_TRUE(symbols.insert(symb).second) << symb;
    EXPECT_EQ(AtomicNumber(symb), z) << symb;
    EXPECT_LE(CElemName(z).size(), 12u);
    EXPECT_EQ(CElemName(z), LowerCase(CElemName(z)));
    EXPECT_LE(ShortElectronConfig(z).size(), 22u);
    // The mass number is the exact mass rounded.
    EXPECT_EQ(IntAtWeight(z), std::lround(ExactAtWeight(z))) << z;
    if (ChemAtWeight(z) == 0.0) ++withoutChemWeight;
    // Outer electrons are those of the s and p subshells with the highest
    // principal number written (none for palladium), technetium excepted.
    std::istringstream tokens(ShortElectronConfig(z));
    std::string tok;
    int maxShell = 0;
    int outer = 0;
    while (tokens >> tok) {
      // This skips the bracketed core and every d or f subshell. For carbon, "[He] 2s2 2p2" leaves
      // 2s2 and 2p2, which gives 4; palladium's "[Kr] 4d10" leaves nothing, which gives 0.
      if (tok[0] == '[' || (tok[1] != 's' && tok[1] != 'p')) continue;
      const int shell = tok[0] - '0';
      const int count = std::stoi(tok.substr(2));
      // A higher principal number restarts the count. For cerium, "[Xe] 4f2 6s2" keeps only 6s2,
      // which gives 2.
      if (shell > maxShell) {
        maxShell = shell;
        outer = 0;
      }
      if (shell == maxShell) outer += count;
    }
    if (z != 43) {
      EXPECT_EQ(NumOuterElectrons(z), outer) << z;
    }
  }
  EXPECT_EQ(withoutChemWeight, 20);
  EXPECT_EQ(NumOuterElectrons(43), 2);
}

TEST(ElementLookup, AtomicNumberIsExact) {
  struct Case {
    const char* Symb;
    std::int32_t Z;
  };
  const Case cases[] = {{"Cl", 17},  {"CL", 0},  {"cl", 0},  {" Cl", 0}, {"Cl ", 0},
                        {"D", 0},    {"", 0},    {"Co", 27}, {"CO", 0},  {"C", 6},
                        {"Lr", 103}, {"Lrr", 0}, {"X", 0}};
  // Only the exact mixed-case spelling matches: different case, surrounding blanks or extra
  // letters give 0.
  for (const Case& c : cases) EXPECT_EQ(AtomicNumber(c.Symb), c.Z) << '"' << c.Symb << '"';
  // A symbol embedded in a longer line: only the view's bytes count.
  const std::string line = "ClBr";
  EXPECT_EQ(AtomicNumber(std::string_view(line).substr(0, 2)), 17);
  // The view is two bytes long, so the embedded NUL counts and "N" alone is not matched.
  EXPECT_EQ(AtomicNumber(std::string_view("N\0", 2)), 0);
}

TEST(ElementLookup, VanDerWaalsRadii) {
  struct Case {
    std::int32_t Z;
    double R;
  };
  const Case cases[] = {{1, 1.20},  {2, 0.0},   {5, 0.98},  {6, 1.80},  {7, 1.50},
                        {8, 1.40},  {9, 1.35},  {14, 1.38}, {15, 1.90}, {16, 1.85},
                        {17, 1.80}, {33, 2.00}, {34, 2.00}, {35, 1.95}, {51, 2.20},
                        {52, 2.20}, {53, 2.15}, {54, 0.0},  {26, 0.0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(VDWRadius(c.Z), c.R) << c.Z;
  int present = 0;
  // Only 16 of elements 1 to 53 have a radius, and 0.0 stands for no radius.
  for (std::int32_t z = 1; z <= 53; ++z) present += VDWRadius(z) > 0.0;
  EXPECT_EQ(present, 16);
}

TEST(ElementLookup, PeriodicSystemGrid) {
  struct Case {
    std::int32_t Z, Col, Row;
  };
  // Columns run 0 to 17. Lanthanides 58 to 71 fill row 7 from column 4, and actinides 90 to 103
  // fill row 8. Lanthanum and actinium stay in the main rows at column 2.
  const Case cases[] = {{1, 0, 0},  {2, 17, 0},   {3, 0, 1},   {10, 17, 1}, {21, 2, 3},
                        {57, 2, 5}, {58, 4, 7},   {71, 17, 7}, {72, 3, 5},  {89, 2, 6},
                        {90, 4, 8}, {103, 17, 8}, {86, 17, 5}, {43, 6, 4}};
  for (const Case& c : cases) {
    std::int32_t col = -1;
    std::int32_t row = -1;
    PerSysCoord(c.Z, col, row);
    EXPECT_EQ(col, c.Col) << c.Z;
    EXPECT_EQ(row, c.Row) << c.Z;
  }
  // Every element stands in exactly one cell; the rest are empty.
  std::multiset<int> seen;
  // The 162 cells are the 18 columns times the 9 rows used above; 0 marks an empty cell.
  for (int k = 0; k < 162; ++k)
    if (cdata::kPerSysGrid[k] != 0) seen.insert(cdata::kPerSysGrid[k]);
  EXPECT_EQ(seen.size(), 103u);
  for (int z = 1; z <= 103; ++z) EXPECT_EQ(seen.count(z), 1u) << z;
}

TEST(ElementLookup, FullElectronConfig) {
  struct Case {
    std::int32_t Z;
    const char* Config;
  };
  // Subshells follow the order shown here, so for radon 4f14 comes after 5p6 and not after 4d10.
  const Case cases[] = {
      {1, "1s1"},
      {2, "1s2"},
      {3, "1s2 2s1"},
      {11, "1s2 2s2 2p6 3s1"},
      {19, "1s2 2s2 2p6 3s2 3p6 4s1"},
      {46, "1s2 2s2 2p6 3s2 3p6 3d10 4s2 4p6 4d10"},
      {55, "1s2 2s2 2p6 3s2 3p6 3d10 4s2 4p6 4d10 5s2 5p6 6s1"},
      {86, "1s2 2s2 2p6 3s2 3p6 3d10 4s2 4p6 4d10 5s2 5p6 4f14 5d10 6s2 6p6"},
      {103, "1s2 2s2 2p6 3s2 3p6 3d10 4s2 4p6 4d10 5s2 5p6 4f14 5d10 6s2 6p6 5f14 6d1 7s2"},
  };
  for (const Case& c : cases) EXPECT_EQ(FullElectronConfig(c.Z), c.Config) << c.Z;
}

}  // namespace
}  // namespace ixo
