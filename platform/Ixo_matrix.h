// A dense matrix of reals, the data matrix the analyses of Ixo_math2 work
// on: one column per variable, one row per observation, both numbered
// from 1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Ixo_classes.h"

namespace ixo {

class TMatrix : public TComponent {
 public:
  // An empty matrix (no columns, no rows).
  explicit TMatrix(TComponent* AOwner = nullptr);
  std::string ClassName() const override { return "TMatrix"; }

  // Makes the matrix NrColumns by NrRows, every element 0. A negative size
  // counts as 0.
  void Resize(std::int32_t NrColumns, std::int32_t NrRows);
  std::int32_t NrOfColumns() const { return FNrColumns; }
  std::int32_t NrOfRows() const { return FNrRows; }
  // Element (Column, Row). Outside the matrix GetVal gives 0 and SetVal does
  // nothing.
  double GetVal(std::int32_t Column, std::int32_t Row) const;
  void SetVal(std::int32_t Column, std::int32_t Row, double Value);

 private:
  bool Inside(std::int32_t Column, std::int32_t Row) const {
    return Column >= 1 && Column <= FNrColumns && Row >= 1 && Row <= FNrRows;
  }
  std::size_t Offset(std::int32_t Column, std::int32_t Row) const {
    return static_cast<std::size_t>(Row - 1) * static_cast<std::size_t>(FNrColumns) +
           static_cast<std::size_t>(Column - 1);
  }

  std::int32_t FNrColumns = 0;
  std::int32_t FNrRows = 0;
  std::vector<double> FData;  // row by row
};

}  // namespace ixo
