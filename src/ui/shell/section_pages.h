#pragma once

#include "ui/kit/view_context.h"
#include "ui/shell/shell_fields.h"

#include <QStackedWidget>

namespace mp {

// The eleven section pages in one stack; all stay alive and keep their state,
// only the chosen one shows. The pages of later versions are placeholders
// that carry what the window hands them as properties.
class SectionPages : public QStackedWidget {
  Q_OBJECT

 public:
  SectionPages(const ViewContext& context, const ShellFields& fields, QWidget* parent = nullptr);

  // Hands the pages their values and shows the chosen one; the assistant page
  // is made anew for every new ask count.
  void apply(const ShellFields& fields);
  // The page of a section (inside its reading-width wrapper, if any).
  QWidget* page(int section) const;
  // How many assistant pages were made.
  int assistantBuilds() const { return _assistantBuilds; }

 private:
  QWidget* make(int section, const ShellFields& fields);

  ViewContext _context;
  int _askCount = 0;
  int _assistantBuilds = 0;
};

}  // namespace mp
