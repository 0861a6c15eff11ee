/*
 * A dialog that searches for molecular formulas near an exact mass. Mass, tolerance, a bounds text
 * and a result limit are read from its fields. Search empties the previous list, parses the
 * bounds, then takes hits one at a time from a TMolForm until the limit is reached or none remain.
 * Each hit becomes a row holding a formula widget and its exact mass, inserted above a trailing
 * stretch, and its compact text is added to m_results. The status label shows either the count or
 * the reason the bounds could not be read.
 */
#include "view_formula.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>

#include "Ixo_formulatext.h"
#include "Ixo_qtwidgets.h"

namespace ixo::view {

FormulaSearchDialog::FormulaSearchDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Formula search"));
  m_mass = new QDoubleSpinBox;
  m_mass->setRange(0, 100000);
  m_mass->setDecimals(5);
  m_mass->setValue(180.06339);
  m_tol = new QDoubleSpinBox;
  m_tol->setRange(0.00001, 10);
  m_tol->setDecimals(5);
  m_tol->setValue(0.005);
  m_bounds = new QLineEdit(QStringLiteral("C0-30 H0-60 N0-6 O0-10 S0-2"));
  m_limit = new QSpinBox;
  m_limit->setRange(1, 1000);
  m_limit->setValue(100);
  auto* form = new QFormLayout;
  form->addRow(tr("Exact mass"), m_mass);
  form->addRow(tr("Tolerance"), m_tol);
  form->addRow(tr("Bounds"), m_bounds);
  form->addRow(tr("At most"), m_limit);
  m_status = new QLabel;
  m_list = new QWidget;
  m_rows = new QVBoxLayout(m_list);
  // The stretch is added first and always stays last, so rows stack at the top. Search relies on
  // it being the one remaining item.
  m_rows->addStretch();
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setWidget(m_list);
  auto* run = new QPushButton(tr("Search"));
  run->setDefault(true);
  connect(run, &QPushButton::clicked, this, [this] { Search(); });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* top = new QVBoxLayout(this);
  top->addLayout(form);
  top->addWidget(run);
  top->addWidget(m_status);
  top->addWidget(scroll, 1);
  top->addWidget(buttons);
  resize(420, 520);
}

int FormulaSearchDialog::Search() {
  // Every row except the final stretch is removed and its widget deleted.
  while (m_rows->count() > 1) {
    QLayoutItem* it = m_rows->takeAt(0);
    delete it->widget();
    delete it;
  }
  m_results.clear();
  const std::string text = m_bounds->text().toStdString();
  TFormulaRec low, high;
  TFormulaTextError err;
  if (!ParseFormulaBounds(text, low, high, err)) {
    m_status->setText(tr("Bounds: %1").arg(QString::fromStdString(FormulaErrorText(text, err))));
    // The list has already been emptied, so a bad bounds text leaves no results.
    return -1;
  }
  TMolForm search;
  // InitFindFormula must come before the FindFormulaExactMass calls. Each call that returns true
  // leaves the next hit in search.
  search.InitFindFormula(m_mass->value(), m_tol->value(), low, high);
  while (m_results.size() < m_limit->value() && search.FindFormulaExactMass(true)) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto* w = new qt::MolFormWidget;
    // The widget's control takes the current hit through Assign before search moves on to the
    // next.
    w->control()->Assign(&search);
    w->setAlignment(qt::MolFormWidget::FormulaAlignment::Left);
    w->setColorBkg(palette().color(QPalette::Base));
    w->setMinimumWidth(200);
    h->addWidget(w, 1);
    h->addWidget(new QLabel(QString::number(search.ExactMolWgt(), 'f', 5)));
    // Inserting at count() - 1 keeps the stretch below every row.
    m_rows->insertWidget(m_rows->count() - 1, row);
    m_results.push_back(QString::fromStdString(FormulaText(search)));
  }
  // %n picks the plural form from the count.
  m_status->setText(tr("%n formula(s)", nullptr, int(m_results.size())));
  return int(m_results.size());
}

}  // namespace ixo::view
