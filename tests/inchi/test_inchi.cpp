// Standard InChI and InChIKey of tables built atom by atom: what the table
// holds reaches the identifier (elements, charges, mass numbers, explicit and
// implicit hydrogens, aromatic bonds), what it does not hold stays out
// (stereo, coordinates), and tables the library cannot take come back empty
// with a reason, quietly.
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Ixo_cdata.h"
#include "Ixo_inchi.h"

using namespace ixo;

namespace {

// A molecule as the tests write it: element symbols separated by blanks
// (atoms 1, 2, ...), bonds as {atom, atom, type}, and charges and mass
// numbers as {atom, value}. Atoms take their element's nominal mass, as the
// readers give them.
struct TMol {
  std::string Elements;
  std::vector<std::array<int, 3>> Bonds;
  std::vector<std::pair<int, int>> Charges = {};
  std::vector<std::pair<int, int>> Masses = {};
};

void Load(const TMol& M, TCTab& Tab) {
  Tab.Clear();
  std::istringstream words(M.Elements);
  std::string symbol;
  while (words >> symbol) {
    CTElem e;
    e.AtNum = static_cast<std::uint8_t>(AtomicNumber(symbol));
    e.AtWeight = static_cast<std::uint8_t>(IntAtWeight(e.AtNum));
    ASSERT_TRUE(Tab.AddAtom(e)) << symbol;
  }
  for (const auto& b : M.Bonds)
    ASSERT_TRUE(Tab.MakeConnection(b[0], b[1], static_cast<std::uint8_t>(b[2])));
  for (const auto& [atom, charge] : M.Charges)
    Tab.SetCharge(atom, static_cast<std::int8_t>(charge));
  for (const auto& [atom, mass] : M.Masses) Tab.SetAtWeight(atom, static_cast<std::uint8_t>(mass));
}

// Benzene's ring with bonds of the types given, in ring order.
TMol Benzene(int t1, int t2) {
  return {"C C C C C C", {{1, 2, t1}, {2, 3, t2}, {3, 4, t1}, {4, 5, t2}, {5, 6, t1}, {6, 1, t2}}};
}

struct TCase {
  const char* Name;
  TMol Mol;
  const char* InChI;
};

// The expected texts are Open Babel's for the same molecule (with its
// /nostereo truncation) except where a comment says otherwise.
const TCase kCases[] = {
    {"ethanol", {"C C O", {{1, 2, 1}, {2, 3, 1}}}, "InChI=1S/C2H6O/c1-2-3/h3H,2H2,1H3"},
    {"sodium acetate, two ions",
     {"C C O O Na", {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}}, {{4, -1}, {5, 1}}},
     "InChI=1S/C2H4O2.Na/c1-2(3)4;/h1H3,(H,3,4);/q;+1/p-1"},
    {"ammonium chloride", {"N Cl", {}, {{1, 1}, {2, -1}}}, "InChI=1S/ClH.H3N/h1H;1H3"},
    {"13C methane", {"C", {}, {}, {{1, 13}}}, "InChI=1S/CH4/h1H4/i1+1"},
    {"deuterated methane, D as an atom",
     {"C H", {{1, 2, 1}}, {}, {{2, 2}}},
     "InChI=1S/CH4/h1H4/i1D"},
    {"ethanol, every hydrogen an atom",
     {"C C O H H H H H H",
      {{1, 2, 1}, {2, 3, 1}, {1, 4, 1}, {1, 5, 1}, {1, 6, 1}, {2, 7, 1}, {2, 8, 1}, {3, 9, 1}}},
     "InChI=1S/C2H6O/c1-2-3/h3H,2H2,1H3"},
    {"water, one hydrogen an atom", {"O H", {{1, 2, 1}}}, "InChI=1S/H2O/h1H2"},
    {"hydrogen molecule", {"H H", {{1, 2, 1}}}, "InChI=1S/H2/h1H"},
    {"benzene, Kekule", Benzene(1, 2), "InChI=1S/C6H6/c1-2-4-6-5-3-1/h1-6H"},
    {"benzene, aromatic bonds", Benzene(4, 4), "InChI=1S/C6H6/c1-2-4-6-5-3-1/h1-6H"},
    // The library refuses aromatic bonds next to a heteroatom; it is given a
    // Kekule copy.
    {"pyridine, aromatic bonds",
     {"N C C C C C", {{1, 2, 4}, {2, 3, 4}, {3, 4, 4}, {4, 5, 4}, {5, 6, 4}, {6, 1, 4}}},
     "InChI=1S/C5H5N/c1-2-4-6-5-3-1/h1-5H"},
    {"methyl isocyanide, charged",
     {"C N C", {{1, 2, 1}, {2, 3, 3}}, {{2, 1}, {3, -1}}},
     "InChI=1S/C2H3N/c1-3-2/h1H3"},
    // Open Babel gives the uncharged drawing a hydrogen on the terminal
    // carbon and one on the nitrogen (C2H5N); the table's count gives the
    // carbon's back to the nitrogen, which makes it methyl isocyanide.
    {"methyl isocyanide, uncharged",
     {"C N C", {{1, 2, 1}, {2, 3, 3}}},
     "InChI=1S/C2H3N/c1-3-2/h1H3"},
    // Selenium has no valence in the table and so no implicit hydrogen:
    // Open Babel agrees here, from "C[Se]", but reads the same atoms from a
    // molfile as methaneselenol, CH4Se.
    {"methylselanyl", {"C Se", {{1, 2, 1}}}, "InChI=1S/CH3Se/c1-2/h1H3"},
    // trans-2-butene: the table holds no stereo, so there is no /b layer.
    {"2-butene",
     {"C C C C", {{1, 2, 1}, {2, 3, 2}, {3, 4, 1}}},
     "InChI=1S/C4H8/c1-3-4-2/h3-4H,1-2H3"},
};

