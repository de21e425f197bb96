/*
 * Both widgets have a fixed size of zero; the banner counts one check when built and one more at
 * each activation of the application.
 */
#include "ui/kit/empty_placeholders.h"

#include <QGuiApplication>

namespace mp {

SetupBanner::SetupBanner(QWidget* parent) : QWidget(parent) {
  setFixedSize(0, 0);
  check();
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) check();
  });
}

WebWelcome::WebWelcome(QWidget* parent) : QWidget(parent) { setFixedSize(0, 0); }

}  // namespace mp
