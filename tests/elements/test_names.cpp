#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "Ixo_cdata.h"
#include "Ixo_system.h"
#include "cdata_tables.h"

namespace ixo {
namespace {

std::string Codes(std::initializer_list<int> codes, const char* tail = "") {
  std::string s;
  for (int c : codes) s.push_back(static_cast<char>(c));
  return s + tail;
}

// The compression exactly as defined, one leftmost replacement at a time.
std::string ReferenceCompress(std::string_view name) {
  std::string s = LowerCase(name);
  for (int k = 1; k <= cdata::kNumFragments; ++k) {
    const std::string frag = cdata::kNameFragments[k];
    for (std::size_t p = s.find(frag); p != std::string::npos; p = s.find(frag))
      s.replace(p, frag.size(), 1, static_cast<char>(127 + k));
  }
  return s;
}

std::string ReferenceDecompress(std::string s) {
  for (;;) {
    std::size_t p = 0;
    while (p < s.size() && static_cast<unsigned char>(s[p]) < 128) ++p;
    if (p == s.size()) return s;
    s.replace(p, 1, cdata::kNameFragments[static_cast<unsigned char>(s[p]) - 127]);
  }
}

TEST(ChemNames, Dictionary) {
  std::size_t prevLen = 7;
  for (int k = 1; k <= cdata::kNumFragments; ++k) {
    const std::string f = cdata::kNameFragments[k];
    EXPECT_GE(f.size(), 2u) << f;
    EXPECT_LE(f.size(), prevLen) << f;  // longest first
    prevLen = f.size();
    for (char c : f) EXPECT_TRUE(c >= 'a' && c <= 'z') << f;
    // Each fragment on its own is its code, and expands back.
    EXPECT_EQ(CompressChemName(f), std::string(1, static_cast<char>(127 + k))) << f;
    EXPECT_EQ(DeCompressChemName(std::string(1, static_cast<char>(127 + k))), f);
  }
}

TEST(ChemNames, Examples) {
  struct Case {
    const char* Name;
    std::string Compressed;
  };
  const Case cases[] = {
      {"", ""},
      {"ETHYL", Codes({161})},
      {"Methylbenzene", Codes({139, 223, 251}, "e")},
      {"Ethanol", "eth" + Codes({252, 253})},
      {"Acetylsalicylsaeure", Codes({145, 137, 151})},
      {"benzoylbenzyl", Codes({128, 138})},
      {"methoxy", Codes({130})},
      {"2,4-Dinitrophenol", "2,4-" + Codes({254, 163, 222, 253})},
      {"anananan", Codes({252, 252, 252, 252})},
      {"xyz 123", "xyz 123"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompressChemName(c.Name), c.Compressed) << c.Name;
    EXPECT_EQ(DeCompressChemName(c.Compressed), LowerCase(c.Name)) << c.Name;
  }
}

TEST(ChemNames, ExpansionLeavesPlainText) {
  EXPECT_EQ(DeCompressChemName("Hello, WORLD 1-2"), "Hello, WORLD 1-2");
  EXPECT_EQ(DeCompressChemName(""), "");
  // Codes from anywhere expand, whatever case surrounds them.
  EXPECT_EQ(DeCompressChemName("X" + Codes({255, 128}) + "Y"), "XinbenzoylY");
}

TEST(ChemNames, HighBytesInInputAreNotMatchedButExpand) {
  // Bytes from 128 up pass through compression and split fragments apart.
  const std::string name = "meth" + Codes({0xE9}) + "yl";
  const std::string packed = CompressChemName(name);
  EXPECT_EQ(packed, Codes({231, 0xE9, 249}));
  EXPECT_EQ(DeCompressChemName(packed),
            "meth" + std::string(cdata::kNameFragments[0xE9 - 127]) + "yl");
}

// Random names checked against the literal definition. They are built so
// that fragments overlap a lot: whole fragments in either case, pieces of
// fragments, fragments spliced onto the end of the name where their start
// overlaps it, runs over a few letters, digits, punctuation and high bytes.
TEST(ChemNames, MatchesReferenceOnRandomNames) {
  std::mt19937 rng(12345);
  const std::string fewLetters = "oxyanetihlpr";
  const std::string others = "0123456789-,() []'AEN";
  auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
  };
  auto fragment = [&] {
    return std::string(cdata::kNameFragments[static_cast<int>(pick(128)) + 1]);
  };
  std::vector<std::string> splices;
  for (int round = 0; round < 30000; ++round) {
    std::string name;
    const std::size_t parts = pick(14);
    for (std::size_t p = 0; p < parts; ++p) {
      switch (pick(7)) {
        case 0: {
          std::string f = fragment();
          if (pick(4) == 0) f = UpperCase(f);
          name += f;
          break;
        }
        case 1: {
          const std::string f = fragment();
          const std::size_t from = pick(f.size());
          name += f.substr(from, 1 + pick(f.size() - from));
          break;
        }
        case 2:
        case 3: {  // a fragment whose start overlaps the end of the name
          splices.clear();
          for (int k = 1; k <= cdata::kNumFragments; ++k) {
            const std::string f = cdata::kNameFragments[k];
            for (std::size_t o = 1; o < f.size() && o <= name.size(); ++o)
              if (name.compare(name.size() - o, o, f, 0, o) == 0) splices.push_back(f.substr(o));
          }
          name += splices.empty() ? fragment() : splices[pick(splices.size())];
          break;
        }
        case 4:
          for (std::size_t n = 1 + pick(4); n > 0; --n) name += fewLetters[pick(fewLetters.size())];
          break;
        case 5:
          name += others[pick(others.size())];
          break;
        default:
          if (pick(6) == 0) name += static_cast<char>(128 + pick(128));
          break;
      }
    }
    const std::string packed = CompressChemName(name);
    ASSERT_EQ(packed, ReferenceCompress(name)) << name;
    ASSERT_EQ(DeCompressChemName(packed), ReferenceDecompress(packed)) << name;
    bool sevenBit = true;
    for (char c : name) sevenBit = sevenBit && static_cast<unsigned char>(c) < 128;
    if (sevenBit) {
      ASSERT_EQ(DeCompressChemName(packed), LowerCase(name)) << name;
    }
  }
}

TEST(ChemNames, LongNamesRoundTrip) {
  // A megabyte of overlapping fragment material compresses and expands back
  // (the literal definition would take minutes here).
  std::string name;
  const char* const pieces[] = {"methoxyethyl", "ANANAN", "hydroxybenzoyl-", "oxoxo", "dienyl"};
  for (std::size_t i = 0; name.size() < (1u << 20); ++i) name += pieces[(i * 7) % 5];
  const std::string packed = CompressChemName(name);
  EXPECT_LT(packed.size(), name.size() / 2);
  EXPECT_EQ(DeCompressChemName(packed), LowerCase(name));
}

}  // namespace
}  // namespace ixo
