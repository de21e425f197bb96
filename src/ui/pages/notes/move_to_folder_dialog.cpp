/*
 * Builds the folder dialog without showing it; the caller shows it and reads the answer
 * afterwards. The answer travels through the shared `chosen`, which the handlers of the buttons
 * and the field write before they accept.
 */
#include "ui/pages/notes/move_to_folder_dialog.h"

#include "ui/kit/titled_dialog.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mp {

QDialog* makeMoveToFolderDialog(const Theme& theme, const QStringList& folders,
                                std::shared_ptr<std::optional<QString>> chosen, QWidget* parent) {
  QVBoxLayout* column = nullptr;
  QDialog* dialog = makeTitledDialog(theme, QStringLiteral("moveToFolder"), QStringLiteral("Move to folder"), 320,
                                     parent, &column);
  column->setSpacing(2);
  for (const QString& folder : folders) {
    auto* entry = new QPushButton(folder, dialog);
    entry->setObjectName(QStringLiteral("folder.") + folder);
    entry->setProperty("kind", QStringLiteral("text"));
    entry->setStyleSheet(QStringLiteral("text-align: left; padding: 8px 10px;"));
    // Captures `chosen` by value, so the shared answer lives as long as the connection, even if
    // the caller has let go of its own pointer.
    QObject::connect(entry, &QPushButton::clicked, dialog, [dialog, chosen, folder] {
      *chosen = folder;
      dialog->accept();
    });
    column->addWidget(entry);
  }
  auto* typed = new QLineEdit(dialog);
  typed->setObjectName(QStringLiteral("newFolder"));
  typed->setPlaceholderText(QStringLiteral("New folder…"));
  // Enter on an empty or blank field closes the dialog as rejected and leaves `*chosen` untouched;
  // "  Work " is taken as "Work".
  QObject::connect(typed, &QLineEdit::returnPressed, dialog, [dialog, chosen, typed] {
    const QString name = typed->text().trimmed();
    if (name.isEmpty()) {
      dialog->reject();
      return;
    }
    *chosen = name;
    dialog->accept();
  });
  column->addSpacing(10);
  column->addWidget(typed);
  return dialog;
}

}  // namespace mp
