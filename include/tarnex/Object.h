#pragma once

#include <tarnex/Error.h>
#include <tarnex/export.h>

#include <QObject>
#include <QString>

#include <optional>

namespace tarnex {

/// Base of the classes a host creates or receives. A member called by name through the meta-object system
/// never lets an exception out; it leaves the failure in the object's last error instead, which stays until
/// the next by-name member call on the object (or ClearError).
class TARNEX_EXPORT Object : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qint32 LastErrorNumber READ LastErrorNumber)
    Q_PROPERTY(QString LastErrorSource READ LastErrorSource)
    Q_PROPERTY(QString LastErrorDescription READ LastErrorDescription)

public:
    /// An object without a last error; it counts as alive for canUnloadNow until destroyed.
    explicit Object(QObject *parent = nullptr);
    ~Object() override;

    /// The number of the last failed call, 0 when the last call succeeded.
    qint32 LastErrorNumber() const;
    /// "Class.Operation()" of the last failed call, empty when the last call succeeded.
    QString LastErrorSource() const;
    /// The description of the last failed call, empty when the last call succeeded.
    QString LastErrorDescription() const;
    /// Forgets the last error, so that LastErrorNumber is 0.
    Q_INVOKABLE void ClearError();

    /// The failure of the last call, if it failed.
    const std::optional<Error> &lastError() const { return m_lastError; }
    /// Throws the failure of the last call as tarnex::Error; does nothing when it succeeded.
    void raiseLastError() const;

protected:
    /// Runs one public operation: clears the last error, runs body, and turns a thrown error into the last
    /// error and the fallback result.
    template <class R, class F> R guarded(R fallback, F &&body) noexcept
    {
        ClearError();
        try {
            return body();
        } catch (const Error &e) {
            m_lastError = e;
        } catch (const std::exception &e) {
            m_lastError = Error(0, objectName(), QString::fromUtf8(e.what()));
        } catch (...) {
            m_lastError = Error(0, objectName(), QStringLiteral("unknown failure"));
        }
        return fallback;
    }
    /// As guarded; a failure that names no source of its own gets "<class>.<operation>()".
    template <class R, class F> R guarded(const char *operation, R fallback, F &&body) noexcept
    {
        return guarded<R>(fallback, [&]() -> R {
            try {
                return body();
            } catch (const Error &e) {
                if (!e.source().isEmpty())
                    throw;
                throw Error(e.number(), sourceOf(operation), e.description());
            }
        });
    }
    /// "<class>.<operation>()", the source of a failure of an operation of this object.
    QString sourceOf(const char *operation) const;
    /// As guarded, for an operation without a result.
    template <class F> void guardedVoid(F &&body) noexcept
    {
        guarded<int>(0, [&] {
            body();
            return 0;
        });
    }

private:
    std::optional<Error> m_lastError;
};

} // namespace tarnex
