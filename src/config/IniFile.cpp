#include "config/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

QString folded(const QString &name)
{
    return name.toCaseFolded();
}

bool isAscii(const char *data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        if (static_cast<uchar>(data[i]) >= 0x80)
            return false;
    }
    return true;
}

bool isValidUtf8(const QByteArray &bytes)
{
    if (isAscii(bytes.constData(), bytes.size()))
        return true;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    Q_UNUSED(text);
    return !decoder.hasError();
}

} // namespace

IniFile::IniFile() : m_eol("\r\n") {}

IniFile IniFile::fromBytes(const QByteArray &bytes)
{
    IniFile ini;
    ini.m_bytes = bytes;
    ini.detectEncoding();
    ini.parse();
    return ini;
}

IniFile IniFile::fromFile(const QString &path)
{
    const QFileInfo info(path);
    IniFile ini;
    if (!info.exists() && !info.isSymLink()) {
        ini.m_origin = Origin::Missing;
        return ini;
    }
    // only regular files: a FIFO or a device would block or never end
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        ini.m_origin = Origin::Unreadable;
        return ini;
    }
    ini = fromBytes(file.readAll());
    ini.m_origin = file.error() == QFileDevice::NoError ? Origin::Read : Origin::Unreadable;
    return ini;
}

void IniFile::detectEncoding()
{
    const auto starts = [this](const char *mark) { return m_bytes.startsWith(QByteArrayView(mark)); };
    if (starts("\xEF\xBB\xBF")) {
        m_encoding = Encoding::Utf8;
        m_dataBegin = 3;
    } else if (starts("\xFF\xFE")) {
        m_encoding = Encoding::Utf16LE;
        m_dataBegin = 2;
    } else if (starts("\xFE\xFF")) {
        m_encoding = Encoding::Utf16BE;
        m_dataBegin = 2;
    } else {
        m_encoding = isValidUtf8(m_bytes) ? Encoding::Utf8 : Encoding::Gb18030;
        m_dataBegin = 0;
    }
    m_unit = m_encoding == Encoding::Utf16LE || m_encoding == Encoding::Utf16BE ? 2 : 1;
}

char16_t IniFile::unitAt(qsizetype pos) const
{
    const auto byte = [this](qsizetype i) { return static_cast<char16_t>(static_cast<uchar>(m_bytes[i])); };
    switch (m_encoding) {
    case Encoding::Utf16LE:
        return byte(pos) | char16_t(byte(pos + 1) << 8);
    case Encoding::Utf16BE:
        return char16_t(byte(pos) << 8) | byte(pos + 1);
    default:
        return byte(pos);
    }
}

bool IniFile::isBlank(qsizetype pos) const
{
    const char16_t u = unitAt(pos);
    return u == u' ' || (u >= 0x09 && u <= 0x0D);
}

QString IniFile::decode(qsizetype begin, qsizetype end, QStringDecoder *gbk) const
{
    const char *data = m_bytes.constData() + begin;
    const qsizetype size = end - begin;
    switch (m_encoding) {
    case Encoding::Utf8:
        return QString::fromUtf8(data, size);
    case Encoding::Gb18030: {
        if (isAscii(data, size))
            return QString::fromLatin1(data, size);
        // every slice starts and ends at an ASCII byte, so no state carries from one to the next
        return gbk->decode(QByteArrayView(data, size));
    }
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        QString text(size / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i)
            text[i] = QChar(unitAt(begin + 2 * i));
        return text;
    }
    }
    return QString();
}

QByteArray IniFile::encode(const QString &text) const
{
    switch (m_encoding) {
    case Encoding::Utf8:
        return text.toUtf8();
    case Encoding::Gb18030: {
        QStringEncoder encoder("GB18030");
        return encoder.encode(text);
    }
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        QByteArray bytes;
        bytes.reserve(text.size() * 2);
        for (QChar c : text) {
            const char hi = static_cast<char>(c.unicode() >> 8);
            const char lo = static_cast<char>(c.unicode() & 0xFF);
            bytes.append(m_encoding == Encoding::Utf16LE ? lo : hi);
            bytes.append(m_encoding == Encoding::Utf16LE ? hi : lo);
        }
        return bytes;
    }
    }
    return QByteArray();
}

