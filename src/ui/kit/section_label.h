#pragma once

#include "ui/theme/theme.h"

#include <QWidget>

#include <optional>

namespace mp {

// The small upper-case caption above a section, with an optional control at its right.
class SectionLabel : public QWidget {
  Q_OBJECT

 public:
  SectionLabel(const Theme& theme, const QString& text, QWidget* trailing = nullptr,
               std::optional<Argb> color = std::nullopt, QWidget* parent = nullptr);
  QString text() const;
};

// The centred block where a list is empty: an icon in a tinted circle, a bold
// title and an optional explanation.
class EmptyHint : public QWidget {
  Q_OBJECT

 public:
  EmptyHint(const Theme& theme, const QString& icon, const QString& title, const QString& text = {},
            QWidget* parent = nullptr);
};

}  // namespace mp
