// Ring perception, attributes and formulas over the molecule corpus: the
// library's search finds exactly the rings of the literal search, in the
// same order and direction, on every molecule and from every atom.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Ixo_cstruct.h"
#include "Ixo_textfile.h"
#include "ring_reference.h"
#include "shared_corpus.h"

using namespace ixochem_test;

namespace {

TEST(RingsCorpus, SameRingsAsTheLiteralSearch) {
  const std::string text = CorpusText();
  ASSERT_FALSE(text.empty()) << CorpusPath();
  ixo::TTextFile f;
  f.OpenText(text);
  ixo::TProps props;
  ixo::TCTab tab;
  int records = 0;
  int withRings = 0;
  ixo::RingListType mine;
  ixo::RingListType literal;
  while (!f.Eof()) {
    if (!tab.ReadFromMDLSDFile(f, props)) continue;
    ++records;
    SCOPED_TRACE(tab.StrucName());
    LiteralRingSearch ref(tab);
    for (int a = 1; a <= tab.NAtoms(); ++a) {
      ASSERT_EQ(tab.FindShortestRings(static_cast<std::uint16_t>(a), mine),
                ref.Shortest(a, literal));
      ASSERT_EQ(Rings(mine), Rings(literal)) << "from atom " << a;
    }
    ASSERT_EQ(tab.FindSSSR(mine), ref.SSSR(literal));
    ASSERT_EQ(Rings(mine), Rings(literal));
    if (mine.NrOfRings > 0) ++withRings;
    ASSERT_EQ(tab.CalcAttributes(), mine.NrOfRings);
    ASSERT_EQ(FlagsSet(tab), "");

    // The formula holds every atom that is not hydrogen, and the hydrogens.
    ixo::TFormulaRec form;
    ASSERT_TRUE(tab.CalcMolecularFormula(form));
    int heavy = 0;
    int hydrogens = 0;
    for (int k = 1; k <= form.FLeng; ++k) (form.AtNum[k] == 1 ? hydrogens : heavy) += form.AtCnt[k];
    EXPECT_EQ(heavy, tab.NAtoms() - tab.AtomCount(1));
    EXPECT_EQ(hydrogens, tab.CalcMissingH() > 0 ? tab.CalcMissingH() : 0);
  }
  EXPECT_EQ(records, 4681);
  EXPECT_GT(withRings, records / 2);
}

}  // namespace
