#pragma once

#include "core/alerts/active_alert.h"
#include "ui/kit/view_context.h"

#include <functional>

class QWidget;

namespace mp {

// What the alert card offers for parts of the program the kit does not know,
// set once by the root view; an unset hook leaves its button out.
struct AlertCardHooks {
  // Whether the alert is about a mirrored phone notification still held.
  std::function<bool(const ViewContext& ctx, const ActiveAlert& alert)> hasPhoneChoices;
  // Opens that notification's menu under `anchor`; its choices that settle the item answer the alert.
  std::function<void(const ViewContext& ctx, QWidget* anchor, ActiveAlertPtr alert)> openPhoneChoices;
};

AlertCardHooks& alertCardHooks();

}  // namespace mp
