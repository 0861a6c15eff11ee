// Clear-text connection tables: the full "CONTAB" format and the compact
// two-dimensional "CTABG" format, read number by number.
#include <exception>
#include <string>
#include <string_view>

#include "Ixo_cstruct.h"
#include "Ixo_textfile.h"
#include "ctab_bonds.h"

namespace ixo {

namespace {

inline bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Reads the numbers of one section and notes in the report the first fault
// met, with its line and the atom record it is in.
class TSectionReader {
 public:
  TSectionReader(TTextFile& F, TClearTextReport& Report) : FFile(F), FReport(Report) {}

  TTextFile& File() { return FFile; }

  // Free-format numbers; false when only blanks and line ends are left (a
  // free-format read at the end of the file gives 0 without telling, so the
  // reader asks first and never loops on an exhausted file). A word that is
  // no number is noted before the text file's error goes on to the caller.
  bool Int(std::int32_t& v) {
    return Number(v, [this] { return FFile.ReadInteger(); });
  }
  bool Real(double& v) {
    return Number(v, [this] { return FFile.ReadReal(); });
  }
  template <class T, class TRead>
  bool Number(T& v, TRead Read) {
    TTextMark m;
    if (!NextWord(m)) return false;
    try {
      v = Read();
    } catch (const EInOutError&) {
      NoNumber(m);
      throw;
    }
    return true;
  }
  // The line of the number read last.
  std::int64_t WordLine() const { return FWordLine; }

  // The atom record being read, 1-based; 0 before the records.
  void SetAtom(std::int64_t A) { FAtom = A; }
  std::int64_t Atom() const { return FAtom; }

  // Notes a fault; the first one stays.
  void Fail(TClearTextFailure Kind, std::int64_t Line, std::int64_t Value = 0) {
    FOk = false;
    if (FReport.Failure != ctNone) return;
    FReport.Failure = Kind;
    FReport.Line = Line;
    FReport.Atom = FAtom;
    FReport.Value = Value;
  }
  void Fail(TClearTextFailure Kind) { Fail(Kind, FFile.LineNumber()); }
  bool Ok() const { return FOk; }

  // The counts line of the section.
  void SetCounts(std::int64_t Line, std::int32_t Lines, std::int32_t Count) {
    FCountsLine = Line;
    FReport.Lines = Lines;
    FReport.Count = Count;
  }
  std::int64_t CountsLine() const { return FCountsLine; }
  std::int64_t Count() const { return FReport.Count; }

  // Where atom A's partner list starts, for faults found once all atoms
  // are read.
  void SetListLine(std::int64_t A, std::int64_t Line) {
    if (A >= 1 && A <= MaxAtomsInCTab) FListLine[A] = Line;
  }
  std::int64_t ListLine(int A) const { return FListLine[A]; }

 private:
  // Skips blanks and line ends up to the next word, which M then marks;
  // false when only they are left.
  bool NextWord(TTextMark& M) {
    for (;;) {
      if (FFile.Eof()) return false;
      M = FFile.Mark();
      if (!IsWhite(FFile.ReadChar())) {
        FFile.Restore(M);
        FWordLine = M.Line;
        return true;
      }
    }
  }

  // The word at M that is no number, the reason unless a fault came before
  // it. The file is left right after the word, where the failed read left it.
  void NoNumber(const TTextMark& M) {
    FFile.Restore(M);
    std::string word;
    while (!FFile.Eof()) {
      const TTextMark c = FFile.Mark();
      const char ch = FFile.ReadChar();
      if (IsWhite(ch)) {
        FFile.Restore(c);
        break;
      }
      word += ch;
    }
    FReport.Threw = true;
    if (FReport.Failure != ctNone) return;
    Fail(ctNotANumber, M.Line);
    FReport.Text = std::move(word);
  }

