// SD file reader: one record (molfile, data items, "$$$$") per call, read in
// the steps a record is made of: header, atom block, bond block, properties
// block and data items.
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "Ixo_cstruct.h"
#include "Ixo_textfile.h"
#include "ctab_bonds.h"
#include "ctab_mdl.h"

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

// True when the stereo field of a bond line, its fourth number, starting at
// Line[From], is a number other than 0.
inline bool HasStereoFlag(std::string_view Line, std::size_t From) {
  // The column layout's "  0" settles nearly every line at once.
  if (Line.size() >= From + 3 && Line[From] == ' ' && Line[From + 1] == ' ' &&
      Line[From + 2] == '0' && (Line.size() == From + 3 || Line[From + 3] == ' '))
    return false;
  if (From > Line.size()) return false;
  TWordReader r(Line.substr(From));
  std::int32_t v = 0;
  return WordToInt(r.Next(), v) && v != 0;
}

inline bool IsAtomOf(std::int32_t AtIx, std::int64_t N) { return AtIx >= 1 && AtIx <= N; }

// The lines of a text file, noting where the line read last starts.
class TMarkedLines {
 public:
  explicit TMarkedLines(TTextFile& F) : FFile(F) {}
  bool Next(std::string_view& Line) {
    LineNr = FFile.LineNumber();
    Offset = FFile.Position();
    return FFile.ReadLine(Line);
  }
  std::int64_t LineNr = 0, Offset = 0;

 private:
  TTextFile& FFile;
};

// One record being read.
class TSDRecord {
 public:
  TSDRecord(TCTab& T, TTextFile& F, TProps& Props, TSDReadReport& Report)
      : FTab(T), FFile(F), FProps(Props), FReport(Report) {}
  bool Read();

 private:
  bool Accepted() const { return FN >= 1 && FN <= MaxAtomsInCTab; }
  bool ReadHeader();
  bool ReadAtomBlock();
  bool WordAtomLine(std::int64_t LineNr, TAtomFields& A);
  bool ReadBondBlock();
  void NoteBondFault(std::int32_t A1, std::int32_t A2, std::int32_t T);
  bool NextBlockLine();
  void Fail(TSDFailure Kind, std::int64_t LineNr, std::string_view Text, std::int64_t Value = 0);
  void MarkDataStart(std::int64_t LineNr, std::int64_t Offset) {
    FReport.DataLine = LineNr;
    FReport.DataOffset = Offset;
  }
  void SkipRestOfBlocks();
  void NoNumber(std::int64_t LineNr, std::string_view Word, bool Integer);
  [[noreturn]] void FailOnBadNumber();
  void ReadProperties();
  void ReadDataItems();
  void AddItem(int Tag, std::string_view ValueLine);

  TCTab& FTab;
  TTextFile& FFile;
  TProps& FProps;
  TSDReadReport& FReport;
  TLineCopy FName;
  std::int64_t FN = 0, FM = 0;  // atom and bond counts of the counts line
  std::string_view FLine;       // the line read last
  bool FPending = false;        // FLine is still to be looked at by the data items
  bool FEnded = false;          // the separator has been consumed
  bool FOk = false;
  int FGot = 0;                 // atom lines read
  std::int64_t FBondsRead = 0;  // bond lines read
  int FHeaderLines = 0;         // lines of the header read, up to 4
  bool FAllBlank = true;        // no line of the record so far holds more than blanks
  std::int64_t FLineNr = 0;     // number of the line read last
  TCoordWork FWork;
  TBondsEntered FEntered;
  // The first word that is no number, kept until the rest of the record has
  // been consumed; FBadLine 0 while there is none.
  std::string FBadWord;
  std::int64_t FBadLine = 0;
  bool FBadInteger = false;
};

bool TSDRecord::Read() {
  FReport = TSDReadReport();
  for (TPropRec& p : FProps) p.ID.clear();
  const std::int64_t firstLine = FFile.LineNumber();
  if (!ReadHeader() || FHeaderLines < 4) {
    // An empty or cut-off record: it must not swallow the next one.
    if (FAllBlank)
      Fail(sfEmpty, firstLine, {});
    else
      Fail(sfTruncatedHeader, FLineNr, FLine);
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
    if (!complete) {
      FOk = false;
      Fail(sfTruncatedBlock, FLineNr, FLine);
      FReport.Read = FGot + FBondsRead;
      FReport.Promised = FN + FM;
    }
    if (!TCTabAccess::CompleteBonds(FTab, FEntered)) FOk = false;
    FitCoordinates(FWork, FGot, TCTabAccess::Atoms(FTab));
    if (!FEnded) ReadProperties();
  } else {
    Fail(FN < 1 ? sfNoAtoms : sfTooManyAtoms, FLineNr, FLine, FN);
    if (!FEnded) MarkDataStart(FFile.LineNumber(), FFile.Position());
  }
  ReadDataItems();
  if (!Accepted() && FAllBlank) {
    // Blank lines up to the separator: no counts line at all.
    FReport.Failure = sfNone;
    Fail(sfEmpty, firstLine, {});
  }
  FTab.Changed();
  return FOk;
}

