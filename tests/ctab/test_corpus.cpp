// The corpus of real molecules: every record reads, with the counts of
// its counts line and the charges of its "M  CHG" lines, and comes back
// unchanged through the molfile writer; and every table the readers build
// from it stays exactly as it was.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "formats_fixtures.h"
#include "shared_corpus.h"

using namespace ixo;
using namespace ixochem_test;

namespace {

// What a record says about itself, taken straight from its lines.
struct Expected {
  std::string Name;
  int Atoms = 0, Bonds = 0;
  int Charge[64] = {};
};

std::vector<Expected> ScanRecords(const std::string& text) {
  std::vector<Expected> records;
  Expected cur;
  int lineNr = 0;
  for (std::size_t p = 0; p < text.size();) {
    std::size_t q = text.find('\n', p);
    if (q == std::string::npos) q = text.size();
    const std::string line = text.substr(p, q - p);
    p = q + 1;
    ++lineNr;
    if (lineNr == 1) cur.Name = line;
    if (lineNr == 4) {
      cur.Atoms = std::stoi(line.substr(0, 3));
      cur.Bonds = std::stoi(line.substr(3, 3));
    }
    if (line.compare(0, 6, "M  CHG") == 0) {
      const int n = std::stoi(line.substr(6, 3));
      for (int k = 0; k < n; ++k)
        cur.Charge[std::stoi(line.substr(9 + 8 * k, 4))] = std::stoi(line.substr(13 + 8 * k, 4));
    }
    if (line == "$$$$") {
      records.push_back(cur);
      cur = Expected();
      lineNr = 0;
    }
  }
  return records;
}

TEST(Corpus, EveryRecordReadsWithItsCountsAndCharges) {
  const std::string text = CorpusText();
  ASSERT_FALSE(text.empty()) << "corpus missing";
  const std::vector<Expected> expected = ScanRecords(text);
  ASSERT_GT(expected.size(), 4000u);
  TTextFile f;
  f.OpenText(text);
  TCTab tab;
  TProps props;
  std::size_t failures = 0;
  for (const Expected& e : expected) {
    const bool ok = tab.ReadFromMDLSDFile(f, props);
    const std::string layout = CheckCTabInvariants(tab, true);
    int bonds = 0, chargeErrors = 0;
    for (int i = 1; i <= tab.NAtoms(); ++i) {
      bonds += tab.GetNBonds(i);
      if (tab.GetCharge(i) != e.Charge[i]) ++chargeErrors;
    }
    if (!ok || tab.StrucName() != e.Name || tab.NAtoms() != e.Atoms || bonds != 2 * e.Bonds ||
        chargeErrors != 0 || !layout.empty()) {
      if (++failures <= 5)
        ADD_FAILURE() << e.Name << ": result " << ok << ", atoms " << tab.NAtoms() << "/" << e.Atoms
                      << ", bonds " << bonds / 2 << "/" << e.Bonds << ", " << chargeErrors
                      << " wrong charges " << layout;
      continue;
    }
    // Through our own molfile writer and reader: nothing changes.
    TStringStream s;
    tab.WriteToMDLMolStream(s, "", "ixochem", 0, "");
    s.SetPosition(0);
    TCTab back;
    if (!back.ReadFromMDLMolStream(s) || back.CompareWith(tab) != 0 ||
        !CheckCTabInvariants(back, true).empty())
      if (++failures <= 5) ADD_FAILURE() << e.Name << ": round trip differs\n" << s.DataString();
  }
  EXPECT_EQ(failures, 0u);
  EXPECT_TRUE(f.Eof());
}

// Every field of every table the readers build from the corpus, folded into
// one number. The value below was taken from the readers before their speed
// work; a change in any field of any record changes it.
class TTableDigest {
 public:
  void Add(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) FHash = (FHash ^ b[i]) * 1099511628211ull;
  }
  template <typename T>
  void Add(const T& v) {
    Add(&v, sizeof v);
  }
  void Add(const std::string& s) {
    Add(s.size());
    Add(s.data(), s.size());
  }
  void Add(const TCTab& tab) {
    Add(tab.NAtoms());
    Add(tab.StrucName());
    Add(tab.BinCASNr());
    Add(static_cast<int>(tab.CoordUnits()));
    for (int i = 1; i <= MaxAtomsInCTab; ++i) {
      const CTElem& e = TCTabAccess::Atoms(tab)[i];
      Add(e.AtNum);
      Add(e.AtWeight);
      Add(e.AtFlag);
      Add(e.Attrib);
      Add(e.Charge);
      for (int k = 1; k <= MaxConnPerAtom; ++k) {
        Add(e.ConnTo[k]);
        Add(e.TypConn[k]);
      }
      for (int d = 1; d <= 3; ++d) Add(e.Coords[d]);
      Add(e.AtDispAtb);
    }
  }
  void Add(const TProps& props) {
    for (const TPropRec& p : props)
      if (!p.ID.empty()) {
        Add(p.ID);
        Add(p.Par);
      }
  }
  std::uint64_t Value() const { return FHash; }

 private:
  std::uint64_t FHash = 14695981039346656037ull;
};

// The corpus carries no numeric data item, so the SD reader and the molfile
// readers fold to the same value.
constexpr std::uint64_t kCorpusDigest = 0x81915fe2d8008a62ull;

