#pragma once

#include <QCoroTask>
#include <QStringList>

namespace mp {

// `localAddresses()` asked on a pool thread, answered on the caller's thread:
// reading the interfaces may take a while on a busy system.
QCoro::Task<QStringList> lookUpLocalAddresses();

}  // namespace mp
