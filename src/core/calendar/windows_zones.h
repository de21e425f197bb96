#pragma once

#include <QString>
#include <QStringView>

namespace mp {

// The zone id for a time-zone name found in a calendar: the twenty Windows
// names that calendar servers commonly write map to their IANA zone, any
// other name is returned as it stands.
QString zoneIdForName(QStringView name);

}  // namespace mp
