/*
 * Counts live objects in one atomic shared by all threads and holds each object's last failure:
 * guarded() clears it before a call and fills it on a throw, the getters read it, raiseLastError
 * throws it again.
 */
#include <tarnex/Object.h>

#include "base/Object_p.h"

#include <atomic>

namespace tarnex {

namespace {
std::atomic<int> g_liveObjects{0};
}

int liveObjects()
{
    return g_liveObjects.load();
}

Object::Object(QObject *parent) : QObject(parent)
{
    ++g_liveObjects;
}

Object::~Object()
{
    --g_liveObjects;
}

qint32 Object::LastErrorNumber() const
{
    return m_lastError ? m_lastError->number() : 0;
}

QString Object::LastErrorSource() const
{
    return m_lastError ? m_lastError->source() : QString();
}

QString Object::LastErrorDescription() const
{
    return m_lastError ? m_lastError->description() : QString();
}

void Object::ClearError()
{
    m_lastError.reset();
}

QString Object::sourceOf(const char *operation) const
{
    // Uses the runtime class, so showAcc on a CTarnex gives "CTarnex.showAcc()".
    return QStringLiteral("%1.%2()").arg(QLatin1String(metaObject()->className()), QLatin1String(operation));
}

void Object::raiseLastError() const
{
    if (m_lastError)
        throw *m_lastError;
}

} // namespace tarnex
