// SD file reader: one record (molfile, data items, "$$$$") per call, read in
// the steps a record is made of: header, atom block, bond block, properties
// block and data items.
#include <string>
#include <string_view>

#include "Ixo_cstruct.h"
#include "Ixo_textfile.h"
#include "ctab_formats.h"

namespace ixo {

const char* const SDPropTags[MaxSDProps] = {
    "MELTP", "BOILP", "DENSI", "REFRX", "LGKOC", "ACCOF", "WAALA", "WAALB", "WSOLU", "DHF0",
    "DFF0",  "LOGKF", "ENTR0", "LOGHY", "DIPOL", "HEATV", "MOLVL", "RETIX", "CRITT", "POLAR"};

namespace {

using namespace ctabio;

// Index 0..MaxSDProps-1 of a property tag, -1 for none.
int PropTagIndex(std::string_view Tag) {
  if (Tag.size() < 4 || Tag.size() > 5) return -1;  // every tag has four or five letters
  for (int k = 0; k < MaxSDProps; ++k)
    if (Tag == SDPropTags[k]) return k;
  return -1;
}

// Atom and bond lines in the published column layout are taken by their
// columns (ColumnCoordinate, ColumnInt3); any other line (free format, wide
// numbers, other precisions, words that are no numbers) is read word by word.

// The fields of an atom line.
struct TAtomFields {
  double Xyz[3];
  std::string_view Symbol;
  std::int32_t MassDiff, ChargeCode;
};

// x, y and z in columns 1-30, the symbol field in columns 31-33, the mass
// difference in 34-36 (after the symbol's third column, a blank) and the
// charge code in 37-39, followed by a blank or the line end.
bool ColumnAtomLine(std::string_view Line, TAtomFields& A) {
  if (Line.size() < 39 || (Line.size() > 39 && Line[39] != ' ') || Line[30] != ' ') return false;
  const char* p = Line.data();
  if (!ColumnCoordinate(p, A.Xyz[0]) || !ColumnCoordinate(p + 10, A.Xyz[1]) ||
      !ColumnCoordinate(p + 20, A.Xyz[2]))
    return false;
  A.Symbol = Line.substr(30, 3);
  return ColumnInt3(p + 33, A.MassDiff) && ColumnInt3(p + 36, A.ChargeCode);
}

// Three fields of three columns, followed by a blank or the line end.
bool ColumnBondLine(std::string_view Line, std::int32_t (&V)[3]) {
  if (Line.size() < 9 || (Line.size() > 9 && Line[9] != ' ')) return false;
  const char* p = Line.data();
  return ColumnInt3(p, V[0]) && ColumnInt3(p + 3, V[1]) && ColumnInt3(p + 6, V[2]);
}

// A copy of a line that outlives the reads after it; lines of the usual
// length are held in place, without allocating.
class TLineCopy {
 public:
  void Assign(std::string_view Line) {
    if (Line.size() <= sizeof FShort) {
      Line.copy(FShort, Line.size());
      FView = std::string_view(FShort, Line.size());
    } else {
      FLong.assign(Line.data(), Line.size());
      FView = FLong;
    }
  }
  std::string_view View() const { return FView; }

 private:
  char FShort[128];
  std::string FLong;
  std::string_view FView;
};

// One record being read.
class TSDRecord {
 public:
  TSDRecord(TCTab& T, TTextFile& F, TProps& Props) : FTab(T), FFile(F), FProps(Props) {}
  bool Read();

 private:
  bool Accepted() const { return FN >= 1 && FN <= MaxAtomsInCTab; }
  bool ReadHeader();
  bool ReadAtomBlock();
  bool WordAtomLine(std::int64_t LineNr, TAtomFields& A);
  bool ReadBondBlock();
  bool NextBlockLine();
  void NoNumber(std::int64_t LineNr, std::string_view Word, bool Integer);
  [[noreturn]] void FailOnBadNumber();
  void ReadProperties();
  void ReadDataItems();
  void AddItem(int Tag, std::string_view ValueLine);