TEST(InChI, TablesGiveTheirIdentifiers) {
  for (const TCase& c : kCases) {
    TCTab tab;
    Load(c.Mol, tab);
    TInChIReport report;
    EXPECT_EQ(InChI(tab, &report), c.InChI) << c.Name << ": " << report.Message;
    EXPECT_TRUE(report.Ok()) << c.Name;
    if (std::string(c.Name).find("aromatic") != std::string::npos) {
      EXPECT_EQ(report.Message, "") << c.Name;  // no warning about the aromatic atoms either
    }
  }
}

TEST(InChI, KeyIsTheKeyOfTheInChI) {
  TCTab tab;
  Load(kCases[0].Mol, tab);
  TInChIReport report;
  EXPECT_EQ(InChIKey(tab, &report), "LFQSCWFLJHTTHZ-UHFFFAOYSA-N");
  EXPECT_EQ(report.ReturnCode, irOkay);
  EXPECT_EQ(report.KeyReturnCode, 0);
  EXPECT_TRUE(report.Message.empty()) << report.Message;
  // The salt's key carries the proton removed by the library: last letter M.
  Load(kCases[1].Mol, tab);
  const std::string key = InChIKey(tab, &report);
  EXPECT_EQ(key, "VMHLLURERBWHNL-UHFFFAOYSA-M");
  EXPECT_EQ(report.ReturnCode, irWarning);
  EXPECT_NE(report.Message.find("Proton(s) added/removed"), std::string::npos) << report.Message;
}

// Coordinates and the order of atoms, bond slots and the side a bond is
// listed on are drawing and bookkeeping, not the molecule.
TEST(InChI, OnlyTheMoleculeCounts) {
  TCTab a, b;
  Load({"C C C C", {{1, 2, 1}, {2, 3, 2}, {3, 4, 1}}}, a);
  const std::string expected = InChIKey(a);
  ASSERT_FALSE(expected.empty());
  // cis drawn, trans drawn, all on one point
  const float cis[4][2] = {{0, 0}, {1, 1}, {2, 1}, {3, 0}},
              trans[4][2] = {{0, 0}, {1, 1}, {2, 0}, {3, 1}};
  for (const auto* xy : {cis, trans}) {
    for (int i = 1; i <= 4; ++i) {
      a.SetCoords(i, 1, xy[i - 1][0] * 1000);
      a.SetCoords(i, 2, xy[i - 1][1] * 1000);
    }
    EXPECT_EQ(InChIKey(a), expected);
  }
  // Renumbered: 4-3=2-1 as 1 4 2 3.
  Load({"C C C C", {{3, 2, 1}, {2, 4, 2}, {4, 1, 1}}}, b);
  EXPECT_EQ(InChIKey(b), expected);
  // A partner beyond the atoms is no bond, as everywhere in the table.
  b.EnterConn(1, 40, 1);
  EXPECT_EQ(InChIKey(b), expected);
}

