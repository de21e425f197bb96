#pragma once

#include <QString>
#include <QStringList>

namespace mp {

// How a remote action reads and looks on a button, a menu entry or a row.
struct RemoteLook {
  QString label;
  QString icon;  // a Material icon name
};

// "Shut down" with the power icon, …; an unknown action reads as its own name.
RemoteLook remoteLook(const QString& action);

// The power actions another computer may take, in the order every list shows them.
const QStringList& remotePowerActions();
// Those of them that stand as buttons on a device card; the others go into its "More" menu.
bool isMainPowerAction(const QString& action);
// The actions that ask before they are sent: they end what the user is doing there.
bool asksFirst(const QString& action);

}  // namespace mp
