// Reading SMILES into the table.
#include "Ixo_cstruct.h"

namespace ixo {

std::string SMILESFailureText(const TSMILESReport& Report) {
  (void)Report;
  return std::string();
}

bool TCTab::ReadFromSMILES(std::string_view Text) {
  TSMILESReport report;
  return ReadFromSMILES(Text, report);
}

bool TCTab::ReadFromSMILES(std::string_view Text, TSMILESReport& Report,
                           const TSMILESOptions& Options) {
  (void)Text;
  (void)Options;
  Report = TSMILESReport();
  Report.Failure = smSyntax;
  return false;
}

}  // namespace ixo
