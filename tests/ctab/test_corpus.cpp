// The corpus of real molecules: every record reads, with the counts of
// its counts line and the charges of its "M  CHG" lines, and comes back
// unchanged through the molfile writer; and every table the readers build
// from it stays exactly as it was.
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

}  // namespace
