// The Qt Designer plugin: ChemGraphWidget and MolFormWidget in Designer's
// widget box (group "ixochem"), with their properties in the property
// editor. Installed into Qt's plugin folder "designer".
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include "Ixo_qtwidgets.h"

namespace {

// One widget of the collection.
template <class W>
class WidgetEntry : public QObject, public QDesignerCustomWidgetInterface {
 public:
  // Name is the class name Designer writes into form files, objectName the default name of a new
  // instance, and size the starting geometry that domXml gives it.
  WidgetEntry(QString name, QString tip, QString objectName, QSize size, QObject* parent)
      : QObject(parent),
        m_name(std::move(name)),
        m_tip(std::move(tip)),
        m_objectName(std::move(objectName)),
        m_size(size) {}
  QString name() const override { return m_name; }
  QString group() const override { return QStringLiteral("ixochem"); }
  QString toolTip() const override { return m_tip; }
  QString whatsThis() const override { return m_tip; }
  // The header that code generated from a form includes to declare the widget, so it has to
  // declare W.
  QString includeFile() const override { return QStringLiteral("Ixo_qtwidgets.h"); }
  QIcon icon() const override { return QIcon(); }
  bool isContainer() const override { return false; }
  bool isInitialized() const override { return m_initialized; }
  // There is nothing to set up beyond noting that Designer has called this, which isInitialized
  // then reports.
  void initialize(QDesignerFormEditorInterface*) override { m_initialized = true; }
  // Each call makes a new widget under Designer's parent, so W needs a constructor that takes a
  // parent widget.
  QWidget* createWidget(QWidget* parent) override { return new W(parent); }
  // The first arg call fills %1 and %2, the next two fill %3 and %4: the ChemGraphWidget entry
  // gives a 300 by 200 widget named chemGraph.
  QString domXml() const override {
    return QStringLiteral(
               "<ui language=\"c++\"><widget class=\"%1\" name=\"%2\">"
               "<property name=\"geometry\"><rect><x>0</x><y>0</y><width>%3</width>"
               "<height>%4</height></rect></property></widget></ui>")
        .arg(m_name, m_objectName)
        .arg(m_size.width())
        .arg(m_size.height());
  }

 private:
  QString m_name, m_tip, m_objectName;
  QSize m_size;
  bool m_initialized = false;
};

}  // namespace

class IxochemDesignerWidgets : public QObject, public QDesignerCustomWidgetCollectionInterface {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface")
  Q_INTERFACES(QDesignerCustomWidgetCollectionInterface)

 public:
  // The entries are QObject children of the collection and are deleted with it. Their sizes match
  // ChemGraphWidget's sizeHint, and MolFormWidget's width of 120 with its starting height hint of
  // 28.
  explicit IxochemDesignerWidgets(QObject* parent = nullptr) : QObject(parent) {
    m_widgets.append(new WidgetEntry<ixo::qt::ChemGraphWidget>(
        QStringLiteral("ixo::qt::ChemGraphWidget"),
        QStringLiteral("Structure display: draws a connection table, reports the atom under "
                       "the mouse and picks rings and chains"),
        QStringLiteral("chemGraph"), QSize(300, 200), this));
    m_widgets.append(new WidgetEntry<ixo::qt::MolFormWidget>(
        QStringLiteral("ixo::qt::MolFormWidget"),
        QStringLiteral("Molecular formula with subscripts and mass numbers"),
        QStringLiteral("molForm"), QSize(120, 28), this));
  }
  // Each call returns a copy of the list holding the same two entries.
  QList<QDesignerCustomWidgetInterface*> customWidgets() const override { return m_widgets; }

 private:
  QList<QDesignerCustomWidgetInterface*> m_widgets;
};

#include "designer_plugin.moc"
