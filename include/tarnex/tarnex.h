#pragma once

#include <tarnex/Error.h>
#include <tarnex/Object.h>
#include <tarnex/export.h>

#include <QObject>
#include <QString>

/// The component's own names: the factory, the error type (Error) and the base of its public classes
/// (Object).
namespace tarnex {

/// Creates a public object by class name, "CTarnex" or "CSysCfgDb" (the caller owns it); nullptr for any
/// other name.
TARNEX_EXPORT QObject *createObject(const QString &className);

/// True when no object of the component is alive, so that a host may unload the library.
TARNEX_EXPORT bool canUnloadNow();

} // namespace tarnex
