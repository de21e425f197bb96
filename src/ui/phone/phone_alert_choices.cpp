/*
 * Both hooks look the phone item up afresh through phoneItemOfAlert(), so an item that went away
 * after the button was shown opens no menu.
 */
#include "ui/phone/phone_alert_choices.h"

#include "core/async/spawn.h"
#include "core/phone/phone_item_actions.h"
#include "core/state/app_state.h"
#include "ui/phone/phone_item_menu.h"

namespace mp {

AlertCardHooks phoneAlertCardHooks() {
  return {
      .hasPhoneChoices =
          [](const ViewContext& ctx, const ActiveAlert& alert) {
            return phoneItemOfAlert(alert, ctx.services.phoneHub) != nullptr;
          },
      .openPhoneChoices =
          [](const ViewContext& ctx, QWidget* anchor, ActiveAlertPtr alert) {
            if (!alert) return;
            const PhoneItemPtr item = phoneItemOfAlert(*alert, ctx.services.phoneHub);
            if (!item) return;
            AppState* state = ctx.state;
            // The callback shares ownership of the alert, which therefore lasts as long as the
            // menu; the state is a plain pointer and has to outlive it.
            spawn(showPhoneItemMenu(ctx, anchor, item, std::nullopt, [state, alert] { state->dismissAlert(alert); }),
                  QStringLiteral("phone alert menu"));
          },
  };
}

}  // namespace mp
