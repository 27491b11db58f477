#include <tarnex/CSysCfgDb.h>
#include <tarnex/CTarnex.h>
#include <tarnex/tarnex.h>

#include <atomic>

namespace tarnex {

namespace {
std::atomic<int> g_liveObjects{0};
}

Error::Error(qint32 number, QString source, QString description)
    : m_number(number), m_source(std::move(source)), m_description(std::move(description)),
      m_what(m_description.toStdString())
{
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
    return QStringLiteral("%1.%2()").arg(QLatin1String(metaObject()->className()), QLatin1String(operation));
}

void Object::raiseLastError() const
{
    if (m_lastError)
        throw *m_lastError;
}

QObject *createObject(const QString &className)
{
    if (className == QLatin1String("CTarnex"))
        return new CTarnex;
    if (className == QLatin1String("CSysCfgDb"))
        return new CSysCfgDb;
    return nullptr;
}

bool canUnloadNow()
{
    return g_liveObjects.load() == 0;
}

} // namespace tarnex
