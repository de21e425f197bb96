#pragma once

#include "ui/theme/theme.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QDialog;
class QWidget;

namespace mp {

// "Move to folder": one entry per folder, then a field for a new one. An
// entry or the field's text, trimmed and not empty, is put in `*chosen` and
// accepts the dialog; anything else leaves it none.
QDialog* makeMoveToFolderDialog(const Theme& theme, const QStringList& folders,
                                std::shared_ptr<std::optional<QString>> chosen, QWidget* parent);

}  // namespace mp
