// The data matrix of the analyses.
#include "Ixo_matrix.h"

namespace ixo {

// Every Resize discards the old values; storage is row by row, so element (c, r) of a 3-column
// matrix sits at index (r-1)*3 + c-1, e.g. (2, 2) at 4.
TMatrix::TMatrix(TComponent* AOwner) : TComponent(AOwner) {}

void TMatrix::Resize(std::int32_t NrColumns, std::int32_t NrRows) {
  FNrColumns = NrColumns > 0 ? NrColumns : 0;
  FNrRows = NrRows > 0 ? NrRows : 0;
  FData.assign(static_cast<std::size_t>(FNrColumns) * static_cast<std::size_t>(FNrRows), 0.0);
}

double TMatrix::GetVal(std::int32_t Column, std::int32_t Row) const {
  return Inside(Column, Row) ? FData[Offset(Column, Row)] : 0.0;
}

void TMatrix::SetVal(std::int32_t Column, std::int32_t Row, double Value) {
  if (Inside(Column, Row)) FData[Offset(Column, Row)] = Value;
}

}  // namespace ixo
