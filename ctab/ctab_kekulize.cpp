// Kekule forms of aromatic bonds.
#include "Ixo_cstruct.h"

namespace ixo {

bool TCTab::Kekulize() { return false; }

}  // namespace ixo
