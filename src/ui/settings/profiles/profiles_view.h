#pragma once

#include "core/records/record_ptrs.h"
#include "ui/kit/reactive_view.h"
#include "ui/kit/view_context.h"

#include <QCoroTask>

class QVBoxLayout;

namespace mp {

class KeyedChildren;

// The "profiles" settings section: a card per alert profile (test, edit,
// duplicate, delete) and "New profile". It keeps no copy of the profiles:
// the cards are kept by profile id and refreshed in place from the state.
class ProfilesView : public ReactiveView {
  Q_OBJECT

 public:
  explicit ProfilesView(const ViewContext& context, QWidget* parent = nullptr);
  ~ProfilesView() override;

  // Each ends when its editor has closed.
  QCoro::Task<> edit(const QString& id);
  QCoro::Task<> duplicate(const QString& id);
  QCoro::Task<> addNew();
  // Deletes at once; the snack bar's "Undo" stores the same profile again.
  QCoro::Task<> remove(const QString& id);
  void test(const QString& id);

 protected:
  void refresh() override;

 private:
  AlertProfilePtr find(const QString& id) const;

  ViewContext _context;
  QVBoxLayout* _cards;
  std::unique_ptr<KeyedChildren> _kept;
};

}  // namespace mp