  TCTab& FTab;
  TTextFile& FFile;
  TProps& FProps;
  TLineCopy FName;
  std::int64_t FN = 0, FM = 0;  // atom and bond counts of the counts line
  std::string_view FLine;       // the line read last
  bool FPending = false;        // FLine is still to be looked at by the data items
  bool FEnded = false;          // the separator has been consumed
  bool FOk = false;
  int FGot = 0;  // atom lines read
  TCoordWork FWork;
  TBondsEntered FEntered;
  // The first word that is no number, kept until the rest of the record has
  // been consumed; FBadLine 0 while there is none.
  std::string FBadWord;
  std::int64_t FBadLine = 0;
  bool FBadInteger = false;
};

bool TSDRecord::Read() {
  for (TPropRec& p : FProps) p.ID.clear();
  if (!ReadHeader()) {
    // An empty or cut-off record: it must not swallow the next one.
    FTab.Changed();
    return false;
  }
  if (Accepted()) {
    FOk = true;
    FTab.Clear();
    const std::string_view name = FName.View();
    TCTabAccess::Name(FTab).assign(name.data(), name.size());
    const bool complete = ReadAtomBlock() && ReadBondBlock();
    if (FBadLine != 0) FailOnBadNumber();
    if (!complete) FOk = false;
    if (!TCTabAccess::CompleteBonds(FTab, FEntered)) FOk = false;
    FitCoordinates(FWork, FGot, TCTabAccess::Atoms(FTab));
    if (!FEnded) ReadProperties();
  }
  ReadDataItems();
  FTab.Changed();
  return FOk;
}

// Lines 1 to 4: the name, two lines passed over, the counts. False when a
// separator among them ends the record.
bool TSDRecord::ReadHeader() {
  for (int k = 1; k <= 4; ++k) {
    if (!FFile.ReadLine(FLine)) return true;  // the end of the file: nothing is accepted
    if (IsSeparator(FLine)) {
      FEnded = true;
      return false;
    }
    if (k == 1) {
      FName.Assign(FLine);
    } else if (k == 4) {
      FN = LenientInt(Field(FLine, 1, 3));
      FM = LenientInt(Field(FLine, 4, 6));
    }
  }
  return true;
}

// The next line of the atom or bond block. Free-format reading passes over
// blank lines; false at the end of the file and at a separator.
bool TSDRecord::NextBlockLine() {
  do {
    if (!FFile.ReadLine(FLine)) return false;
    if (IsSeparator(FLine)) {
      FEnded = true;
      return false;
    }
  } while (IsBlankLine(FLine));
  return true;
}

void TSDRecord::NoNumber(std::int64_t LineNr, std::string_view Word, bool Integer) {
  FBadWord.assign(Word.data(), Word.size());
  FBadLine = LineNr;
  FBadInteger = Integer;
}

// The atom lines, by columns or word by word. False when the block ends
// early.
bool TSDRecord::ReadAtomBlock() {
  auto& atoms = TCTabAccess::Atoms(FTab);
  while (FGot < FN) {
    const std::int64_t lineNr = FFile.LineNumber();
    if (!NextBlockLine()) break;
    ++FGot;
    TAtomFields f;
    if (!ColumnAtomLine(FLine, f) && !WordAtomLine(lineNr, f)) break;
    for (int d = 0; d < 3; ++d) FWork.Set(FGot, d, f.Xyz[d]);
    CTElem& a = atoms[FGot];
    a.AtNum = AtNumFromSymbol(f.Symbol);
    a.AtWeight = MassFromDiff(a.AtNum, f.MassDiff);
    a.Charge = ChargeFromCode(f.ChargeCode);
  }
  TCTabAccess::SetCount(FTab, FGot);
  return FGot == FN && FBadLine == 0;
}

// An atom line word by word: x, y, z, the three characters after z (the
// symbol field), the mass difference and the charge code; the rest of the
// line is passed over. False, with the word kept, at a word that is no number.
bool TSDRecord::WordAtomLine(std::int64_t LineNr, TAtomFields& A) {
  TWordReader r(FLine);
  std::string_view w;
  if (!r.NextReal(A.Xyz[0], w) || !r.NextReal(A.Xyz[1], w) || !r.NextReal(A.Xyz[2], w)) {
    NoNumber(LineNr, w, false);
    return false;
  }
  A.Symbol = r.Chars(3);
  if (!r.NextInt(A.MassDiff, w) || !r.NextInt(A.ChargeCode, w)) {
    NoNumber(LineNr, w, true);
    return false;
  }
  return true;
}

// The bond lines, by columns or word by word: first atom, second atom, bond
// type. False when the block ends early.
bool TSDRecord::ReadBondBlock() {
  std::int64_t bonds = 0;
  while (bonds < FM) {
    const std::int64_t lineNr = FFile.LineNumber();
    if (!NextBlockLine()) break;
    ++bonds;
    std::int32_t v[3] = {0, 0, 0};
    if (!ColumnBondLine(FLine, v)) {
      TWordReader r(FLine);
      std::string_view w;
      if (!r.NextInt(v[0], w) || !r.NextInt(v[1], w) || !r.NextInt(v[2], w)) {
        NoNumber(lineNr, w, true);
        return false;
      }
    }
    if (!EnterBondLine(FTab, FEntered, FN, v[0], v[1], v[2])) FOk = false;
  }
  return bonds >= FM;
}

// A word where a number belongs: the rest of the record is consumed, so that
// the next call starts at the next record, and no half-built table is left
// behind; then the text file reports the word.
void TSDRecord::FailOnBadNumber() {
  while (!FEnded && FFile.ReadLine(FLine)) FEnded = IsSeparator(FLine);
  FTab.Clear();
  FFile.RaiseNumberError(FBadWord, FBadLine, FBadInteger);
}

// The properties block, with the walker every MDL reader uses. A line that
// ends it without being its end line (a data header, say) is left to the
// data items.
void TSDRecord::ReadProperties() {
  TFileLines lines(FFile);
  TPropsApplier props(TCTabAccess::Atoms(FTab), FTab.NAtoms());
  FPending = WalkProperties(lines, props, FLine) == psOtherLine;
}

// The data items up to the separator: the CAS number and the numeric items
// of the tags in SDPropTags; every other line is passed over.
void TSDRecord::ReadDataItems() {
  while (!FEnded) {
    if (!FPending && !FFile.ReadLine(FLine)) break;
    FPending = false;
    if (IsSeparator(FLine)) break;
    const std::string_view tag = HeaderTag(FLine);
    if (tag.empty()) continue;
    const bool cas = tag == "CAS_RN" || tag == "CASREGNR";
    const int prop = cas ? -1 : PropTagIndex(tag);
    if (!cas && prop < 0) continue;
    if (!FFile.ReadLine(FLine) || IsSeparator(FLine)) break;
    if (!FLine.empty() && FLine[0] == '>') {
      // An item without a value line: the next header follows at once.
      FPending = true;
      continue;
    }
    if (cas) {
      if (Accepted()) FTab.SetCASNr(std::string(FLine));
    } else {
      AddItem(prop, FLine);
    }
  }
}

// Stores a numeric item in the first free entry; a value that is no number,
// or a full list, drops it.
void TSDRecord::AddItem(int Tag, std::string_view ValueLine) {
  TWordReader r(ValueLine);
  const std::string_view w = r.Next();
  double value = 0.0;
  if (w.empty() || !WordToReal(w, value)) return;
  for (TPropRec& p : FProps)
    if (p.ID.empty()) {
      p.ID = SDPropTags[Tag];
      p.Par = value;
      return;
    }
}

}  // namespace

bool TCTab::ReadFromMDLSDFile(TTextFile& F, TProps& Props) {
  TSDRecord record(*this, F, Props);
  return record.Read();
}

}  // namespace ixo
