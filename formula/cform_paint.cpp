// Drawing the formula.
#include "Ixo_cform.h"

namespace ixo {

// The formula is not drawn yet: the control shows what its host or its
// private bitmap holds.
void TMolForm::Paint() {}

}  // namespace ixo