  TTextFile& FFile;
  TClearTextReport& FReport;
  bool FOk = true;
  std::int64_t FAtom = 0;
  std::int64_t FWordLine = 0;
  std::int64_t FCountsLine = 0;
  std::int64_t FListLine[MaxAtomsInCTab + 1] = {};
};

// Looks for a slash followed by a keyword that contains Word; the body then
// starts after the blank that ends the keyword. False when the file ended
// without one.
bool FindMarker(TTextFile& F, std::string_view Word) {
  for (;;) {
    bool slash = false;
    while (!slash && !F.Eof()) slash = F.ReadChar() == '/';
    if (!slash) return false;
    std::string keyword;
    while (!F.Eof()) {
      const char c = F.ReadChar();
      if (keyword.size() < 8) keyword += c;  // the rest of a long keyword is dropped
      if (c == ' ') break;
    }
    if (keyword.find(Word) != std::string::npos) return true;
    if (F.Eof()) return false;
  }
}

// One atom's partner and type lists as read, before they go into a record,
// with the lines they were read from.
struct TReadBonds {
  std::int32_t Partner[MaxConnPerAtom] = {};
  std::int32_t Type[MaxConnPerAtom] = {};
  std::int64_t PartnerLine[MaxConnPerAtom] = {};
  std::int64_t TypeLine[MaxConnPerAtom] = {};
  int Count = 0;
};

// Moves the lists into Rec (slots 1..10), by the bond rules of every reader
// (JudgeBond). Partners above the final atom count are dealt with once the
// whole body is read. The first partner at fault is told before the first
// bond type, as the file gives all partners before the types.
void StoreBonds(TSectionReader& R, const TReadBonds& B, int AtIx, CTElem& Rec) {
  int badPartner = -1, badType = -1;
  for (int k = 0; k < MaxConnPerAtom; ++k) {
    Rec.ConnTo[k + 1] = 0;
    Rec.TypConn[k + 1] = 0;
    if (k >= B.Count) continue;
    const ctabio::TBondVerdict v =
        ctabio::JudgeBond(ctabio::bsListSlot, AtIx, B.Partner[k], B.Type[k], MaxAtomsInCTab);
    if (v.Fault) {
      const bool partnerOk =
          AtIx >= 1 && B.Partner[k] >= 1 && B.Partner[k] <= MaxAtomsInCTab && B.Partner[k] != AtIx;
      if (!partnerOk && badPartner < 0) badPartner = k;
      if (partnerOk && badType < 0) badType = k;
    }
    if (!v.Enter) continue;
    Rec.ConnTo[k + 1] = static_cast<std::uint8_t>(B.Partner[k]);
    Rec.TypConn[k + 1] = v.Type;
  }
  if (badPartner >= 0)
    R.Fail(ctPartner, B.PartnerLine[badPartner], B.Partner[badPartner]);
  else if (badType >= 0)
    R.Fail(ctBondType, B.TypeLine[badType], B.Type[badType]);
}

// The fields every atom record starts with; false when the file ended.
bool ReadAtomHead(TSectionReader& R, CTElem& Rec) {
  std::int32_t atNum = 0, weight = 0, attrib = 0, charge = 0;
  if (!R.Int(atNum)) return false;
  const std::int64_t atNumLine = R.WordLine();
  if (!R.Int(weight) || !R.Int(attrib) || !R.Int(charge)) return false;
  if (atNum < 0 || atNum > MaxAtomicNumber) {
    R.Fail(ctAtomicNumber, atNumLine, atNum);
    atNum = 0;
  }
  Rec.AtNum = static_cast<std::uint8_t>(atNum);
  Rec.AtWeight = static_cast<std::uint8_t>(weight);
  Rec.Attrib = static_cast<std::uint8_t>(attrib);
  Rec.Charge = static_cast<std::int8_t>(static_cast<std::uint8_t>(charge));
  return true;
}

// Name lines of a body: the first character of each is dropped. False, the
// fault noted, when the file ends among them.
bool ReadNameLines(TSectionReader& R, std::int64_t Count, std::string& Name) {
  std::string_view line;
  for (std::int64_t k = 0; k < Count; ++k) {
    if (!R.File().ReadLine(line)) {
      R.Fail(ctTruncated);
      return false;
    }
    if (!line.empty()) Name.append(line.data() + 1, line.size() - 1);
  }
  return true;
}

// When the text file throws in the middle of a body, the atoms read so far
// stay, so the caller keeps what the file held up to the fault; their bond
// lists are completed on the way out, so that no entry names an atom that
// was never read.
class TCompleteOnError {
 public:
  explicit TCompleteOnError(TCTab& T) : FTab(T), FExceptions(std::uncaught_exceptions()) {}
  ~TCompleteOnError() {
    if (std::uncaught_exceptions() > FExceptions) FTab.MakeSymmetricConnections();
  }
  TCompleteOnError(const TCompleteOnError&) = delete;
  TCompleteOnError& operator=(const TCompleteOnError&) = delete;

