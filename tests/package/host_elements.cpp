// Host of the element component: a name and an atomic weight.
#include <cstdio>

#include "Ixo_cdata.h"

int main() {
  const double weight = ixo::ChemAtWeight(6);
  std::printf("elements: %s %.3f\n", ixo::CElemName(6).c_str(), weight);
  return weight > 12.0 && weight < 12.1 ? 0 : 1;
}
