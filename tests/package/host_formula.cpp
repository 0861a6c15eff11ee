// Host of the formula component: a formula parsed, weighed and printed, and
// the formulas of a nominal mass found.
#include <cstdio>
#include <string>

#include "Ixo_cform.h"

int main() {
  ixo::TMolForm form;
  if (!form.ScanMolFormula("c6h12o6")) return 1;
  const std::string text = form.AsString(0);
  const int nominal = form.NominalMolWgt();
  std::printf("formula: %s, nominal %d, exact %.4f, average %.3f\n", text.c_str(), nominal,
              form.ExactMolWgt(), form.ChemMolWgt());
  ixo::TFormulaRec low, high;
  high.FLeng = 2;
  high.AtNum[1] = 6;
  high.AtWgt[1] = 12;
  high.AtCnt[1] = 10;
  high.AtNum[2] = 1;
  high.AtWgt[2] = 1;
  high.AtCnt[2] = 30;
  low.FLeng = 2;
  form.InitFindFormula(16, 0.5, low, high);
  int found = 0;
  while (form.FindFormulaNominalMass(true)) ++found;  // CH4 alone: C0H16 is implausible
  std::printf("formula: %d plausible CxHy of nominal mass 16\n", found);
  return text == "C6 H12 O6 " && nominal == 180 && found == 1 ? 0 : 1;
}
