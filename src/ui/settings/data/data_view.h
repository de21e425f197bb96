#pragma once

#include "ui/kit/view_context.h"

#include <QCoroTask>
#include <QWidget>

class QLabel;

namespace mp {

// The "data" settings section: where the data lives, the full backup, the
// calendar export and the restore from a backup file. The exports go to the
// Downloads folder; every outcome is told in a snack bar.
class DataView : public QWidget {
  Q_OBJECT

 public:
  DataView(const ViewContext& context, QWidget* parent = nullptr);

  // The rows' actions, each ending with its snack bar.
  QCoro::Task<> exportBackup();
  QCoro::Task<> exportCalendar();
  // Asks for the file, reads and checks it, keeps a copy of the current data
  // beside the exports, then imports; "Undo" goes back to that copy.
  QCoro::Task<> restore();

 private:
  QCoro::Task<> saveExport(QByteArray bytes, QString name, QString failure);
  QCoro::Task<> toast(QString text);

  ViewContext _context;
};

}  // namespace mp
