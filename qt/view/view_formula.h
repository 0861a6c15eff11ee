// The formula search of ixochem-view: formulas within a tolerance of a mass,
// between bounds, listed as formula widgets.
#pragma once

#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace ixo::view {

class FormulaSearchDialog : public QDialog {
  Q_OBJECT
 public:
  explicit FormulaSearchDialog(QWidget* parent = nullptr);
  void SetMass(double mass) { m_mass->setValue(mass); }
  void SetBounds(const QString& bounds) { m_bounds->setText(bounds); }
  // Runs the search; the number of formulas listed, -1 for bounds that do
  // not read (the reason is shown).
  int Search();
  // The formulas listed, as their compact text.
  QStringList Results() const { return m_results; }

 private:
  QDoubleSpinBox* m_mass;
  QDoubleSpinBox* m_tol;
  QLineEdit* m_bounds;
  QSpinBox* m_limit;
  QLabel* m_status;
  QWidget* m_list;
  QVBoxLayout* m_rows;
  QStringList m_results;
};

}  // namespace ixo::view
