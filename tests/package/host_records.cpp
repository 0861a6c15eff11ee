// Host of the records component: reads the sample SD file record by record
// and through the ordered parallel pass with two jobs, and checks that both
// give the same records in the same order, with no drawing library anywhere
// in its build.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Ixo_recordpass.h"
#include "Ixo_records.h"

namespace {

using ixo::records::TPassItem;
using ixo::records::TPassWorker;

// A record as seen: number, line, name and atom count (or the failure).
std::string Seen(const ixo::records::TRecord& R, const ixo::records::TParseResult& P,
                 const std::string& Result) {
  return std::to_string(R.Number) + ":" + std::to_string(R.Line) + " " +
         (P.Ok ? Result : "bad: " + P.Reason);
}

std::string Describe(ixo::TCTab& Tab) {
  return Tab.StrucName() + " " + std::to_string(Tab.NAtoms()) + " atoms";
}

class TDescribe : public TPassWorker<std::string> {
 public:
  void Process(TPassItem<std::string>& It) override { It.Result = Describe(Table()); }
};

}  // namespace

int main() {
  const std::string path = IXOCHEM_SAMPLE_SDF;
  try {
    std::vector<std::string> sequential, parallel;
    ixo::records::TRecordSource src(path);
    ixo::records::TRecord r;
    ixo::TCTab tab;
    ixo::TProps props;
    while (src.Next(r)) {
      const ixo::records::TParseResult p = ixo::records::ParseRecord(r, tab, props);
      sequential.push_back(Seen(r, p, p.Ok ? Describe(tab) : ""));
    }
    ixo::records::TRecordPass<std::string> pass([] { return std::make_unique<TDescribe>(); }, 2);
    pass.Open(path);
    while (TPassItem<std::string>* it = pass.Next())
      parallel.push_back(Seen(it->Rec, it->Parse, it->Result));
    std::printf("records: %zu read, %zu through the pass\n", sequential.size(), parallel.size());
    return sequential.size() == 12 && parallel == sequential ? 0 : 1;
  } catch (const ixo::records::TSourceError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
