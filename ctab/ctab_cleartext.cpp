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

// Skips blanks and line ends up to the next word; false when only they are
// left. A free-format read at the end of the file gives 0 without telling,
// so the readers ask first and never loop on an exhausted file.
bool NextWordFollows(TTextFile& F) {
  for (;;) {
    if (F.Eof()) return false;
    const TTextMark m = F.Mark();
    if (!IsWhite(F.ReadChar())) {
      F.Restore(m);
      return true;
    }
  }
}

bool ReadInt(TTextFile& F, std::int32_t& v) {
  if (!NextWordFollows(F)) return false;
  v = F.ReadInteger();
  return true;
}

bool ReadReal(TTextFile& F, double& v) {
  if (!NextWordFollows(F)) return false;
  v = F.ReadReal();
  return true;
}

// Looks for a slash followed by a keyword that contains Word; the body then
// starts after the blank that ends the keyword.
void FindMarker(TTextFile& F, std::string_view Word) {
  for (;;) {
    bool slash = false;
    while (!slash && !F.Eof()) slash = F.ReadChar() == '/';
    if (!slash) return;
    std::string keyword;
    while (!F.Eof()) {
      const char c = F.ReadChar();
      if (keyword.size() < 8) keyword += c;  // the rest of a long keyword is dropped
      if (c == ' ') break;
    }
    if (keyword.find(Word) != std::string::npos || F.Eof()) return;
  }
}

// One atom's partner and type lists as read, before they go into a record.
struct TReadBonds {
  std::int32_t Partner[MaxConnPerAtom] = {};
  std::int32_t Type[MaxConnPerAtom] = {};
  int Count = 0;
};

// Moves the lists into Rec (slots 1..10), by the bond rules of every reader
// (JudgeBond). Partners above the final atom count are dealt with once the
// whole body is read.
bool StoreBonds(const TReadBonds& B, int AtIx, CTElem& Rec) {
  bool ok = true;
  for (int k = 0; k < MaxConnPerAtom; ++k) {
    Rec.ConnTo[k + 1] = 0;
    Rec.TypConn[k + 1] = 0;
    if (k >= B.Count) continue;
    const ctabio::TBondVerdict v =
        ctabio::JudgeBond(ctabio::bsListSlot, AtIx, B.Partner[k], B.Type[k], MaxAtomsInCTab);
    if (v.Fault) ok = false;
    if (!v.Enter) continue;
    Rec.ConnTo[k + 1] = static_cast<std::uint8_t>(B.Partner[k]);
    Rec.TypConn[k + 1] = v.Type;
  }
  return ok;
}

// The fields every atom record starts with; false when the file ended.
bool ReadAtomHead(TTextFile& F, CTElem& Rec, bool& Ok) {
  std::int32_t atNum = 0, weight = 0, attrib = 0, charge = 0;
  if (!ReadInt(F, atNum) || !ReadInt(F, weight) || !ReadInt(F, attrib) || !ReadInt(F, charge))
    return false;
  if (atNum < 0 || atNum > MaxAtomicNumber) {
    Ok = false;
    atNum = 0;
  }
  Rec.AtNum = static_cast<std::uint8_t>(atNum);
  Rec.AtWeight = static_cast<std::uint8_t>(weight);
  Rec.Attrib = static_cast<std::uint8_t>(attrib);
  Rec.Charge = static_cast<std::int8_t>(static_cast<std::uint8_t>(charge));
  return true;
}

