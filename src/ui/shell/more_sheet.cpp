/*
 * Builds a grid of tiles inside a sheet and gives the awaiting caller the number of the tile
 * picked. The sheet reports its choice as a string, so a tile's value is written as text and
 * parsed back once the sheet has ended.
 */
#include "ui/shell/more_sheet.h"

#include "ui/kit/grid_shortcut.h"
#include "ui/kit/presenter.h"

#include <QGridLayout>
#include <QWidget>

namespace mp {

QCoro::Task<std::optional<int>> showMoreSheet(Presenter& presenter, const Theme& theme, QWidget* parent,
                                              QList<MoreTile> tiles) {
  SheetRequest request{
      .title = QStringLiteral("More"),
      .content = [theme, tiles](std::function<void(const QString&)> choose) -> QWidget* {
        auto* grid = new QWidget;
        grid->setObjectName(QStringLiteral("moreSheet"));
        auto* layout = new QGridLayout(grid);
        layout->setContentsMargins(4, 4, 4, 12);
        layout->setSpacing(8);
        for (qsizetype i = 0; i < tiles.size(); ++i) {
          const MoreTile& t = tiles[i];
          const QString value = QString::number(t.value);
          // The click handler holds its own copies of choose and value, because it runs long after
          // this builder has returned.
          auto* tile = new GridShortcut(theme, t.icon, t.title, [choose, value] { choose(value); }, std::nullopt,
                                        t.count, grid);
          tile->setObjectName(QStringLiteral("more.") + value);
          // Three tiles to a row: index 4 lands in row 1, column 1.
          layout->addWidget(tile, static_cast<int>(i / 3), static_cast<int>(i % 3));
        }
        return grid;
      }};
  auto sheet = presenter.sheet(parent, std::move(request));
  const std::optional<QString> chosen = co_await std::move(sheet);
  if (!chosen) co_return std::nullopt;
  // A failed toInt() gives 0, which is also Today's section number, so the flag decides and not
  // the value.
  bool ok = false;
  const int value = chosen->toInt(&ok);
  if (!ok) co_return std::nullopt;
  co_return value;
}

}  // namespace mp