// A table the library refuses, or that it must not see, gives empty texts,
// a return code that says so and a reason, and prints nothing.
TEST(InChI, RefusedTablesAreEmptyWithAReason) {
  struct TRefused {
    const char* Name;
    void (*Make)(TCTab&);
    const char* Reason;  // part of Message
  };
  const TRefused refused[] = {
      {"empty table", [](TCTab&) {}, "Empty structure"},
      {"atom without an element",
       [](TCTab& t) {
         Load({"C *", {{1, 2, 1}}}, t);
       },
       "Unknown element(s): *"},
      {"atomic number beyond the table",
       [](TCTab& t) {
         CTElem e;
         e.AtNum = 200;
         t.AddAtom(e);
       },
       "Unknown element(s): *"},
      {"bond type 7",
       [](TCTab& t) {
         Load({"C C", {{1, 2, 1}}}, t);
         t.SetTypConn(2, 1, 7);
         t.SetTypConn(1, 1, 7);
       },
       "bond 1-2 has type 7, outside 1 to 4"},
      {"partner without a type",
       [](TCTab& t) {
         Load({"C C", {}}, t);
         t.SetConnTo(1, 1, 2);
       },
       "bond 1-2 has type 0"},
      {"mass number the library would wrap round",
       [](TCTab& t) {
         Load({"C", {}, {}, {{1, 140}}}, t);
       },
       "atom 1: mass number 140 is more than 100 away from 12"},
      {"bond on one side only",
       [](TCTab& t) {
         Load({"C C C", {{1, 2, 1}}}, t);
         t.EnterConn(3, 2, 1);
       },
       "bond 2-3 is listed at atom 3 only"},
      {"bond with two types",
       [](TCTab& t) {
         Load({"C C", {{1, 2, 1}}}, t);
         t.SetTypConn(2, 1, 2);
       },
       "bond 1-2 has type 1 at atom 1 and 2 at atom 2"},
      {"partner listed twice",
       [](TCTab& t) {
         Load({"C C", {{1, 2, 1}}}, t);
         t.SetConnTo(1, 2, 2);
         t.SetTypConn(1, 2, 1);
       },
       "atom 1 lists atom 2 twice"},
  };
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  for (const TRefused& r : refused) {
    TCTab tab;
    r.Make(tab);
    TInChIReport report;
    EXPECT_EQ(InChI(tab, &report), "") << r.Name;
    EXPECT_EQ(report.ReturnCode, irError) << r.Name;
    EXPECT_FALSE(report.Ok()) << r.Name;
    EXPECT_NE(report.Message.find(r.Reason), std::string::npos) << r.Name << ": " << report.Message;
    TInChIReport keyReport;
    EXPECT_EQ(InChIKey(tab, &keyReport), "") << r.Name;
    EXPECT_EQ(keyReport.Message, report.Message) << r.Name;
  }
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "");
}

// Valences beyond reason are the library's to judge: it accepts them with a
// warning, which comes back as text with the identifier.
TEST(InChI, WarningsComeBackWithTheIdentifier) {
  TCTab tab;
  Load({"C C C C C C", {{1, 2, 2}, {1, 3, 2}, {1, 4, 2}, {1, 5, 2}, {1, 6, 1}}}, tab);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  TInChIReport report;
  const std::string key = InChIKey(tab, &report);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(key.size(), 27u);
  EXPECT_EQ(report.ReturnCode, irWarning);
  EXPECT_TRUE(report.Ok());
  EXPECT_NE(report.Message.find("Accepted unusual valence(s): C(9)"), std::string::npos)
      << report.Message;
  EXPECT_NE(report.Log.find("Accepted unusual valence"), std::string::npos) << report.Log;
}

// The tables at the edge of the table's capacity and shape.
TEST(InChI, TablesAtTheLimitsAreIdentified) {
  TCTab ring, star, lone, pieces;
  std::string carbons;
  TMol r;
  for (int i = 1; i <= MaxAtomsInCTab; ++i) {
    carbons += "C ";
    r.Bonds.push_back({i, i % MaxAtomsInCTab + 1, 1});
  }
  r.Elements = carbons;
  Load(r, ring);
  ASSERT_EQ(ring.NAtoms(), MaxAtomsInCTab);
  // Sulfur with ten fluorines: ten bonds on one atom, the table's limit.
  Load({"S F F F F F F F F F F",
        {{1, 2, 1},
         {1, 3, 1},
         {1, 4, 1},
         {1, 5, 1},
         {1, 6, 1},
         {1, 7, 1},
         {1, 8, 1},
         {1, 9, 1},
         {1, 10, 1},
         {1, 11, 1}}},
       star);
  ASSERT_EQ(star.GetNBonds(1), MaxConnPerAtom);
  Load({"N", {}}, lone);
  Load({"C C O C O Na", {{1, 2, 1}, {2, 3, 1}, {4, 5, 1}}}, pieces);
  struct {
    const TCTab* Tab;
    const char* Formula;
  } const limits[] = {{&ring, "InChI=1S/C63H126/"},
                      {&star, "InChI=1S/F10S/"},
                      {&lone, "InChI=1S/H3N/"},
                      {&pieces, "InChI=1S/C2H6O.CH4O.Na/"}};
  for (const auto& l : limits) {
    TInChIReport report;
    const std::string inchi = InChI(*l.Tab, &report);
    EXPECT_EQ(inchi.rfind(l.Formula, 0), 0u) << inchi << " " << report.Message;
    EXPECT_EQ(InChIKey(*l.Tab).size(), 27u) << l.Formula;
  }
}

// The library turns away a call made while another runs; callers on several
// threads get a copy of the library each, or wait their turn for one.
TEST(InChI, ThreadsTakeTurns) {
  std::vector<std::string> expected;
  for (const TCase& c : kCases) {
    TCTab tab;
    Load(c.Mol, tab);
    expected.push_back(InChIKey(tab));
  }
  std::vector<int> wrong(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      TCTab tab;
      for (int round = 0; round < 20; ++round)
        for (std::size_t k = 0; k < expected.size(); ++k) {
          Load(kCases[k].Mol, tab);
          TInChIReport report;
          if (InChIKey(tab, &report) != expected[k] || report.ReturnCode == irBusy) ++wrong[t];
        }
    });
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

}  // namespace
