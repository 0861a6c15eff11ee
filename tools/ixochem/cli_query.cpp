// The query structure: read from a file or a SMILES, and matched.
#include "cli_query.h"

#include <cstring>
#include <filesystem>

namespace ixo::cli {

namespace {

// A query that names a structure file: its first record, read as the
// inputs are (a molfile, an SD file, a .smi file).
bool ReadQueryFile(TRun& Run, const std::string& Path, TCTab& Query) {
  try {
    records::TRecordSource src(Path);
    records::TRecord r;
    if (!src.Next(r)) {
      Run.Note(InputLabel(Path) + ": no query structure");
      Run.Raise(exBadInput);
      return false;
    }
    TProps props;
    const records::TParseResult res = records::ParseRecord(r, Query, props);
    if (!res.Ok) {
      Run.Note(InputLabel(Path) + ":" + std::to_string(res.Line) + ": query: " + res.Reason);
      Run.Raise(exBadInput);
      return false;
    }
  } catch (const records::TSourceError& e) {
    Run.FileProblem(e.what());
    return false;
  }
  return true;
}

// Names that can only mean a file: a folder in them, or the ending of a
// structure file. SMILES may hold "/" (a bond's direction), so such a name
// is tried as SMILES first and only then taken for a missing file.
bool LooksLikeAFileName(const std::string& s) {
  if (s.find('/') != std::string::npos) return true;
  std::string lower;
  for (const char c : s) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  for (const char* ext :
       {".mol", ".sdf", ".sd", ".smi", ".smiles", ".ism", ".can", ".gz", ".txt", ".mdl"}) {
    const std::size_t n = std::strlen(ext);
    if (lower.size() > n && lower.compare(lower.size() - n, n, ext) == 0) return true;
  }
  return false;
}

}  // namespace

bool ReadQuery(TRun& Run, const std::string& Option, const std::string& Query, TCTab& Tab,
               bool& UsageError) {
  UsageError = false;
  Tab.SetTraceFileName("");
  std::error_code ec;
  if (Query == "-" || std::filesystem::exists(Query, ec)) return ReadQueryFile(Run, Query, Tab);
  TSMILESReport report;
  if (Tab.ReadFromSMILES(Query, report)) return true;
  std::string shown;
  for (const char c : Query.substr(0, 60)) shown += (c >= 32 && c < 127) ? c : '?';
  const std::string why = "no file of that name, and no SMILES (" + SMILESFailureText(report) + ")";
  if (LooksLikeAFileName(Query)) {
    Run.FileProblem(shown + ": " + why);
  } else {
    Run.Note(Option + " '" + shown + "': " + why + "; give a structure file or a SMILES");
    UsageError = true;
  }
  return false;
}

bool MatchQuery(TCTab& Target, const TCTab& Query, TMatchMode Mode, AtFlagType& Matched) {
  Target.CalcAttributes();
  if (Mode == mmAromatic) return Target.SearchSubStrucAromatic(Query, Matched);
  return Target.SearchSubStruc(Query, Matched, Mode == mmBondOrder);
}

}  // namespace ixo::cli