 private:
  TCTab& FTab;
  int FExceptions;
};

// The head of a body: its line count and atom count; the rest of that line
// is skipped. LinesPerAtom is what the line count allows each atom record.
// A body of more than 63 atoms is refused whatever follows, so that is told
// at its counts line.
void ReadBodyHead(TSectionReader& R, std::int32_t& Lines, std::int32_t& Count,
                  std::int64_t LinesPerAtom) {
  TTextFile& f = R.File();
  if (f.Eof() || !R.Int(Lines)) {
    R.Fail(ctNoCounts);
    return;
  }
  const std::int64_t countsLine = R.WordLine();
  const bool hasCount = R.Int(Count);
  R.SetCounts(countsLine, Lines, Count);
  f.SkipLine();
  if (!hasCount) {
    R.Fail(ctNoAtomCount, countsLine);
  } else if (Lines <= 0) {
    R.Fail(ctNoLines, countsLine, Lines);
  } else if (Count > MaxAtomsInCTab) {
    R.Fail(std::int64_t{Lines} < LinesPerAtom * Count ? ctCountsMismatch : ctTooManyAtoms,
           countsLine, Count);
  }
}

// Adds atom number A (1-based in the body) with its bond lists.
void StoreAtom(TSectionReader& R, TCTab& T, std::int64_t A, const TReadBonds& Bonds, CTElem& Rec) {
  const int atIx = A <= MaxAtomsInCTab ? static_cast<int>(A) : 0;
  StoreBonds(R, Bonds, atIx, Rec);
  if (!T.AddAtom(Rec)) R.Fail(ctTooManyAtoms, R.CountsLine(), R.Count());
}

// The end of a body. Every atom lists all its partners in these formats, so
// a bond given on one side only (or naming no atom of the table) is a fault
// of the file; the bonds are completed either way.
void FinishBody(TSectionReader& R, TCTab& T) {
  const auto& atoms = TCTabAccess::Atoms(T);
  const int n = T.NAtoms();
  if (ctabio::CountBondEntries(atoms, n).OneSided > 0) {
    // The first such entry, as CountBondEntries counts them.
    std::uint64_t lists[MaxAtomsInCTab + 1] = {};
    for (int i = 1; i <= n; ++i)
      for (int k = 1; k <= MaxConnPerAtom; ++k) {
        const int p = atoms[i].ConnTo[k];
        if (p != 0 && p <= MaxAtomsInCTab) lists[i] |= std::uint64_t{1} << p;
      }
    // A partner beyond the atoms first: the atom it was meant to be then
    // misses its entry.
    for (const bool beyond : {true, false})
      for (int i = 1; i <= n && R.Ok(); ++i)
        for (int k = 1; k <= MaxConnPerAtom && R.Ok(); ++k) {
          const int p = atoms[i].ConnTo[k];
          if (p == 0 || (p > n) != beyond || (p <= n && (lists[p] >> i & 1u) != 0)) continue;
          R.SetAtom(i);
          R.Fail(beyond ? ctPartner : ctOneSided, R.ListLine(i), p);
        }
  }
  // Completing drops only one-sided entries, which are told above.
  if (!TCTabAccess::CompleteBonds(T) && R.Ok()) R.Fail(ctOneSided, R.CountsLine());
}

// A CONTAB body.
bool ReadContabBody(TCTab& T, TSectionReader& R) {
  std::int32_t lines = 0, count = 0;
  ReadBodyHead(R, lines, count, 2);
  if (lines <= 0) {
    T.Changed();
    return false;
  }
  T.Clear();
  TCompleteOnError guard(T);
  bool more = ReadNameLines(R, std::int64_t{lines} - 2 * std::int64_t{count}, TCTabAccess::Name(T));
  for (std::int64_t a = 1; more && a <= count; ++a) {
    R.SetAtom(a);
    CTElem rec;
    TReadBonds bonds;
    std::int32_t atomNr = 0, k = 0;
    double xyz[3] = {0.0, 0.0, 0.0};
    more = R.Int(atomNr) && ReadAtomHead(R, rec) && R.Real(xyz[0]) && R.Real(xyz[1]) &&
           R.Real(xyz[2]) && R.Int(k);
    // The extra pairs of a count above ten are read and dropped.
    if (k < 0 || k > MaxConnPerAtom) R.Fail(ctBondCount, R.WordLine(), k);
    for (std::int32_t j = 0; more && j < k; ++j) {
      std::int32_t p = 0;
      more = R.Int(p);
      if (j == 0) R.SetListLine(a, R.WordLine());
      if (j < MaxConnPerAtom) {
        bonds.Partner[j] = p;
        bonds.PartnerLine[j] = R.WordLine();
      }
    }
    for (std::int32_t j = 0; more && j < k; ++j) {
      std::int32_t t = 0;
      more = R.Int(t);
      if (j < MaxConnPerAtom) {
        bonds.Type[j] = t;
        bonds.TypeLine[j] = R.WordLine();
      }
    }
    if (!more) {  // a record cut short by the end of the file is dropped
      R.Fail(ctTruncated);
      break;
    }
    bonds.Count = k < MaxConnPerAtom ? k : MaxConnPerAtom;
    for (int d = 0; d < 3; ++d) rec.Coords[d + 1] = static_cast<float>(xyz[d]);
    StoreAtom(R, T, a, bonds, rec);
  }
  FinishBody(R, T);
  T.Changed();
  return R.Ok();
}

// A CTABG body.
bool ReadCtabgBody(TCTab& T, TSectionReader& R) {
  std::int32_t lines = 0, count = 0;
  ReadBodyHead(R, lines, count, 1);
  if (lines <= 0) {
    T.Changed();
    return false;
  }
  T.Clear();
  TCompleteOnError guard(T);
  bool more = ReadNameLines(R, std::int64_t{lines} - std::int64_t{count}, TCTabAccess::Name(T));
  CTElem rec;  // one record for all atoms; each read overwrites what it sets
  for (std::int64_t a = 1; more && a <= count; ++a) {
    R.SetAtom(a);
    TReadBonds bonds;
    bonds.Count = 8;
    double xy[2] = {0.0, 0.0};
    more = ReadAtomHead(R, rec) && R.Real(xy[0]) && R.Real(xy[1]);
    for (int j = 0; more && j < 8; ++j) {
      more = R.Int(bonds.Partner[j]);
      bonds.PartnerLine[j] = R.WordLine();
      if (j == 0) R.SetListLine(a, R.WordLine());
    }
    for (int j = 0; more && j < 8; ++j) {
      more = R.Int(bonds.Type[j]);
      bonds.TypeLine[j] = R.WordLine();
    }
    if (!more) {
      R.Fail(ctTruncated);
      break;
    }
    rec.Coords[1] = static_cast<float>(xy[0]);
    rec.Coords[2] = static_cast<float>(xy[1]);
    StoreAtom(R, T, a, bonds, rec);
  }
  FinishBody(R, T);
  T.Changed();
  return R.Ok();
}

// The marker search, then the body.
template <typename ReadBody>
bool ReadSection(TCTab& T, TTextFile& F, TClearTextReport& Report, bool Compact,
                 std::string_view Word, ReadBody Body) {
  Report = TClearTextReport();
  Report.Compact = Compact;
  TSectionReader r(F, Report);
  const std::int64_t start = F.LineNumber();
  if (!FindMarker(F, Word)) r.Fail(ctNoMarker, start);
  return Body(T, r);
}

}  // namespace

bool TCTab::ReadConnTabBody(TTextFile& F) {
  TClearTextReport report;
  return ReadConnTabBody(F, report);
}

bool TCTab::ReadConnTabBody(TTextFile& F, TClearTextReport& Report) {
  Report = TClearTextReport();
  TSectionReader r(F, Report);
  return ReadContabBody(*this, r);
}

bool TCTab::ReadFromClearTextFile(TTextFile& F) {
  TClearTextReport report;
  return ReadFromClearTextFile(F, report);
}

bool TCTab::ReadFromClearTextFile(TTextFile& F, TClearTextReport& Report) {
  const bool ok = ReadSection(*this, F, Report, false, "CONTAB", ReadContabBody);
  Changed();
  return ok;
}

bool TCTab::ReadFromClearTextFileCTABG(TTextFile& F) {
  TClearTextReport report;
  return ReadFromClearTextFileCTABG(F, report);
}

bool TCTab::ReadFromClearTextFileCTABG(TTextFile& F, TClearTextReport& Report) {
  return ReadSection(*this, F, Report, true, "CTABG", ReadCtabgBody);
}

std::string ClearTextFailureText(const TClearTextReport& Report) {
  const auto num = [](std::int64_t v) { return std::to_string(v); };
  const std::string atom = "atom " + num(Report.Atom);
  const std::string marker = Report.Compact ? "/CTABG" : "/CONTAB";
  switch (Report.Failure) {
    case ctNone:
      return {};
    case ctNoMarker:
      return "no " + marker + " line: not a clear-text table";
    case ctNoCounts:
      return "the file ends after its " + marker + " line";
    case ctNoAtomCount:
      return "counts line: no atom count after the line count";
    case ctNoLines:
      return "counts line: no lines (" + num(Report.Lines) + ")";
    case ctCountsMismatch:
      return "counts line: " + num(Report.Lines) + " lines cannot hold " + num(Report.Count) +
             " atoms of " + (Report.Compact ? "one line" : "two lines") + " each";
    case ctTooManyAtoms:
      return "more than " + num(MaxAtomsInCTab) + " atoms (" + num(Report.Count) + ")";
    case ctTruncated:
      if (Report.Atom == 0) return "the file ends in the name lines";
      return "the file ends before its atom lines (" + num(Report.Atom - 1) + " of " +
             num(Report.Count) + ")";
    case ctNotANumber: {
      // At most 40 characters of the word, control and other bytes as "?".
      std::string word = Report.Text.substr(0, 40);
      for (char& c : word)
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) >= 127) c = '?';
      return (Report.Atom == 0 ? std::string("counts line") : atom) +
             ": a number expected, found \"" + word + "\"";
    }
    case ctAtomicNumber:
      return atom + ": no element numbered " + num(Report.Value);
    case ctBondCount:
      if (Report.Value < 0) return atom + ": a negative bond count (" + num(Report.Value) + ")";
      return atom + " has more than " + num(MaxConnPerAtom) + " bonds";
    case ctPartner:
      if (Report.Value == Report.Atom) return atom + " lists itself as its partner";
      return atom + ": partner " + num(Report.Value) + " is no atom of the table (" +
             num(Report.Count) + " atoms)";
    case ctBondType:
      return atom + ": bond type " + num(Report.Value) + " outside " + num(btSingle) + " to " +
             num(MaxBondType);
    case ctOneSided:
      return atom + " lists atom " + num(Report.Value) + ", which does not list it back";
  }
  return {};
}

}  // namespace ixo
