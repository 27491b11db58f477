/*
 * Converts the description to UTF-8 at construction, so what() only returns a pointer.
 */
#include <tarnex/Error.h>

namespace tarnex {

Error::Error(qint32 number, QString source, QString description)
    : m_number(number), m_source(std::move(source)), m_description(std::move(description)),
      m_what(m_description.toStdString())
{
}

} // namespace tarnex
