/*
 * Ends a failed start with exit status 1, either directly or after the user closes a message box,
 * depending on whether a window can be seen.
 */
#include "app/start_failure.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>

namespace mp {

bool displayExists() {
  // The cast also fails when no application object exists yet, so platformName() is asked only of
  // a GUI application.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  const QString platform = QGuiApplication::platformName();
  return platform != u"offscreen" && platform != u"minimal";
}

void endFailedStart(const QString& line) {
  if (!displayExists()) {
    QCoreApplication::exit(1);
    return;
  }
  auto* box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Mirel Pindle could not start"),
                              QStringLiteral("Mirel Pindle could not start."), QMessageBox::Close);
  box->setInformativeText(line);
  box->setTextFormat(Qt::PlainText);
  box->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(box, &QMessageBox::finished, box, [] { QCoreApplication::exit(1); });
  // open() returns at once, so the box must live on the heap.
  box->open();
}

}  // namespace mp
