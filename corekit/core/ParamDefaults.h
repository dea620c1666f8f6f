// What each system parameter stands for while the account set holds no
// value for it (or an empty one): the value its parameter form shows and
// stores when it has never been saved. Commfun::GetSysParams applies this
// table, so every reader of a parameter sees the same value the form shows.
#pragma once

#include <QtCore/QString>

namespace ck {

// The default text of `key` (case ignored); empty for a key without one.
// SYS0017 has none here: an empty backup folder means the home folder's
// Data/ folder, which its readers work out (backupFolder()).
QString sysParamDefault(const QString &key);

} // namespace ck
