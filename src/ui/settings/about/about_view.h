#pragma once

#include "ui/kit/reactive_view.h"
#include "ui/kit/view_context.h"

#include <QStringList>

namespace mp {

// The roadmap rows of the about section, in order.
const QStringList& aboutRoadmap();

// The "about" settings section: the product card and a short roadmap. It
// opens no address and holds no link. The mark follows the accent colour.
class AboutView : public ReactiveView {
  Q_OBJECT

 public:
  AboutView(const ViewContext& context, QWidget* parent = nullptr);

 protected:
  void refresh() override;

 private:
  ViewContext _context;
  QWidget* _mark;
};

}  // namespace mp
