#pragma once

#include "ui/kit/page_context.h"
#include "ui/settings/frame/settings_page.h"
#include "ui/shell/frame_probe.h"

#include <QCoreApplication>

#include <memory>
#include <optional>

namespace mp::bench {

// The settings page at the main window's usual size, opened on `section` (none:
// the first one), through its first drawn frame.
inline std::unique_ptr<SettingsPage> settingsFirstFrame(const PageContext& context,
                                                        const std::optional<QString>& section = std::nullopt) {
  auto page = std::make_unique<SettingsPage>(context, section);
  page->resize(1360, 852);
  page->follow(section, true);
  auto* probe = new FrameProbe(page.get());
  bool drawn = false;
  QObject::connect(probe, &FrameProbe::painted, page.get(), [&] { drawn = true; });
  page->show();
  probe->request();
  while (!drawn) QCoreApplication::processEvents();
  return page;
}

}  // namespace mp::bench
