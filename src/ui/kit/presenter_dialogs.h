#pragma once

#include "ui/kit/presenter.h"
#include "ui/theme/theme.h"

#include <QDialog>

class QCalendarWidget;
class QLineEdit;
class QTimeEdit;

namespace mp {

// The dialogs the presenter opens, in the theme's dialog look (surface, radius
// 22, title 19/700, content 14). Each is accepted by its confirm button.
QDialog* makeConfirmDialog(QWidget* parent, const Theme& theme, const ConfirmRequest& request);
QDialog* makePromptDialog(QWidget* parent, const Theme& theme, const PromptRequest& request, QLineEdit** edit);
// Accepts only a day within `bounds`.
QDialog* makeDateDialog(QWidget* parent, const Theme& theme, QDate initial, const DateBounds& bounds,
                        QCalendarWidget** calendar);
QDialog* makeTimeDialog(QWidget* parent, const Theme& theme, QTime initial, bool use24h, QTimeEdit** edit);

}  // namespace mp
