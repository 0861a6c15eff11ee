// SD file reader: one record (molfile, data items, "$$$$") per call.
#include <string>
#include <string_view>

#include "Ixo_cstruct.h"
#include "Ixo_textfile.h"
#include "ctab_formats.h"

namespace ixo {

const char* const SDPropTags[20] = {"MELTP", "BOILP", "DENSI", "REFRX", "LGKOC", "ACCOF", "WAALA",
                                    "WAALB", "WSOLU", "DHF0",  "DFF0",  "LOGKF", "ENTR0", "LOGHY",
                                    "DIPOL", "HEATV", "MOLVL", "RETIX", "CRITT", "POLAR"};

namespace {

using namespace ctabio;

// The tag of a data header: ">", blanks, "<" tag ">", then anything (an
// external number such as "(1)"). Empty when the line is no data header.
std::string_view HeaderTag(std::string_view Line) {
  if (Line.empty() || Line[0] != '>') return {};
  std::size_t i = 1;
  while (i < Line.size() && IsBlank(Line[i])) ++i;
  if (i >= Line.size() || Line[i] != '<') return {};
  const std::size_t close = Line.find('>', i + 1);
  if (close == std::string_view::npos) return {};
  return Line.substr(i + 1, close - i - 1);
}

// Index 0..19 of a property tag, -1 for none.
int PropTagIndex(std::string_view Tag) {
  if (Tag.size() < 4 || Tag.size() > 5) return -1;  // every tag has four or five letters
  for (int k = 0; k < 20; ++k)
    if (Tag == SDPropTags[k]) return k;
  return -1;
}

}  // namespace

bool TCTab::ReadFromMDLSDFile(TTextFile& F, TProps& Props) {
  for (TPropRec& p : Props) p.ID.clear();

  std::string_view line;
  std::string name;
  std::int64_t n = 0, m = 0;
  bool ended = false;  // the record's separator has been consumed
  for (int k = 1; k <= 4 && !ended; ++k) {
    if (!F.ReadLine(line)) break;
    if (IsSeparator(line)) {
      ended = true;
    } else if (k == 1) {
      name.assign(line.data(), line.size());
    } else if (k == 4) {
      n = LenientInt(Field(line, 1, 3));
      m = LenientInt(Field(line, 4, 6));
    }
  }
  if (ended) {
    // An empty or cut-off record: it must not swallow the next one.
    Changed();
    return false;
  }

  const bool accepted = n >= 1 && n <= MaxAtomsInCTab;
  bool ok = false;
  // Word-by-word reading of the atom and bond lines; a word that is no number
  // ends the record and the read. The word is kept until the text file
  // reports it, after the rest of the record has been consumed.
  std::string badWord;
  std::int64_t badLine = 0;
  bool badInteger = false;
  auto noNumber = [&](std::int64_t lineNr, std::string_view w, bool integer) {
    badWord.assign(w.data(), w.size());
    badLine = lineNr;
    badInteger = integer;
  };
  if (accepted) {
    ok = true;
    Clear();
    FStrucName = std::move(name);
    TCoordWork work;
    int got = 0;
    while (got < n && badLine == 0) {
      const std::int64_t lineNr = F.LineNumber();
      if (!F.ReadLine(line)) break;
      if (IsSeparator(line)) {
        ended = true;
        break;
      }
      if (IsBlankLine(line)) continue;  // free-format reading passes over it
      ++got;
      TWordReader r(line);
      double xyz[3];
      std::string_view w;
      if (!r.NextReal(xyz[0], w) || !r.NextReal(xyz[1], w) || !r.NextReal(xyz[2], w)) {
        noNumber(lineNr, w, false);
        break;
      }
      const std::string_view sym = r.Chars(3);
      std::int32_t diff = 0, code = 0;
      if (!r.NextInt(diff, w) || !r.NextInt(code, w)) {
        noNumber(lineNr, w, true);
        break;
      }
      for (int d = 0; d < 3; ++d) work.Set(got, d, xyz[d]);
      CTElem& a = FAtomEntries[got];
      a.AtNum = AtNumFromSymbol(sym);
      a.AtWeight = MassFromDiff(a.AtNum, diff);
      a.Charge = ChargeFromCode(code);
    }
    FNumValidAtoms = got;
    bool complete = got == n && !ended;
    std::int64_t bonds = 0;
    TBondsEntered entered;
    while (complete && badLine == 0 && bonds < m) {
      const std::int64_t lineNr = F.LineNumber();
      if (!F.ReadLine(line)) break;
      if (IsSeparator(line)) {
        ended = true;
        break;
      }
      if (IsBlankLine(line)) continue;
      ++bonds;
      TWordReader r(line);
      std::int32_t v[3] = {0, 0, 0};
      std::string_view w;
      if (!r.NextInt(v[0], w) || !r.NextInt(v[1], w) || !r.NextInt(v[2], w)) {
        noNumber(lineNr, w, true);
        break;
      }
      std::int32_t t = v[2];
      if (t < 1 || t > 4) {
        ok = false;
        t = 1;
      }
      if (v[0] < 1 || v[1] < 1) continue;
      if (v[0] > n || v[1] > n) {
        ok = false;
        continue;
      }
      if (v[0] == v[1]) continue;
      if (!HasRoomFor(FAtomEntries[v[0]], v[1])) {
        ok = false;
        continue;
      }
      EnterConn(v[0], v[1], t);
      entered.Add(v[0], v[1]);
    }
    if (badLine != 0) {
      // Leave no half-built table behind, and let the next call start at the
      // next record.
      while (!ended && F.ReadLine(line)) ended = IsSeparator(line);
      Clear();
      F.RaiseNumberError(badWord, badLine, badInteger);
    }
    if (complete && bonds < m) complete = false;
    if (!complete) ok = false;
    if (!TCTabAccess::CompleteBonds(*this, entered)) ok = false;
    FitCoordinates(work, got, FAtomEntries);
  }

  // Data part: the properties block (charges and isotopes applied as they
  // pass, for an accepted molecule only), then the data items.
  TPropsApplier charges(FAtomEntries, FNumValidAtoms);
  bool inProps = accepted;
  bool pending = false;  // `line` holds a line still to be looked at
  while (!ended) {
    if (!pending && !F.ReadLine(line)) break;
    pending = false;
    if (IsSeparator(line)) break;
    if (inProps) {
      if (IsPropsEnd(line) || (!line.empty() && line[0] == '>')) {
        inProps = false;
      } else {
        charges.Apply(line);
        continue;
      }
    }
    const std::string_view tag = HeaderTag(line);
    if (tag.empty()) continue;
    const bool cas = tag == "CAS_RN" || tag == "CASREGNR";
    const int prop = cas ? -1 : PropTagIndex(tag);
    if (!cas && prop < 0) continue;
    if (!F.ReadLine(line)) break;
    if (IsSeparator(line)) break;
    if (!line.empty() && line[0] == '>') {
      // An item without a value line: the next header follows at once.
      pending = true;
      continue;
    }
    if (cas) {
      if (accepted) SetCASNr(std::string(line));
      continue;
    }
    TWordReader r(line);
    const std::string_view w = r.Next();
    double value = 0.0;
    if (w.empty() || !WordToReal(w, value)) continue;  // not a number: dropped
    for (TPropRec& p : Props)
      if (p.ID.empty()) {
        p.ID = SDPropTags[prop];
        p.Par = value;
        break;
      }
  }
  Changed();
  return ok;
}

}  // namespace ixo
