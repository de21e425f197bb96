// A wrapped label that remembers its measured heights answers exactly as a
// plain one would, for every width, and again after each of its inputs changes.
#include "ui/kit/wrap_label.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <functional>

using namespace mp;

namespace {

TEST(WrapLabel, MeasuresAsAPlainLabelBeforeAndAfterEachChange) {
  WrapLabel remembering;
  QLabel plain;
  plain.setWordWrap(true);
  const std::function<void(QLabel&)> changes[] = {
      [](QLabel& l) { l.setText(QStringLiteral("Free natural voices: human-sounding voices that run on this device.")); },
      [](QLabel& l) { l.setText(QStringLiteral("Short")); },
      [](QLabel& l) {
        QFont f = l.font();
        f.setPointSize(f.pointSize() * 2);
        l.setFont(f);
      },
      [](QLabel& l) { l.setContentsMargins(10, 4, 30, 4); },
      [](QLabel& l) { l.setMargin(6); },
      [](QLabel& l) { l.setIndent(12); },
      [](QLabel& l) { l.setText(QStringLiteral("A longer line again, long enough to wrap onto several lines at a narrow width.")); },
      [](QLabel& l) { l.setWordWrap(false); },
  };
  for (std::size_t step = 0; step < std::size(changes); ++step) {
    changes[step](remembering);
    changes[step](plain);
    // Each width twice, more widths than it remembers, so both the remembered and the evicted are read.
    for (int round = 0; round < 2; ++round)
      for (const int width : {40, 90, 160, 300, 600, 90, 1200})
        EXPECT_EQ(remembering.heightForWidth(width), plain.heightForWidth(width))
            << "change " << step << ", width " << width;
  }
}

}  // namespace