void IniFile::parse()
{
    m_lines.clear();
    m_sections.clear();
    m_sectionIndex.clear();
    m_dataEnd = m_dataBegin + (m_bytes.size() - m_dataBegin) / m_unit * m_unit;

    // split into lines; a CR before the LF belongs to the line break
    bool eolSeen = false;
    for (qsizetype pos = m_dataBegin, start = m_dataBegin; pos <= m_dataEnd; pos += m_unit) {
        if (pos == m_dataEnd) {
            if (start < m_dataEnd)
                m_lines.append({start, m_dataEnd, m_dataEnd});
            break;
        }
        if (unitAt(pos) != u'\n')
            continue;
        const bool cr = pos > start && unitAt(pos - m_unit) == u'\r';
        if (!eolSeen) {
            m_eol = encode(cr ? QStringLiteral("\r\n") : QStringLiteral("\n"));
            eolSeen = true;
        }
        m_lines.append({start, cr ? pos - m_unit : pos, pos + m_unit});
        start = pos + m_unit;
    }
    if (!eolSeen)
        m_eol = encode(QStringLiteral("\r\n"));

    std::optional<QStringDecoder> gbk;
    if (m_encoding == Encoding::Gb18030)
        gbk.emplace("GB18030");
    QStringDecoder *decoder = gbk ? &*gbk : nullptr;

    Section *current = nullptr; // lines before the first header belong to no section
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        qsizetype b = m_lines[i].begin;
        qsizetype e = m_lines[i].end;
        while (b < e && isBlank(b))
            b += m_unit;
        while (e > b && isBlank(e - m_unit))
            e -= m_unit;
        if (b == e || unitAt(b) == u';')
            continue;
        if (unitAt(b) == u'[') {
            qsizetype close = e;
            for (qsizetype p = e - m_unit; p > b; p -= m_unit) {
                if (unitAt(p) == u']') {
                    close = p;
                    break;
                }
            }
            qsizetype nb = b + m_unit;
            qsizetype ne = close;
            while (nb < ne && isBlank(nb))
                nb += m_unit;
            while (ne > nb && isBlank(ne - m_unit))
                ne -= m_unit;
            m_sections.append(Section{i, {}});
            current = &m_sections.last();
            const QString name = folded(decode(nb, ne, decoder));
            if (!m_sectionIndex.contains(name))
                m_sectionIndex.insert(name, m_sections.size() - 1);
            continue;
        }
        if (!current)
            continue;
        current->lastLine = i;
        qsizetype eq = b;
        while (eq < e && unitAt(eq) != u'=')
            eq += m_unit;
        if (eq == e)
            continue; // a key without '=' has no value
        qsizetype ke = eq;
        while (ke > b && isBlank(ke - m_unit))
            ke -= m_unit;
        qsizetype vb = eq + m_unit;
        while (vb < e && isBlank(vb))
            vb += m_unit;
        const QString key = folded(decode(b, ke, decoder));
        if (current->keys.contains(key))
            continue;
        Entry entry;
        entry.value = decode(vb, e, decoder);
        // an empty value is written right after the '=', ahead of any blanks that follow it
        entry.valueBegin = vb < e ? vb : eq + m_unit;
        entry.valueEnd = vb < e ? e : eq + m_unit;
        current->keys.insert(key, entry);
    }
}

std::optional<QString> IniFile::value(const QString &section, const QString &key) const
{
    const auto s = m_sectionIndex.constFind(folded(section));
    if (s == m_sectionIndex.constEnd())
        return std::nullopt;
    const Section &sec = m_sections[*s];
    const auto k = sec.keys.constFind(folded(key));
    if (k == sec.keys.constEnd())
        return std::nullopt;
    QString v = k->value;
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) &&
        v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    if (v.size() > MaxValueLength) {
        // never leave half of a surrogate pair behind
        v.truncate(v.at(MaxValueLength - 1).isHighSurrogate() ? MaxValueLength - 1 : MaxValueLength);
    }
    return v;
}

bool IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    const auto s = m_sectionIndex.constFind(folded(section));
    if (s != m_sectionIndex.constEnd()) {
        const Section &sec = m_sections[*s];
        const auto k = sec.keys.constFind(folded(key));
        if (k != sec.keys.constEnd()) {
            const QByteArray encoded = encode(value);
            const qsizetype length = k->valueEnd - k->valueBegin;
            if (QByteArrayView(m_bytes).sliced(k->valueBegin, length) == QByteArrayView(encoded))
                return false;
            m_bytes.replace(k->valueBegin, length, encoded);
        } else {
            const Line &after = m_lines[sec.lastLine];
            QByteArray insert = after.next == after.end ? m_eol : QByteArray();
            insert += encode(key + QLatin1Char('=') + value) + m_eol;
            m_bytes.insert(after.next, insert);
        }
    } else {
        const bool endsInBreak = m_dataEnd == m_dataBegin || unitAt(m_dataEnd - m_unit) == u'\n';
        QByteArray insert = endsInBreak ? QByteArray() : m_eol;
        insert += encode(QLatin1Char('[') + section + QLatin1Char(']')) + m_eol;
        insert += encode(key + QLatin1Char('=') + value) + m_eol;
        m_bytes.insert(m_dataEnd, insert);
    }
    parse();
    return true;
}

bool IniFile::save(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(m_bytes) != m_bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

std::optional<QString> IniFile::read(const QString &fileName, const QString &section, const QString &key)
{
    return fromFile(resolve(fileName)).value(section, key);
}

bool IniFile::write(const QString &fileName, const QString &section, const QString &key, const QString &value)
{
    const QString path = resolve(fileName);
    IniFile ini = fromFile(path);
    if (ini.origin() == Origin::Unreadable)
        return false;
    if (ini.origin() == Origin::Read && !QFileInfo(path).isWritable())
        return false; // a read-only file stays as its owner left it, even in a writable folder
    if (!ini.setValue(section, key, value))
        return true;
    return ini.save(path);
}

QString IniFile::systemFolder()
{
    const QString folder = qEnvironmentVariable("TARNEX_SYSTEM_DIR");
    return folder.isEmpty() ? QStringLiteral("/etc/tarnex") : folder;
}

QString IniFile::resolve(const QString &fileName)
{
    const bool bare = !fileName.contains(QLatin1Char('/')) && !fileName.contains(QLatin1Char('\\'));
    const QString path =
        bare ? QDir(systemFolder()).filePath(fileName) : QFileInfo(fileName).absoluteFilePath();
    const QFileInfo info(path);
    if (fileName.isEmpty() || info.exists())
        return path;
    const QDir folder = info.dir();
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return folder.filePath(name);
    }
    return path;
}
