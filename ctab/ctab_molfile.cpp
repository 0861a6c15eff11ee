// MDL molfile and connection table block readers, from text files and from
// byte streams. Both kinds share one reader over a small line source.
#include <string>
#include <string_view>

#include "Ixo_cstruct.h"
#include "Ixo_streams.h"
#include "Ixo_textfile.h"
#include "ctab_bonds.h"
#include "ctab_mdl.h"

namespace ixo {

namespace {

using namespace ctabio;

// Lines of a byte stream through ReadLnStream; the stream counts as exhausted
// once the end flag of the latest call is set.
class TStreamLines {
 public:
  explicit TStreamLines(TStream& S) : FStream(S) {}
  bool Next(std::string_view& Line) {
    if (FEnded) return false;
    ReadLnStream(FStream, FEnded, 0, FBuf);
    Line = FBuf;
    return true;
  }
  struct TMark {
    std::int64_t Pos;
    bool Ended;
  };
  TMark Mark() { return TMark{FStream.Position(), FEnded}; }
  void Restore(const TMark& M) {
    FStream.SetPosition(M.Pos);
    FEnded = M.Ended;
  }

 private:
  TStream& FStream;
  bool FEnded = false;
  std::string FBuf;  // reused for every line
};

enum TBlockOutcome : std::uint8_t { boRejected, boFailed, boRead };

// Applies the charge and isotope lines of the properties block that follows
// a block, then returns to where the block ended: the block's callers rely on
// finding the properties block unconsumed.
template <class TLines>
void LookAheadProperties(TLines& Src, TFixedArray<CTElem, 1, MaxAtomsInCTab>& Atoms, int N) {
  const auto mark = Src.Mark();
  TPropsApplier props(Atoms, N);
  std::string_view line;
  WalkProperties(Src, props, line);
  Src.Restore(mark);
}

template <class TLines>
TBlockOutcome ReadBlock(TCTab& T, TLines& Src) {
  std::string_view line;
  if (!Src.Next(line)) line = {};
  const std::int64_t n = LenientInt(Field(line, 1, 3));
  const std::int64_t m = LenientInt(Field(line, 4, 6));
  if (n < 1 || n > MaxAtomsInCTab) return boRejected;

  bool ok = true;
  T.Clear();
  auto& atoms = TCTabAccess::Atoms(T);
  TCoordWork work;
  int got = 0;
  while (got < n && Src.Next(line)) {
    ++got;
    work.Set(got, 0, LenientReal(Field(line, 1, 10)));
    work.Set(got, 1, LenientReal(Field(line, 11, 20)));
    work.Set(got, 2, LenientReal(Field(line, 21, 30)));
    CTElem& a = atoms[got];
    a.AtNum = AtNumFromSymbol(Field(line, 32, 34));
    a.AtWeight = MassFromDiff(a.AtNum, LenientInt(Field(line, 35, 36)));
    a.Charge = ChargeFromCode(LenientInt(Field(line, 37, 39)));
  }
  // Only atoms that had a line count; the rest of the slots stay cleared.
  TCTabAccess::SetCount(T, got);
  bool complete = got == n;
  TBondsEntered entered;
  if (complete) {
    std::int64_t bonds = 0;
    while (bonds < m && Src.Next(line)) {
      ++bonds;
      const std::int64_t a1 = LenientInt(Field(line, 1, 3));
      const std::int64_t a2 = LenientInt(Field(line, 4, 6));
      const std::int64_t t = LenientInt(Field(line, 7, 9));
      if (!EnterBondLine(T, entered, n, a1, a2, t)) ok = false;
    }
    complete = bonds >= m;
  }
  if (!TCTabAccess::CompleteBonds(T, entered)) ok = false;
  FitCoordinates(work, got, atoms);
  if (complete)
    LookAheadProperties(Src, atoms, got);
  else
    ok = false;
  return ok ? boRead : boFailed;
}

template <class TLines>
bool ReadMolfile(TCTab& T, TLines& Header, TLines& Block) {
  std::string_view line;
  std::string name;
  if (Header.Next(line)) name.assign(line.data(), line.size());
  Header.Next(line);
  Header.Next(line);
  const TBlockOutcome r = ReadBlock(T, Block);
  if (r == boRejected) return false;
  TCTabAccess::Name(T) = std::move(name);
  return r == boRead;
}

}  // namespace

bool TCTab::ReadFromMDLCTabFile(TTextFile& F) {
  TFileLines src(F);
  return ReadBlock(*this, src) == boRead;
}

bool TCTab::ReadFromMDLCTabStream(TStream& InStream) {
  TStreamLines src(InStream);
  return ReadBlock(*this, src) == boRead;
}

bool TCTab::ReadFromMDLMolFile(TTextFile& F) {
  TFileLines src(F);
  return ReadMolfile(*this, src, src);
}

bool TCTab::ReadFromMDLMolStream(TStream& InStream) {
  // The header lines are read with an end flag of their own; the block
  // starts afresh.
  TStreamLines header(InStream);
  TStreamLines block(InStream);
  return ReadMolfile(*this, header, block);
}

}  // namespace ixo
