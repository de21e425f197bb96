#include "ui/pages/reminders/list_editor.h"

#include "ui/kit/titled_dialog.h"
#include "ui/pages/reminders/reminders_snapshot.h"
#include "ui/theme/item_palette.h"
#include "ui/theme/material_icon.h"
#include "ui/theme/theme_style.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mp {

namespace {


void showSwatches(const QList<QPushButton*>& swatches, Argb current) {
  for (QPushButton* s : swatches) {
    const Argb color = s->property("argb").toUInt();
    s->setIcon(color == current ? materialIcon(QStringLiteral("check"), Qt::white, 18) : QIcon());
    s->setChecked(color == current);
  }
}

}  // namespace

QDialog* makeListEditor(const Theme& theme, const ReminderList* list, std::shared_ptr<ListEditorDraft> draft,
                        QWidget* parent) {
  draft->name = list ? list->name : QString();
  draft->color = list ? list->color : kNewListColor;
  QVBoxLayout* column = nullptr;
  QDialog* dialog = makeTitledDialog(theme, QStringLiteral("listEditor"),
                                     list ? QStringLiteral("Edit list") : QStringLiteral("New list"), 380, parent,
                                     &column);
  auto* name = new QLineEdit(draft->name, dialog);
  name->setObjectName(QStringLiteral("listEditor.name"));
  name->setPlaceholderText(QStringLiteral("List name"));
  QObject::connect(name, &QLineEdit::textChanged, dialog, [draft](const QString& text) { draft->name = text; });
  column->addWidget(name);

  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  QList<QPushButton*> swatches;
  for (Argb color : kItemPalette) {
    auto* s = new QPushButton(dialog);
    s->setObjectName(QStringLiteral("listEditor.color.%1").arg(color, 8, 16, QLatin1Char('0')));
    s->setAccessibleName(QStringLiteral("Colour #") + QString::number(color & 0xFFFFFF, 16).rightJustified(6, '0'));
    s->setProperty("argb", color);
    s->setCheckable(true);
    s->setFixedSize(30, 30);
    s->setIconSize(QSize(18, 18));
    s->setCursor(Qt::PointingHandCursor);
    s->setStyleSheet(QStringLiteral("QPushButton { background: %1; border-radius: 15px; padding: 0; border: none; }")
                         .arg(cssColor(color)));
    swatches.append(s);
    row->addWidget(s);
  }
  for (QPushButton* s : swatches)
    QObject::connect(s, &QPushButton::clicked, dialog, [draft, s, swatches] {
      draft->color = s->property("argb").toUInt();
      showSwatches(swatches, draft->color);
    });
  showSwatches(swatches, draft->color);
  row->addStretch(1);
  column->addLayout(row);

  auto* buttons = new QHBoxLayout;
  auto add = [&](const char* key, const QString& label, int code, const char* kind) {
    auto* b = new QPushButton(label, dialog);
    b->setObjectName(QString::fromLatin1(key));
    if (kind) b->setProperty("kind", QString::fromLatin1(kind));
    QObject::connect(b, &QPushButton::clicked, dialog, [dialog, code] { dialog->done(code); });
    buttons->addWidget(b);
    return b;
  };
  if (list && list->id != QLatin1String("inbox")) {
    QPushButton* del = add("listEditor.delete", QStringLiteral("Delete"), kListDelete, "text");
    del->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(theme.colors.error)));
  }
  buttons->addStretch(1);
  add("listEditor.cancel", QStringLiteral("Cancel"), QDialog::Rejected, "text");
  add("listEditor.save", QStringLiteral("Save"), kListSave, nullptr)->setDefault(true);
  column->addLayout(buttons);
  name->setFocus(Qt::OtherFocusReason);
  return dialog;
}

}  // namespace mp
