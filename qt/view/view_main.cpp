// ixochem-view: a desktop viewer for SD files, molfiles and SMILES files.
//
//   ixochem-view [FILE] [--record N] [--query FILE] [--ready-file PATH]
//                [--screenshot PATH] [--quit]
//
// --record shows the record of that number once it is read; --query sets a
// substructure filter. For scripted runs: --ready-file writes "X Y W H", the
// structure's area in screen pixels, once the record is on the screen;
// --screenshot saves the window (Qt's grab) as PNG then; --quit ends after.
#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QTimer>

#include "view_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("ixochem-view"));
  QCommandLineParser args;
  args.setApplicationDescription(
      QStringLiteral("Shows the structures of SD, molfile and SMILES files."));
  args.addHelpOption();
  args.addPositionalArgument(QStringLiteral("file"), QStringLiteral("the file to open (also .gz)"));
  const QCommandLineOption record(QStringLiteral("record"), QStringLiteral("record to show"),
                                  QStringLiteral("N"));
  const QCommandLineOption query(QStringLiteral("query"), QStringLiteral("substructure filter"),
                                 QStringLiteral("FILE"));
  const QCommandLineOption ready(QStringLiteral("ready-file"),
                                 QStringLiteral("write the structure's screen area here"),
                                 QStringLiteral("PATH"));
  const QCommandLineOption shot(QStringLiteral("screenshot"),
                                QStringLiteral("save the window as PNG"), QStringLiteral("PATH"));
  const QCommandLineOption quit(QStringLiteral("quit"), QStringLiteral("quit when ready"));
  args.addOptions({record, query, ready, shot, quit});
  args.process(app);

  ixo::view::ViewerWindow w;
  w.show();
  const qint64 wanted = args.value(record).toLongLong();
  auto finish = [&] {
    QTimer::singleShot(300, &w, [&] {
      w.Structure()->repaint();
      if (args.isSet(shot)) w.grab().save(args.value(shot));
      if (args.isSet(ready)) {
        const QPoint at = w.Structure()->mapToGlobal(QPoint(0, 0));
        QFile f(args.value(ready));
        if (f.open(QIODevice::WriteOnly))
          f.write(QStringLiteral("%1 %2 %3 %4\n")
                      .arg(at.x())
                      .arg(at.y())
                      .arg(w.Structure()->width())
                      .arg(w.Structure()->height())
                      .toLatin1());
      }
      if (args.isSet(quit))
        QTimer::singleShot(args.isSet(ready) ? 3000 : 0, &app, &QApplication::quit);
    });
  };
  bool filtered = false;
  QObject::connect(&w, &ixo::view::ViewerWindow::loadFinished, &w, [&] {
    if (args.isSet(query) && !filtered) {
      filtered = true;
      if (w.SetSubstructureFilter(args.value(query))) return;
    }
    if (wanted > 0) w.ShowNumber(wanted);
    finish();
  });
  const QStringList files = args.positionalArguments();
  if (!files.isEmpty())
    w.OpenFile(files.first());
  else if (args.isSet(ready) || args.isSet(shot) || args.isSet(quit))
    finish();
  return app.exec();
}