TEST(Corpus, TablesOfEveryReaderStayExactlyAsTheyWere) {
  const std::string text = CorpusText();
  ASSERT_FALSE(text.empty()) << "corpus missing";
  // The SD reader, from memory and from disk.
  for (const bool disk : {false, true}) {
    TTextFile f;
    if (disk)
      f.OpenRead(CorpusPath());
    else
      f.OpenText(text);
    TCTab tab;
    TProps props;
    TTableDigest digest;
    int records = 0;
    while (!f.Eof()) {
      digest.Add(tab.ReadFromMDLSDFile(f, props));
      digest.Add(tab);
      digest.Add(props);
      ++records;
    }
    EXPECT_EQ(records, 4681);
    EXPECT_EQ(digest.Value(), kCorpusDigest)
        << std::hex << digest.Value() << (disk ? " disk" : " memory");
  }
  // The molfile readers, record by record, from a text and from a stream.
  TTableDigest file, stream;
  for (std::size_t p = 0; p < text.size();) {
    std::size_t q = text.find("$$$$\n", p);
    if (q == std::string::npos) q = text.size();
    const std::string record = text.substr(p, q - p);
    p = q + 5;
    TCTab a, b;
    TTextFile f;
    f.OpenText(record);
    file.Add(a.ReadFromMDLMolFile(f));
    file.Add(a);
    TStringStream s(record);
    stream.Add(b.ReadFromMDLMolStream(s));
    stream.Add(b);
  }
  EXPECT_EQ(file.Value(), stream.Value());
  EXPECT_EQ(file.Value(), kCorpusDigest) << std::hex << file.Value();
}

// Scaled for export and written, each molecule of the corpus has a median
// bond of 1.5 in the written file, and reads back as the same drawing.
TEST(Corpus, ScaledMoleculesWriteAtTheDrawingScaleAndReadBackAlike) {
  const std::string text = CorpusText();
  ASSERT_FALSE(text.empty()) << "corpus missing";
  TTextFile f;
  f.OpenText(text);
  TCTab tab;
  TProps props;
  int scaled = 0, failures = 0;
  while (!f.Eof()) {
    if (!tab.ReadFromMDLSDFile(f, props)) continue;
    TCTab copy;
    copy.CopyFrom(tab);
    if (!copy.ScaleToBondLength(1.5)) {
      // Only a molecule without bonds, or drawn on one point, stays as it is.
      bool bonds = false, spread = false;
      for (int i = 1; i <= tab.NAtoms(); ++i) {
        bonds = bonds || tab.GetNBonds(i) > 0;
        for (int d = 1; d <= 3; ++d) spread = spread || tab.GetCoords(i, d) != tab.GetCoords(1, d);
      }
      if (bonds && spread && ++failures <= 5) ADD_FAILURE() << tab.StrucName() << ": not scaled";
      continue;
    }
    ++scaled;
    TTextFile out;
    out.OpenWriteText();
    copy.WriteToMDLMolFile(out, "", "ixochem", 0, "");
    const std::string mol = out.Text();
    // The coordinates as written: the atom lines follow the counts line.
    std::vector<std::array<double, 3>> xyz;
    std::size_t p = 0;
    for (int line = 1; p < mol.size() && line <= 4 + tab.NAtoms(); ++line) {
      const std::size_t q = mol.find('\n', p);
      if (line > 4)
        xyz.push_back({std::stod(mol.substr(p, 10)), std::stod(mol.substr(p + 10, 10)),
                       std::stod(mol.substr(p + 20, 10))});
      p = q + 1;
    }
    std::vector<double> lengths;
    for (int i = 1; i <= tab.NAtoms(); ++i)
      for (int k = 1; k <= tab.GetNBonds(i); ++k) {
        const int j = tab.GetConnTo(i, k);
        if (j < i) continue;
        double sq = 0;
        for (int d = 0; d < 3; ++d)
          sq += (xyz[i - 1][d] - xyz[j - 1][d]) * (xyz[i - 1][d] - xyz[j - 1][d]);
        lengths.push_back(std::sqrt(sq));
      }
    std::sort(lengths.begin(), lengths.end());
    const std::size_t m = lengths.size();
    const double median = m % 2 ? lengths[m / 2] : (lengths[m / 2 - 1] + lengths[m / 2]) / 2;
    TCTab back;
    TTextFile in;
    in.OpenText(mol);
    const bool read = back.ReadFromMDLMolFile(in);
    const int flags = back.CompareWith(tab) & ~0x0E00;
    // The refit of the reader may round each coordinate the other way, and
    // the four written decimals move the extremes the fit scales by a
    // little: a few units of the 32767 at most.
    float worst = 0;
    for (int i = 1; i <= tab.NAtoms(); ++i)
      for (int d = 1; d <= 3; ++d)
        worst = std::max(worst, std::fabs(back.GetCoords(i, d) - tab.GetCoords(i, d)));
    if ((std::fabs(median - 1.5) > 2e-4 || !read || flags != 0 || worst > 5.0f) && ++failures <= 5)
      ADD_FAILURE() << tab.StrucName() << ": median " << median << ", read " << read
                    << ", differences " << flags << ", coordinates off by " << worst << "\n"
                    << mol;
  }
  EXPECT_GT(scaled, 4000);
  EXPECT_EQ(failures, 0);
}

}  // namespace