// Notes the first failure of the record; later ones do not replace it.
void TSDRecord::Fail(TSDFailure Kind, std::int64_t LineNr, std::string_view Text,
                     std::int64_t Value) {
  if (FReport.Failure != sfNone) return;
  FReport.Failure = Kind;
  FReport.Line = LineNr;
  FReport.Text.assign(Text.data(), Text.size());
  FReport.Value = Value;
}

// Lines 1 to 4: the name, two lines passed over, the counts. False when a
// separator among them ends the record.
bool TSDRecord::ReadHeader() {
  for (int k = 1; k <= 4; ++k) {
    const std::int64_t nr = FFile.LineNumber();
    if (!FFile.ReadLine(FLine)) return true;  // the end of the file: nothing is accepted
    FLineNr = nr;
    if (IsSeparator(FLine)) {
      FEnded = true;
      return false;
    }
    FHeaderLines = k;
    FAllBlank = FAllBlank && IsBlankLine(FLine);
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
    const std::int64_t nr = FFile.LineNumber();
    if (!FFile.ReadLine(FLine)) return false;
    FLineNr = nr;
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
    if (!NextBlockLine()) break;
    ++FGot;
    TAtomFields f;
    if (!ColumnAtomLine(FLine, f) && !WordAtomLine(FLineNr, f)) break;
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
  while (FBondsRead < FM) {
    if (!NextBlockLine()) break;
    ++FBondsRead;
    std::int32_t v[3] = {0, 0, 0};
    std::size_t rest = 9;  // where the stereo field starts
    if (!ColumnBondLine(FLine, v)) {
      TWordReader r(FLine);
      std::string_view w;
      if (!r.NextInt(v[0], w) || !r.NextInt(v[1], w) || !r.NextInt(v[2], w)) {
        NoNumber(FLineNr, w, true);
        return false;
      }
      rest = static_cast<std::size_t>(w.data() + w.size() - FLine.data());
    }
    FReport.StereoBonds += HasStereoFlag(FLine, rest);
    if (!EnterBondLine(FTab, FEntered, FN, v[0], v[1], v[2])) {
      FOk = false;
      NoteBondFault(v[0], v[1], v[2]);
    } else if (IsAtomOf(v[0], FN) && IsAtomOf(v[1], FN) &&
               (FEntered.Degree[v[0]] > MaxConnPerAtom || FEntered.Degree[v[1]] > MaxConnPerAtom)) {
      // The bond stands in its first atom's list but cannot be completed:
      // one of its atoms has more partners than a list holds, and the
      // completion drops it.
      Fail(sfTooManyBonds, FLineNr, FLine, FEntered.Degree[v[0]] > MaxConnPerAtom ? v[0] : v[1]);
    }
  }
  return FBondsRead >= FM;
}

// Why EnterBondLine refused the bond line just read: the same rules in the
// same order.
void TSDRecord::NoteBondFault(std::int32_t A1, std::int32_t A2, std::int32_t T) {
  if (T < btSingle || T > MaxBondType) {
    Fail(sfBondType, FLineNr, FLine, T);
  } else if (A1 >= 1 && A2 >= 1 && (A1 > FN || A2 > FN)) {
    Fail(sfBondAtom, FLineNr, FLine, A1 > FN ? A1 : A2);
    FReport.Promised = FN;
  } else {
    Fail(sfTooManyBonds, FLineNr, FLine, A1);  // the first atom's list is full
  }
}

// A word where a number belongs: the rest of the record is consumed, so that
// the next call starts at the next record, and no half-built table is left
// behind; then the text file reports the word.
void TSDRecord::FailOnBadNumber() {
  // The word is the reason, whatever was noted before it.
  FReport.Failure = sfNone;
  Fail(sfNotANumber, FBadLine, FBadWord);
  SkipRestOfBlocks();
  while (!FEnded && FFile.ReadLine(FLine)) FEnded = IsSeparator(FLine);
  FTab.Clear();
  FFile.RaiseNumberError(FBadWord, FBadLine, FBadInteger);
}

// After a word that is no number: the rest of the promised atom and bond
// lines and the properties block, to tell where the data part would start.
void TSDRecord::SkipRestOfBlocks() {
  for (std::int64_t left = FN + FM - FGot - FBondsRead; left > 0; --left)
    if (!NextBlockLine()) return;
  // An applier for no atoms applies nothing.
  TMarkedLines lines(FFile);
  TPropsApplier none(TCTabAccess::Atoms(FTab), 0);
  if (WalkProperties(lines, none, FLine) == psOtherLine) {
    MarkDataStart(lines.LineNr, lines.Offset);
    FEnded = IsSeparator(FLine);
  } else {
    MarkDataStart(FFile.LineNumber(), FFile.Position());
  }
}

// The properties block, with the walker every MDL reader uses. A line that
// ends it without being its end line (a data header, say) is left to the
// data items.
void TSDRecord::ReadProperties() {
  TMarkedLines lines(FFile);
  TPropsApplier props(TCTabAccess::Atoms(FTab), FTab.NAtoms());
  FPending = WalkProperties(lines, props, FLine) == psOtherLine;
  // The data part starts with the line handed back, or after the block.
  if (FPending)
    MarkDataStart(lines.LineNr, lines.Offset);
  else
    MarkDataStart(FFile.LineNumber(), FFile.Position());
}

// The data items up to the separator: the CAS number and the numeric items
// of the tags in SDPropTags; every other line is passed over.
void TSDRecord::ReadDataItems() {
  while (!FEnded) {
    if (!FPending && !FFile.ReadLine(FLine)) break;
    FPending = false;
    if (IsSeparator(FLine)) break;
    if (FAllBlank && !Accepted()) FAllBlank = IsBlankLine(FLine);  // see Read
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
  TSDReadReport report;
  return ReadFromMDLSDFile(F, Props, report);
}

bool TCTab::ReadFromMDLSDFile(TTextFile& F, TProps& Props, TSDReadReport& Report) {
  TSDRecord record(*this, F, Props, Report);
  return record.Read();
}

namespace {

// The lines of a text from a byte offset on, without their line ends (LF,
// CRLF or CR), as the text file splits them.
class TTextLines {
 public:
  TTextLines(std::string_view Text, std::size_t From) : FText(Text), FPos(From) {}
  bool Next(std::string_view& Line) {
    if (FPos >= FText.size()) return false;
    std::size_t e = FPos;
    while (e < FText.size() && FText[e] != '\n' && FText[e] != '\r') ++e;
    Line = FText.substr(FPos, e - FPos);
    if (e < FText.size())
      e += (FText[e] == '\r' && e + 1 < FText.size() && FText[e + 1] == '\n') ? 2 : 1;
    FPos = e;
    return true;
  }

 private:
  std::string_view FText;
  std::size_t FPos;
};

}  // namespace

void SDDataItems(std::string_view Record, std::int64_t DataStart, std::vector<TSDDataItem>& Items) {
  Items.clear();
  if (DataStart < 0 || static_cast<std::uint64_t>(DataStart) > Record.size()) return;
  TTextLines lines(Record, static_cast<std::size_t>(DataStart));
  std::string_view line;
  bool have = lines.Next(line);
  while (have && !IsSeparator(line)) {
    const std::string_view tag = HeaderTag(line);
    if (tag.empty()) {
      have = lines.Next(line);
      continue;
    }
    TSDDataItem item;
    item.Tag.assign(tag.data(), tag.size());
    bool first = true;
    // The value ends at a blank line, the next header (which starts the next
    // item) or the separator.
    while ((have = lines.Next(line)) && !IsSeparator(line) && !line.empty() &&
           HeaderTag(line).empty()) {
      if (!first) item.Value += '\n';
      item.Value.append(line.data(), line.size());
      first = false;
    }
    Items.push_back(std::move(item));
  }
}

void SDDataItems(std::string_view Record, std::vector<TSDDataItem>& Items) {
  // The reader itself tells where the data part starts; a word where a
  // number belongs does not hide the items.
  TTextFile f;
  f.OpenView(Record);
  TCTab scratch;
  TProps props;
  TSDReadReport report;
  try {
    scratch.ReadFromMDLSDFile(f, props, report);
  } catch (const EInOutError&) {
  }
  SDDataItems(Record, report.DataOffset, Items);
}

std::string_view SDRecordName(std::string_view Record) {
  TTextLines lines(Record, 0);
  std::string_view line;
  return lines.Next(line) ? line : std::string_view();
}

std::string SDReadFailureText(const TSDReadReport& Report) {
  const auto num = [](std::int64_t v) { return std::to_string(v); };
  switch (Report.Failure) {
    case sfNone:
      return {};
    case sfEmpty:
      return "empty record";
    case sfTruncatedHeader:
      return "record ends before its counts line";
    case sfNoAtoms:
      return "no atoms in the counts line";
    case sfTooManyAtoms:
      return "more than " + num(MaxAtomsInCTab) + " atoms (" + num(Report.Value) + ")";
    case sfTruncatedBlock:
      return "record ends before its atom and bond lines (" + num(Report.Read) + " of " +
             num(Report.Promised) + ")";
    case sfNotANumber:
      return "a number expected, found \"" + Report.Text + "\"";
    case sfBondType:
      return "bond type " + num(Report.Value) + " outside " + num(btSingle) + " to " +
             num(MaxBondType);
    case sfBondAtom:
      return "bond names atom " + num(Report.Value) + " of " + num(Report.Promised);
    case sfTooManyBonds:
      return "atom " + num(Report.Value) + " has more than " + num(MaxConnPerAtom) + " bonds";
  }
  return {};
}

}  // namespace ixo