// Name lines of a body: the first character of each is dropped.
bool ReadNameLines(TTextFile& F, std::int64_t Count, std::string& Name) {
  std::string_view line;
  for (std::int64_t k = 0; k < Count; ++k) {
    if (!F.ReadLine(line)) return false;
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
// is skipped.
void ReadBodyHead(TTextFile& F, std::int32_t& Lines, std::int32_t& Count) {
  if (F.Eof()) return;
  ReadInt(F, Lines);
  ReadInt(F, Count);
  F.SkipLine();
}

// Adds atom number A (1-based in the body) with its bond lists; false when
// its lists or the table's capacity make the read fail.
bool StoreAtom(TCTab& T, std::int64_t A, const TReadBonds& Bonds, CTElem& Rec) {
  const int atIx = A <= MaxAtomsInCTab ? static_cast<int>(A) : 0;
  const bool listsOk = StoreBonds(Bonds, atIx, Rec);
  return T.AddAtom(Rec) && listsOk;
}

// The end of a body. Every atom lists all its partners in these formats, so
// a bond given on one side only (or naming no atom of the table) is a fault
// of the file; the bonds are completed either way. Complete tells whether the
// body was read to its end.
bool FinishBody(TCTab& T, bool Complete) {
  bool ok = Complete;
  if (ctabio::CountBondEntries(TCTabAccess::Atoms(T), T.NAtoms()).OneSided > 0) ok = false;
  if (!TCTabAccess::CompleteBonds(T)) ok = false;
  return ok;
}

}  // namespace

bool TCTab::ReadConnTabBody(TTextFile& F) {
  bool ok = false;
  std::int32_t lines = 0, count = 0;
  ReadBodyHead(F, lines, count);
  if (lines > 0) {
    ok = true;
    Clear();
    TCompleteOnError guard(*this);
    bool more = ReadNameLines(F, std::int64_t{lines} - 2 * std::int64_t{count}, FStrucName);
    for (std::int64_t a = 1; more && a <= count; ++a) {
      CTElem rec;
      TReadBonds bonds;
      std::int32_t atomNr = 0, k = 0;
      double xyz[3] = {0.0, 0.0, 0.0};
      more = ReadInt(F, atomNr) && ReadAtomHead(F, rec, ok) && ReadReal(F, xyz[0]) &&
             ReadReal(F, xyz[1]) && ReadReal(F, xyz[2]) && ReadInt(F, k);
      if (k < 0 || k > MaxConnPerAtom) ok = false;  // the extra pairs are read and dropped
      for (std::int32_t j = 0; more && j < k; ++j) {
        std::int32_t p = 0;
        more = ReadInt(F, p);
        if (j < MaxConnPerAtom) bonds.Partner[j] = p;
      }
      for (std::int32_t j = 0; more && j < k; ++j) {
        std::int32_t t = 0;
        more = ReadInt(F, t);
        if (j < MaxConnPerAtom) bonds.Type[j] = t;
      }
      if (!more) break;  // a record cut short by the end of the file is dropped
      bonds.Count = k < MaxConnPerAtom ? k : MaxConnPerAtom;
      for (int d = 0; d < 3; ++d) rec.Coords[d + 1] = static_cast<float>(xyz[d]);
      if (!StoreAtom(*this, a, bonds, rec)) ok = false;
    }
    if (!FinishBody(*this, more)) ok = false;
  }
  Changed();
  return ok;
}

bool TCTab::ReadFromClearTextFile(TTextFile& F) {
  FindMarker(F, "CONTAB");
  const bool ok = ReadConnTabBody(F);
  Changed();
  return ok;
}

bool TCTab::ReadFromClearTextFileCTABG(TTextFile& F) {
  FindMarker(F, "CTABG");
  bool ok = false;
  std::int32_t lines = 0, count = 0;
  ReadBodyHead(F, lines, count);
  if (lines > 0) {
    ok = true;
    Clear();
    TCompleteOnError guard(*this);
    bool more = ReadNameLines(F, std::int64_t{lines} - std::int64_t{count}, FStrucName);
    CTElem rec;  // one record for all atoms; each read overwrites what it sets
    for (std::int64_t a = 1; more && a <= count; ++a) {
      TReadBonds bonds;
      bonds.Count = 8;
      double xy[2] = {0.0, 0.0};
      more = ReadAtomHead(F, rec, ok) && ReadReal(F, xy[0]) && ReadReal(F, xy[1]);
      for (int j = 0; more && j < 8; ++j) more = ReadInt(F, bonds.Partner[j]);
      for (int j = 0; more && j < 8; ++j) more = ReadInt(F, bonds.Type[j]);
      if (!more) break;
      rec.Coords[1] = static_cast<float>(xy[0]);
      rec.Coords[2] = static_cast<float>(xy[1]);
      if (!StoreAtom(*this, a, bonds, rec)) ok = false;
    }
    if (!FinishBody(*this, more)) ok = false;
  }
  Changed();
  return ok;
}

}  // namespace ixo
