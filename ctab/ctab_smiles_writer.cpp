// Canonical SMILES.
#include "Ixo_cstruct.h"

namespace ixo {

std::string TCTab::CanonicalSMILES(bool Kekule) const {
  (void)Kekule;
  return std::string();
}

}  // namespace ixo
