#include "config/IniFile.h"

#include "config/FileWatch.h"
#include "config/IniWriter.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QVarLengthArray>

#include <cerrno>

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

struct IniFile::Index
{
    std::vector<quint32> headers;  // where each section's header begins, in the file's order
    std::vector<quint32> sections; // open addressing by the hash of the folded name: number + 1, 0 free
    std::vector<quint32> keys;     // open addressing by section number and folded name: line + 1, 0 free
};

namespace {

bool isBlankChar(QChar c)
{
    return c == QLatin1Char(' ') || (c.unicode() >= 0x09 && c.unicode() <= 0x0D);
}

bool isBlankByte(char c)
{
    return c == ' ' || (c >= 0x09 && c <= 0x0D);
}

bool isAscii(const char *data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        if (static_cast<uchar>(data[i]) >= 0x80)
            return false;
    }
    return true;
}

char16_t foldedAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

// A name's hash over its case-folded code units, alike whichever way the name was folded: ASCII (nearly every
// name) eight bytes at a time with its letters lowered on the spot, any other name over its folded text.
quint32 mixed(quint64 h)
{
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 32;
    return quint32(h);
}

// readable: how far past the name the bytes may be read (a word is read whole and the bytes past the name
// masked off).
quint32 asciiHash(const char *data, qsizetype size, const char *readable, bool *ascii = nullptr)
{
    constexpr quint64 Ones = 0x0101010101010101ull;
    quint64 h = quint64(size) * 0x9E3779B97F4A7C15ull;
    quint64 all = 0;
    for (qsizetype i = 0; i < size; i += 8) {
        quint64 word = 0;
        const qsizetype left = size - i;
        if (data + i + 8 <= readable) {
            std::memcpy(&word, data + i, 8);
            if (left < 8)
                word &= ~quint64(0) >> (8 * (8 - left));
        } else {
            for (qsizetype k = left - 1; k >= 0; --k)
                word = (word << 8) | uchar(data[i + k]);
        }
        all |= word;
        // 'A' to 'Z' gain 0x20: the bytes at least 'A' and at most 'Z', found by their high bits
        const quint64 letters =
            (word + (0x80 - 'A') * Ones) & ~(word + (0x80 - 'Z' - 1) * Ones) & 0x80 * Ones;
        word += letters >> 2;
        h = (h ^ word) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    if (ascii)
        *ascii = (all & 0x80 * Ones) == 0;
    return mixed(h);
}

quint32 hashOf(QStringView folded)
{
    QVarLengthArray<char, 64> bytes(folded.size() + 8, 0);
    for (qsizetype i = 0; i < folded.size(); ++i) {
        if (folded[i].unicode() >= 0x80) {
            quint64 h = quint64(folded.size()) * 0xC2B2AE3D27D4EB4Full;
            for (const QChar c : folded)
                h = (h ^ c.unicode()) * 0x9E3779B97F4A7C15ull;
            return mixed(h);
        }
        bytes[i] = char(folded[i].unicode());
    }
    return asciiHash(bytes.constData(), folded.size(), bytes.constData() + bytes.size());
}

// A name as the index compares it: ASCII letters lowered, anything else case-folded.
QString foldedName(const QString &name)
{
    bool ascii = true;
    bool lower = true;
    for (const QChar c : name) {
        ascii = ascii && c.unicode() < 0x80;
        lower = lower && !(c.unicode() >= 'A' && c.unicode() <= 'Z');
    }
    if (!ascii)
        return name.toCaseFolded();
    if (lower)
        return name;
    QString folded = name;
    for (QChar &c : folded)
        c = QChar(foldedAscii(c.unicode()));
    return folded;
}

quint32 keyHash(quint32 section, quint32 name)
{
    return name ^ (section * 0x9E3779B1u);
}

// A table slot of a hash: its bits mixed, so that names alike in their last letters spread.
size_t slotOf(quint32 hash, size_t mask)
{
    hash ^= hash >> 16;
    hash *= 0x85EBCA6Bu;
    hash ^= hash >> 13;
    hash *= 0xC2B2AE35u;
    hash ^= hash >> 16;
    return hash & mask;
}

// How many times each of two bytes occurs: sixteen counters of a byte each, summed every 255 rounds, which
// the compiler turns into vector code.
std::pair<qsizetype, qsizetype> countBoth(const char *data, qsizetype size, char first, char second)
{
    qsizetype a = 0;
    qsizetype b = 0;
    qsizetype i = 0;
    while (size - i >= 16) {
        uchar ca[16] = {};
        uchar cb[16] = {};
        const qsizetype rounds = std::min<qsizetype>(255, (size - i) / 16);
        for (qsizetype r = 0; r < rounds; ++r, i += 16) {
            for (int j = 0; j < 16; ++j) {
                ca[j] += uchar(data[i + j] == first);
                cb[j] += uchar(data[i + j] == second);
            }
        }
        for (int j = 0; j < 16; ++j) {
            a += ca[j];
            b += cb[j];
        }
    }
    for (; i < size; ++i) {
        a += data[i] == first;
        b += data[i] == second;
    }
    return {a, b};
}

// A table of at least half again as many slots as it may ever hold: probes stay short.
std::vector<quint32> tableFor(qsizetype most)
{
    size_t size = 8;
    while (size < size_t(most) + size_t(most) / 2 + 1)
        size *= 2;
    return std::vector<quint32>(size, 0);
}

// Linear probing keeps equal names in the order they were put in: the first of the file is met first. A big
// table is mostly out of the cache: each name goes in some lines later, in the same order, its slot fetched
// meanwhile.
class Filling
{
public:
    void put(std::vector<quint32> &table, quint32 hash, quint32 value)
    {
        Pending &p = m_pending[m_next];
        if (p.table)
            finish(p);
        p = {&table, slotOf(hash, table.size() - 1), value + 1};
        __builtin_prefetch(&table[p.slot], 1);
        m_next = (m_next + 1) % Ahead;
    }
    void finish()
    {
        for (unsigned i = 0; i < Ahead; ++i) {
            Pending &p = m_pending[(m_next + i) % Ahead];
            if (p.table)
                finish(p);
        }
    }

private:
    static constexpr unsigned Ahead = 8;
    struct Pending
    {
        std::vector<quint32> *table = nullptr;
        size_t slot = 0;
        quint32 value = 0;
    };
    static void finish(Pending &p)
    {
        std::vector<quint32> &table = *p.table;
        const size_t mask = table.size() - 1;
        size_t slot = p.slot;
        while (table[slot] != 0)
            slot = (slot + 1) & mask;
        table[slot] = p.value;
        p.table = nullptr;
    }
    Pending m_pending[Ahead];
    unsigned m_next = 0;
};

template <class Match>
std::optional<quint32> probe(const std::vector<quint32> &table, quint32 hash, Match match)
{
    if (table.empty())
        return std::nullopt;
    const size_t mask = table.size() - 1;
    for (size_t slot = slotOf(hash, mask); table[slot] != 0; slot = (slot + 1) & mask) {
        if (match(table[slot] - 1))
            return table[slot] - 1;
    }
    return std::nullopt;
}

// The scripts a seal.ini holds: CJK ideographs, their radicals, punctuation and full-width forms, and the
// symbol blocks of the Chinese character sets (quotes, dashes, numbered and boxed signs).
bool isSealScript(char32_t c)
{
    return (c >= 0x2000 && c <= 0x2BFF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Whether bytes are valid UTF-8, and whether every character they decode to outside ASCII is of a script a
// seal.ini holds.
struct Utf8Reading
{
    bool valid = false;
    bool sealScript = false;
};

// Read on the bytes, as the UTF-8 decoder reads them: no overlong form, no surrogate, nothing past U+10FFFF,
// no sequence cut off at the end.
// Where a run of ASCII and CJK ideographs (U+3000 to U+9FFF, three bytes each beginning E3 to E9: no overlong
// form or surrogate among them) that begins at i ends, sixteen bytes at a time, on a character's first byte:
// in each block every byte must be ASCII, such a first byte, or a continuation byte exactly where one of the
// two bytes before it is a first byte.
qsizetype sealRun(const uchar *p, qsizetype i, qsizetype n)
{
#ifdef __SSE2__
    if (i < 2)
        return i;
    const __m128i firstAbove = _mm_set1_epi8(char(0xE2));
    const __m128i firstBelow = _mm_set1_epi8(char(0xEA));
    const __m128i continuationBelow = _mm_set1_epi8(char(0xC0));
    const __m128i zero = _mm_setzero_si128();
    const auto first = [&](__m128i v) {
        return _mm_and_si128(_mm_cmpgt_epi8(v, firstAbove), _mm_cmpgt_epi8(firstBelow, v));
    };
    qsizetype at = i;
    while (at + 16 <= n) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + at));
        const __m128i continuation = _mm_cmplt_epi8(v, continuationBelow);
        const __m128i ascii = _mm_cmpgt_epi8(v, _mm_set1_epi8(-1));
        const __m128i lead = first(v);
        const __m128i after =
            _mm_or_si128(first(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + at - 1))),
                         first(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + at - 2))));
        const __m128i known = _mm_or_si128(_mm_or_si128(ascii, lead), continuation);
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(known, zero)) != 0 ||
            _mm_movemask_epi8(_mm_xor_si128(continuation, after)) != 0)
            break;
        at += 16;
    }
    if (at == i)
        return i;
    // back to the first byte of a character the last block cut
    if (p[at - 1] >= 0xE3 && p[at - 1] <= 0xE9)
        return at - 1;
    if (p[at - 2] >= 0xE3 && p[at - 2] <= 0xE9)
        return at - 2;
    return at;
#else
    Q_UNUSED(p)
    Q_UNUSED(n)
    return i;
#endif
}

Utf8Reading readAsUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype n = bytes.size();
    bool sealScript = true;
    qsizetype i = 0;
    while (i < n) {
        i = sealRun(p, i, n);
        // runs of ASCII, eight bytes at a time
        while (i + 8 <= n) {
            quint64 word;
            std::memcpy(&word, p + i, 8);
            if (word & 0x8080808080808080ull)
                break;
            i += 8;
        }
        // runs of CJK ideographs (U+3000 to U+9FFF: no overlong form or surrogate among them), most of what
        // is not ASCII in a seal.ini
        while (i + 2 < n && p[i] >= 0xE3 && p[i] <= 0xE9 && (p[i + 1] & 0xC0) == 0x80 &&
               (p[i + 2] & 0xC0) == 0x80)
            i += 3;
        if (i >= n)
            break;
        const uchar lead = p[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (!sealScript) // only whether it is valid is left to tell
            return {bytes.sliced(i).isValidUtf8(), false};
        int more = 0;
        char32_t c = 0;
        uchar low = 0x80;
        uchar high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
            c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            c = lead & 0x0F;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            c = lead & 0x07;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return {false, false};
        }
        if (i + more >= n)
            return {false, false};
        for (int k = 1; k <= more; ++k) {
            const uchar next = p[i + k];
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
                return {false, false};
            c = (c << 6) | (next & 0x3F);
        }
        sealScript = isSealScript(c);
        i += 1 + more;
    }
    return {true, sealScript};
}

// Decoded a piece at a time, each piece ending after a line feed (never part of a GB18030 sequence), so that
// no copy of the whole file is made.
bool isValidGb18030(QByteArrayView bytes)
{
    constexpr qsizetype Piece = 64 * 1024;
    QString text;
    for (qsizetype begin = 0; begin < bytes.size();) {
        qsizetype end = std::min(bytes.size(), begin + Piece);
        if (end < bytes.size()) {
            const void *lf = std::memchr(bytes.data() + end, '\n', size_t(bytes.size() - end));
            end = lf ? static_cast<const char *>(lf) - bytes.data() + 1 : bytes.size();
        }
        QStringDecoder decoder("GB18030", QStringDecoder::Flag::Stateless);
        text = decoder.decode(bytes.sliced(begin, end - begin));
        if (decoder.hasError())
            return false;
        begin = end;
    }
    return true;
}

// The first byte of [p, end) that is one of the wanted (up to three), or end: sixteen bytes at a time where
// the processor compares them so, else eight, where a byte equal to a wanted one becomes zero and the lowest
// zero of a word is found exactly (a false zero can only follow a true one). readable: how far the bytes may
// be read.
template <char... Wanted> const char *firstOf(const char *p, const char *end, const char *readable)
{
#ifdef __SSE2__
    while (p < end && p + 16 <= readable) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        __m128i hits = _mm_setzero_si128();
        for (const char c : {Wanted...})
            hits = _mm_or_si128(hits, _mm_cmpeq_epi8(v, _mm_set1_epi8(c)));
        if (const int mask = _mm_movemask_epi8(hits))
            return std::min(end, p + qCountTrailingZeroBits(uint(mask)));
        p += 16;
    }
#endif
    constexpr quint64 Ones = 0x0101010101010101ull;
    constexpr quint64 Highs = 0x8080808080808080ull;
    while (p < end && p + 8 <= readable) {
        quint64 word;
        std::memcpy(&word, p, 8);
        quint64 zeros = 0;
        for (const char c : {Wanted...}) {
            const quint64 x = word ^ (uchar(c) * Ones);
            zeros |= (x - Ones) & ~x & Highs;
        }
        if (zeros)
            return std::min(end, p + (qCountTrailingZeroBits(zeros) >> 3));
        p += 8;
    }
    for (; p < end; ++p) {
        for (const char c : {Wanted...}) {
            if (*p == c)
                return p;
        }
    }
    return end;
}

bool isBlankInLine(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString notWritten(const QString &path, const QString &why)
{
    return QStringLiteral("%1 was not written: %2").arg(QDir::toNativeSeparators(path), why);
}

// The largest file whose parse is kept: what a parse holds stays in proportion to what the callers hold.
constexpr qsizetype KeptBytes = 1024 * 1024;

} // namespace

IniFile::IniFile() : m_eol("\r\n") {}

IniFile IniFile::fromBytes(const QByteArray &bytes)
{
    // Every record, dialog and directory reads the same few files again and again, mostly unchanged: the
    // last parses are kept with the bytes they came from, and bytes equal to those give the same parse.
    // The file is read every time, so a change is seen at the next read; a copy shares the parse.
    struct Parsed
    {
        QByteArray bytes;
        IniFile ini;
    };
    constexpr size_t Kept = 4;
    thread_local std::vector<Parsed> recent;
    for (auto it = recent.begin(); it != recent.end(); ++it) {
        if (it->bytes == bytes) {
            std::rotate(recent.begin(), it, it + 1);
            return recent.front().ini;
        }
    }
    IniFile ini;
    ini.m_bytes = bytes;
    ini.detectEncoding();
    ini.parse();
    // a big file is not kept: what a parse holds stays in proportion to what the callers hold
    if (bytes.size() > KeptBytes)
        return ini;
    if (recent.size() == Kept)
        recent.pop_back();
    recent.insert(recent.begin(), Parsed{bytes, ini});
    return ini;
}

IniFile IniFile::fromFile(const QString &path)
{
    // Every record, dialog and directory opens the same two files (CONVERT.INI, seal.ini) at every call,
    // mostly long unchanged: the last reads are kept with the state the file was read in, and a file opened
    // in that same state (identity, size, times settled before the read) gives the same parse unread. Where
    // the file is watched, a read no watch has told a change of since gives it without a look at the file.
    struct Seen
    {
        QString path;
        IniWriter::State state;
        IniFile ini;
        quint64 watched = 0;
    };
    constexpr size_t Kept = 4;
    thread_local std::vector<Seen> seen;
    const auto it = std::find_if(seen.begin(), seen.end(), [&path](const Seen &s) { return s.path == path; });
    const bool knownFile = it != seen.end();
    if (knownFile && it->watched != 0 && it->watched == FileWatch::current()) {
        std::rotate(seen.begin(), it, it + 1);
        return seen.front().ini;
    }
    // a file read before in a settled state is watched before the look, so that a change after it is told
    const quint64 watched =
        knownFile ? FileWatch::watch(QDir::cleanPath(QFileInfo(path).absoluteFilePath())) : 0;
    QByteArray bytes;
    IniWriter::State state;
    const IniWriter::Read read = IniWriter::read(path, &bytes, knownFile ? &it->state : nullptr, &state);
    if (read == IniWriter::Read::Unchanged) {
        it->watched = watched;
        std::rotate(seen.begin(), it, it + 1);
        return seen.front().ini;
    }
    if (knownFile)
        seen.erase(it);
    IniFile ini;
    if (read == IniWriter::Read::Whole)
        ini = fromBytes(bytes);
    ini.m_origin = read == IniWriter::Read::Whole     ? Origin::Read
                   : read == IniWriter::Read::Missing ? Origin::Missing
                                                      : Origin::Unreadable;
    if (read == IniWriter::Read::Whole && state.lasting && bytes.size() <= KeptBytes) {
        if (seen.size() == Kept)
            seen.pop_back();
        seen.insert(seen.begin(), Seen{path, state, ini, watched});
    }
    return ini;
}

IniFile::Encoding IniFile::detect(const QByteArray &bytes, qsizetype *dataBegin, bool *sealText)
{
    if (sealText)
        *sealText = false;
    const auto starts = [&bytes](const char *mark) { return bytes.startsWith(QByteArrayView(mark)); };
    *dataBegin = 0;
    if (starts("\xEF\xBB\xBF")) {
        *dataBegin = 3;
        return Encoding::Utf8;
    }
    if (starts("\xFF\xFE")) {
        *dataBegin = 2;
        return Encoding::Utf16LE;
    }
    if (starts("\xFE\xFF")) {
        *dataBegin = 2;
        return Encoding::Utf16BE;
    }
    // Many pairs of GBK bytes are valid UTF-8 as well (一业 is d2bb d2b5, Cyrillic һҵ to UTF-8), so valid
    // UTF-8 counts as UTF-8 only when it reads as the scripts a seal.ini holds, or when it is no GBK at all.
    const Utf8Reading utf8 = readAsUtf8(bytes);
    if (sealText)
        *sealText = utf8.valid && utf8.sealScript;
    if (utf8.valid && (utf8.sealScript || !isValidGb18030(bytes)))
        return Encoding::Utf8;
    return Encoding::Gb18030;
}

void IniFile::detectEncoding()
{
    m_encoding = detect(m_bytes, &m_dataBegin, &m_sealText);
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

QString IniFile::decode(qsizetype begin, qsizetype end) const
{
    const char *data = m_bytes.constData() + begin;
    const qsizetype size = end - begin;
    switch (m_encoding) {
    case Encoding::Utf8:
        return QString::fromUtf8(data, size);
    case Encoding::Gb18030: {
        if (isAscii(data, size))
            return QString::fromLatin1(data, size);
        // a decoder of its own for each name and value: a broken sequence spoils only the text it is in
        QStringDecoder gbk("GB18030", QStringDecoder::Flag::Stateless);
        return gbk.decode(QByteArrayView(data, size));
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

QByteArray IniFile::encode(const QString &text, Encoding encoding)
{
    switch (encoding) {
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
            bytes.append(encoding == Encoding::Utf16LE ? lo : hi);
            bytes.append(encoding == Encoding::Utf16LE ? hi : lo);
        }
        return bytes;
    }
    }
    return QByteArray();
}

qsizetype IniFile::lineEnd(qsizetype begin) const
{
    if (m_unit == 1) {
        // a line ends at CRLF, LF or a lone CR: the first CR or LF
        const char *data = m_bytes.constData() + begin;
        const size_t size = size_t(m_dataEnd - begin);
        const void *lf = std::memchr(data, '\n', size);
        const size_t beforeLf = lf ? size_t(static_cast<const char *>(lf) - data) : size;
        const void *cr = std::memchr(data, '\r', beforeLf);
        return begin + qsizetype(cr ? size_t(static_cast<const char *>(cr) - data) : beforeLf);
    }
    qsizetype pos = begin;
    while (pos < m_dataEnd && unitAt(pos) != u'\n' && unitAt(pos) != u'\r')
        pos += m_unit;
    return pos;
}

IniFile::LineParts IniFile::lineAt(qsizetype begin) const
{
    LineParts line;
    line.begin = begin;
    const qsizetype pos = lineEnd(begin);
    line.end = pos;
    line.next = pos;
    if (pos < m_dataEnd) {
        // a line ends at CRLF, LF or a lone CR, as the editors that write these files end them
        const bool crlf = unitAt(pos) == u'\r' && pos + m_unit < m_dataEnd && unitAt(pos + m_unit) == u'\n';
        line.next = pos + (crlf ? 2 : 1) * m_unit;
    }
    qsizetype b = line.begin;
    qsizetype e = line.end;
    if (m_unit == 1) {
        // the bytes themselves: every byte a line's structure rests on is ASCII, in GB18030 as in UTF-8
        const char *data = m_bytes.constData();
        while (b < e && isBlankByte(data[b]))
            ++b;
        while (e > b && isBlankByte(data[e - 1]))
            --e;
        if (b == e || data[b] == ';')
            return line;
        if (data[b] == '[') {
            const void *close = e - b > 1 ? memrchr(data + b + 1, ']', size_t(e - b - 1)) : nullptr;
            qsizetype nb = b + 1;
            qsizetype ne = close ? static_cast<const char *>(close) - data : e;
            while (nb < ne && isBlankByte(data[nb]))
                ++nb;
            while (ne > nb && isBlankByte(data[ne - 1]))
                --ne;
            line.kind = LineParts::Header;
            line.nameBegin = nb;
            line.nameEnd = ne;
            return line;
        }
        line.kind = LineParts::Text;
        const void *eqAt = std::memchr(data + b, '=', size_t(e - b));
        if (!eqAt)
            return line; // a key without '=' has no value
        const qsizetype eq = static_cast<const char *>(eqAt) - data;
        qsizetype ke = eq;
        while (ke > b && isBlankByte(data[ke - 1]))
            --ke;
        qsizetype vb = eq + 1;
        while (vb < e && isBlankByte(data[vb]))
            ++vb;
        line.kind = LineParts::Entry;
        line.nameBegin = b;
        line.nameEnd = ke;
        // an empty value is written right after the '=', ahead of any blanks that follow it
        line.valueBegin = vb < e ? vb : eq + 1;
        line.valueEnd = vb < e ? e : eq + 1;
        return line;
    }
    while (b < e && isBlank(b))
        b += m_unit;
    while (e > b && isBlank(e - m_unit))
        e -= m_unit;
    if (b == e || unitAt(b) == u';') {
        line.kind = LineParts::Nothing;
        return line;
    }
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
        line.kind = LineParts::Header;
        line.nameBegin = nb;
        line.nameEnd = ne;
        return line;
    }
    line.kind = LineParts::Text;
    qsizetype eq = b;
    while (eq < e && unitAt(eq) != u'=')
        eq += m_unit;
    if (eq == e)
        return line; // a key without '=' has no value
    qsizetype ke = eq;
    while (ke > b && isBlank(ke - m_unit))
        ke -= m_unit;
    qsizetype vb = eq + m_unit;
    while (vb < e && isBlank(vb))
        vb += m_unit;
    line.kind = LineParts::Entry;
    line.nameBegin = b;
    line.nameEnd = ke;
    // an empty value is written right after the '=', ahead of any blanks that follow it
    line.valueBegin = vb < e ? vb : eq + m_unit;
    line.valueEnd = vb < e ? e : eq + m_unit;
    return line;
}

quint32 IniFile::nameHash(qsizetype begin, qsizetype end) const
{
    if (m_unit == 1) {
        bool ascii = false;
        const quint32 hash =
            asciiHash(m_bytes.constData() + begin, end - begin, m_bytes.constData() + m_bytes.size(), &ascii);
        if (ascii)
            return hash;
    }
    return hashOf(decode(begin, end).toCaseFolded());
}

bool IniFile::nameIs(qsizetype begin, qsizetype end, const QString &folded) const
{
    if (m_unit == 1 && isAscii(m_bytes.constData() + begin, end - begin)) {
        if (end - begin != folded.size())
            return false;
        const char *data = m_bytes.constData() + begin;
        for (qsizetype i = 0; i < folded.size(); ++i) {
            if (foldedAscii(char16_t(data[i])) != folded.at(i).unicode())
                return false;
        }
        return true;
    }
    return decode(begin, end).toCaseFolded() == folded;
}

void IniFile::setDataEnd()
{
    // Offsets are 32 bits: a file is read as far as its first 4 GiB.
    m_dataEnd = m_dataBegin + (m_bytes.size() - m_dataBegin) / m_unit * m_unit;
    m_dataEnd =
        qMin<qsizetype>(m_dataEnd, qsizetype(std::numeric_limits<quint32>::max() - 8) / m_unit * m_unit);
}

template <class Found, class EolAt> void IniFile::scanBytes(Found &&found, EolAt &&eolAt) const
{
    // lineAt() for each line, on the bytes, looking at each byte about once: only what the index needs (no
    // value bounds), every search for a line break, '=' or ']' word by word
    const char *data = m_bytes.constData();
    const char *end = data + m_dataEnd;
    const char *readable = data + m_bytes.size();
    for (const char *p = data + m_dataBegin; p < end;) {
        const char *line = p;
        const char *b = p;
        while (b < end && isBlankInLine(*b))
            ++b;
        LineParts::Kind kind = LineParts::Nothing;
        const char *nameBegin = b;
        const char *nameEnd = b;
        const char *lineEnd = b;
        if (b < end && *b == '[') {
            lineEnd = firstOf<'\n', '\r'>(b + 1, end, readable);
            const char *e = lineEnd;
            while (e > b && isBlankInLine(e[-1]))
                --e;
            const void *close = e - b > 1 ? memrchr(b + 1, ']', size_t(e - b - 1)) : nullptr;
            nameBegin = b + 1;
            nameEnd = close ? static_cast<const char *>(close) : e;
            while (nameBegin < nameEnd && isBlankInLine(*nameBegin))
                ++nameBegin;
            while (nameEnd > nameBegin && isBlankInLine(nameEnd[-1]))
                --nameEnd;
            kind = LineParts::Header;
        } else if (b < end && *b != ';' && *b != '\n' && *b != '\r') {
            const char *eq = firstOf<'=', '\n', '\r'>(b, end, readable);
            if (eq < end && *eq == '=') {
                nameEnd = eq;
                while (nameEnd > b && isBlankInLine(nameEnd[-1]))
                    --nameEnd;
                kind = LineParts::Entry;
                lineEnd = firstOf<'\n', '\r'>(eq + 1, end, readable);
            } else {
                kind = LineParts::Text; // a key without '=' has no value
                lineEnd = eq;
            }
        } else if (b < end && *b == ';') {
            lineEnd = firstOf<'\n', '\r'>(b + 1, end, readable);
        }
        // a line ends at CRLF, LF or a lone CR, as the editors that write these files end them
        const char *next = lineEnd;
        if (lineEnd < end)
            next = lineEnd + (*lineEnd == '\r' && lineEnd + 1 < end && lineEnd[1] == '\n' ? 2 : 1);
        eolAt(lineEnd - data, next - data);
        found(kind, line - data, nameBegin - data, nameEnd - data);
#ifndef NDEBUG
        const LineParts parts = lineAt(line - data);
        Q_ASSERT(parts.kind == kind && parts.end == lineEnd - data && parts.next == next - data);
        Q_ASSERT(kind == LineParts::Nothing || kind == LineParts::Text ||
                 (parts.nameBegin == nameBegin - data && parts.nameEnd == nameEnd - data));
#endif
        if (next == line)
            break;
        p = next;
    }
}

void IniFile::parse()
{
    // The index holds no text: an offset in a table for each section and key (4 bytes, in tables at most
    // three times as large as what they hold), the text is decoded again from the bytes when it is asked
    // for. A header begins with '[' and a key holds '=': their number bounds each table, so the tables are
    // made once, at their size, in the order of the file, and never sorted.
    setDataEnd();
    auto index = std::make_shared<Index>();
    const auto [headers, keys] =
        countBoth(m_bytes.constData() + m_dataBegin, m_dataEnd - m_dataBegin, '[', '=');
    index->sections = tableFor(headers);
    index->keys = tableFor(keys);

    bool eolSeen = false;
    Filling filling;
    const auto found = [&](LineParts::Kind kind, qsizetype begin, qsizetype nameBegin, qsizetype nameEnd) {
        if (kind == LineParts::Header) {
            filling.put(index->sections, nameHash(nameBegin, nameEnd), quint32(index->headers.size()));
            index->headers.push_back(quint32(begin));
        } else if (kind == LineParts::Entry && !index->headers.empty()) {
            // lines before the first header belong to no section
            filling.put(index->keys,
                        keyHash(quint32(index->headers.size() - 1), nameHash(nameBegin, nameEnd)),
                        quint32(begin));
        }
    };
    const auto eolAt = [&](qsizetype end, qsizetype next) {
        if (!eolSeen && next > end) {
            m_eol = m_bytes.mid(end, next - end);
            eolSeen = true;
        }
    };
    if (m_unit == 1) {
        scanBytes(found, eolAt);
    } else {
        for (qsizetype pos = m_dataBegin; pos < m_dataEnd;) {
            const LineParts line = lineAt(pos);
            eolAt(line.end, line.next);
            found(line.kind, line.begin, line.nameBegin, line.nameEnd);
            if (line.next == pos)
                break;
            pos = line.next;
        }
    }
    filling.finish();
    if (!eolSeen)
        m_eol = encode(QStringLiteral("\r\n"), m_encoding);
    index->headers.shrink_to_fit();
    m_index = std::move(index);
}

std::optional<quint32> IniFile::findSection(const QString &section) const
{
    if (!m_index)
        return std::nullopt;
    // the first section of the name wins
    const QString name = foldedName(section);
    return probe(m_index->sections, hashOf(name), [&](quint32 number) {
        const LineParts header = lineAt(m_index->headers[number]);
        return nameIs(header.nameBegin, header.nameEnd, name);
    });
}

qsizetype IniFile::sectionEnd(quint32 section) const
{
    return section + 1 < m_index->headers.size() ? qsizetype(m_index->headers[section + 1]) : m_dataEnd;
}

std::optional<IniFile::LineParts> IniFile::findEntry(const QString &section, const QString &key) const
{
    const std::optional<quint32> s = findSection(section);
    if (!s)
        return std::nullopt;
    const qsizetype begin = m_index->headers[*s];
    const qsizetype end = sectionEnd(*s);
    const QString name = foldedName(key);
    // the first key of the name wins: candidates come in the order of the file
    LineParts found;
    const auto where = probe(m_index->keys, keyHash(*s, hashOf(name)), [&](quint32 at) {
        if (at < begin || at >= end)
            return false;
        found = lineAt(at);
        return nameIs(found.nameBegin, found.nameEnd, name);
    });
    if (!where)
        return std::nullopt;
    return found;
}

QString IniFile::unquotedValue(const LineParts &entry) const
{
    QString v = decode(entry.valueBegin, entry.valueEnd);
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) &&
        v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

std::optional<QString> IniFile::storedValue(const QString &section, const QString &key) const
{
    const std::optional<LineParts> entry = findEntry(section, key);
    if (!entry)
        return std::nullopt;
    return unquotedValue(*entry);
}

std::optional<QString> IniFile::value(const QString &section, const QString &key) const
{
    std::optional<QString> v = storedValue(section, key);
    if (v && v->size() > MaxValueLength) {
        // never leave half of a surrogate pair behind
        v->truncate(v->at(MaxValueLength - 1).isHighSurrogate() ? MaxValueLength - 1 : MaxValueLength);
    }
    return v;
}

QString IniFile::refusal(const QString &section, const QString &key, const QString &value)
{
    const auto breaking = [](const QString &text) -> QString {
        for (const QChar c : text) {
            if (c == QLatin1Char('\r'))
                return QStringLiteral("a carriage return (CR)");
            if (c == QLatin1Char('\n'))
                return QStringLiteral("a line feed (LF)");
            if (c == QChar(0))
                return QStringLiteral("a NUL character");
        }
        return QString();
    };
    const auto blankEdge = [](const QString &text) {
        return !text.isEmpty() && (isBlankChar(text.front()) || isBlankChar(text.back()));
    };
    if (const QString c = breaking(section); !c.isEmpty())
        return QStringLiteral("the section name \"%1\" holds %2").arg(section, c);
    if (const QString c = breaking(key); !c.isEmpty())
        return QStringLiteral("the key \"%1\" holds %2").arg(key, c);
    if (const QString c = breaking(value); !c.isEmpty())
        return QStringLiteral("the value of %1 holds %2").arg(key, c);
    // a read gives back at most MaxValueLength characters, and never half of a surrogate pair
    if (value.size() > MaxValueLength ||
        (value.size() == MaxValueLength && value.at(MaxValueLength - 1).isHighSurrogate()))
        return QStringLiteral("the value of %1 is %2 characters long; a read gives back at most %3")
            .arg(key)
            .arg(value.size())
            .arg(MaxValueLength);
    if (blankEdge(section))
        return QStringLiteral("the section name \"%1\" begins or ends with a blank").arg(section);
    if (section.contains(QLatin1Char(']')))
        return QStringLiteral("the section name \"%1\" holds the character ']'").arg(section);
    if (blankEdge(key))
        return QStringLiteral("the key \"%1\" begins or ends with a blank").arg(key);
    if (key.startsWith(QLatin1Char(';')) || key.startsWith(QLatin1Char('[')))
        return QStringLiteral("the key \"%1\" begins with the character '%2'").arg(key, key.front());
    if (key.contains(QLatin1Char('=')))
        return QStringLiteral("the key \"%1\" holds the character '='").arg(key);
    return QString();
}

QString IniFile::storedForm(const QString &value)
{
    // blanks at the edges survive the reader's trimming, and enclosing quotes its unquoting, only inside a
    // pair of quotes of their own
    const bool quoted = value.size() >= 2 &&
                        (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
                        value.back() == value.front();
    if (!value.isEmpty() && (quoted || isBlankChar(value.front()) || isBlankChar(value.back())))
        return QLatin1Char('"') + value + QLatin1Char('"');
    return value;
}

QByteArray IniFile::withValue(const QString &section, const QString &key, const QString &value,
                              Encoding encoding, qsizetype *line) const
{
    const QString stored = storedForm(value);
    QByteArray bytes = m_bytes;
    if (const std::optional<quint32> s = findSection(section)) {
        if (const std::optional<LineParts> entry = findEntry(section, key)) {
            bytes.replace(entry->valueBegin, entry->valueEnd - entry->valueBegin, encode(stored, encoding));
            *line = entry->begin;
        } else {
            // a new key goes after the header or the section's last line of text
            LineParts after = lineAt(m_index->headers[*s]);
            const qsizetype end = sectionEnd(*s);
            for (qsizetype pos = after.next; pos < end;) {
                const LineParts line = lineAt(pos);
                if (line.kind != LineParts::Nothing)
                    after = line;
                if (line.next == pos)
                    break;
                pos = line.next;
            }
            QByteArray insert = after.next == after.end ? m_eol : QByteArray();
            *line = after.next + insert.size();
            insert += encode(key + QLatin1Char('=') + stored, encoding) + m_eol;
            bytes.insert(after.next, insert);
        }
    } else {
        const bool endsInBreak = m_dataEnd == m_dataBegin || unitAt(m_dataEnd - m_unit) == u'\n' ||
                                 unitAt(m_dataEnd - m_unit) == u'\r';
        QByteArray insert = endsInBreak ? QByteArray() : m_eol;
        insert += encode(QLatin1Char('[') + section + QLatin1Char(']'), encoding) + m_eol;
        *line = m_dataEnd + insert.size();
        insert += encode(key + QLatin1Char('=') + stored, encoding) + m_eol;
        bytes.insert(m_dataEnd, insert);
    }
    return bytes;
}

std::optional<IniFile::Edit> IniFile::edited(const QString &section, const QString &key,
                                             const QString &value) const
{
    if (storedValue(section, key) == value)
        return std::nullopt;
    Edit edit;
    edit.encoding = m_encoding;
    edit.bytes = withValue(section, key, value, m_encoding, &edit.line);
    // A file of plain ASCII has no encoding of its own yet: its first other text goes in the encoding the
    // next read detects, UTF-8 for CJK text, GB18030 for letters a GBK workstation writes in its own way.
    qsizetype dataBegin = 0;
    if (m_dataBegin == 0 && m_encoding == Encoding::Utf8 && isAscii(m_bytes.constData(), m_bytes.size()) &&
        detect(edit.bytes, &dataBegin) != Encoding::Utf8) {
        QStringEncoder gbk("GB18030", QStringEncoder::Flag::Stateless);
        const QByteArray probe = gbk.encode(value);
        if (!gbk.hasError() && !probe.isEmpty()) {
            edit.encoding = Encoding::Gb18030;
            edit.bytes = withValue(section, key, value, Encoding::Gb18030, &edit.line);
        }
    }
    return edit;
}

bool IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    std::optional<Edit> edit = edited(section, key, value);
    if (!edit)
        return false;
    m_bytes = std::move(edit->bytes);
    m_encoding = edit->encoding;
    parse();
    return true;
}

bool IniFile::readsBackAs(const Edit &edit, const QString &section, const QString &key,
                          const QString &value) const
{
    // What a read of the new bytes gives, without parsing them again: they are the bytes parsed already with
    // one line changed or added, whose section and key come first of their names as they did before (the
    // key, or its section, was missing where it was added). So the encoding a read detects, and the value of
    // that line, are all that may differ.
    IniFile again;
    again.m_bytes = edit.bytes;
    // Text of ASCII and the scripts a seal.ini holds, written into such a file without a mark, keeps it
    // such a file, which a read takes as UTF-8: only other text needs the file's bytes looked at again.
    const auto sealText = [](const QString &text) {
        const QList<uint> ucs4 = text.toUcs4();
        return text.isValidUtf16() &&
               std::all_of(ucs4.begin(), ucs4.end(), [](uint c) { return c < 0x80 || isSealScript(c); });
    };
    if (m_encoding == Encoding::Utf8 && edit.encoding == Encoding::Utf8 && m_dataBegin == 0 && m_sealText &&
        sealText(section) && sealText(key) && sealText(value)) {
        again.m_dataBegin = 0;
    } else if (detect(again.m_bytes, &again.m_dataBegin) != edit.encoding) {
        return false;
    }
    again.m_encoding = edit.encoding;
    again.m_unit = m_unit;
    again.setDataEnd();
    if (edit.line >= again.m_dataEnd)
        return false;
    const LineParts line = again.lineAt(edit.line);
    return line.kind == LineParts::Entry && again.unquotedValue(line) == value;
}

bool IniFile::save(const QString &path, QString *error) const
{
    for (int attempt = 0;; ++attempt) {
        IniWriter writer(path);
        QString why;
        if (writer.begin(&why) && writer.commit(m_bytes, &why))
            return true;
        if (!writer.raced() || attempt >= 100) {
            if (error)
                *error = notWritten(path, why);
            return false;
        }
    }
}

IniFile IniFile::fromName(const QString &fileName)
{
    // the file of the exact name, where it opens, is the one resolve() would give: a name in another
    // letter case is looked for only where none opens
    const QString exact = exactPath(fileName);
    IniFile ini = fromFile(exact);
    if (ini.origin() != Origin::Read) {
        if (const QString resolved = resolve(fileName); resolved != exact)
            ini = fromFile(resolved);
    }
    return ini;
}

std::optional<QString> IniFile::read(const QString &fileName, const QString &section, const QString &key)
{
    return fromName(fileName).value(section, key);
}

bool IniFile::write(const QString &fileName, const QString &section, const QString &key, const QString &value,
                    QString *error)
{
    const QString path = resolve(fileName);
    const auto fail = [&](const QString &why) {
        if (error)
            *error = notWritten(path, why);
        return false;
    };
    if (const QString why = refusal(section, key, value); !why.isEmpty())
        return fail(why);
    // a new file is made without a turn: where another writer made it first, the write starts again on
    // what that one wrote
    for (int attempt = 0;; ++attempt) {
        IniWriter writer(path);
        QString why;
        if (!writer.begin(&why))
            return fail(why);
        IniFile ini;
        if (writer.exists()) {
            // a read-only file stays as its owner left it, even in a writable folder
            if (!writer.writable())
                return fail(QStringLiteral("it may not be written: %1").arg(systemError(EACCES)));
            ini = fromBytes(writer.bytes());
        }
        // one parse a write: of the bytes the file holds (none for a missing file)
        const std::optional<Edit> edit = ini.edited(section, key, value);
        if (!edit)
            return true;
        if (!ini.readsBackAs(*edit, section, key, value))
            return fail(
                writer.exists()
                    ? QStringLiteral("the value of %1 would not read back as written in the file's encoding")
                          .arg(key)
                    : QStringLiteral("the value of %1 would not read back as written").arg(key));
        if (writer.commit(edit->bytes, &why))
            return true;
        if (!writer.raced() || attempt >= 100)
            return fail(why);
    }
}

QString IniFile::systemFolder()
{
    const QString folder = qEnvironmentVariable("TARNEX_SYSTEM_DIR");
    return folder.isEmpty() ? QStringLiteral("/etc/tarnex") : folder;
}

namespace {

bool scanHoldsNameInAnyCase(const QString &folder, const QString &name)
{
    DIR *dir = opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return true; // let the listing decide
    bool found = false;
    while (const dirent *entry = readdir(dir)) {
        if (QFile::decodeName(entry->d_name).compare(name, Qt::CaseInsensitive) == 0) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

bool sameTime(const timespec &a, const timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Every record looks for a seal.ini beside the library, in a folder of thousands of names that mostly holds
// none: the answer of a scan is kept with the folder's identity and times, and holds for as long as they are
// the same, since no name comes or goes without changing them. Only a folder unchanged for a second before
// its scan is kept: a change in the same tick of the file system's clock would leave the times alike.
bool holdsNameInAnyCase(const QString &folder, const QString &name)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return scanHoldsNameInAnyCase(folder, name);
    struct Kept
    {
        QString folder;
        QString name;
        dev_t device = 0;
        ino_t inode = 0;
        timespec modified = {};
        timespec changed = {};
        bool holds = false;
    };
    constexpr size_t Most = 8;
    thread_local std::vector<Kept> kept;
    for (const Kept &k : kept) {
        if (k.device == st.st_dev && k.inode == st.st_ino && sameTime(k.modified, st.st_mtim) &&
            sameTime(k.changed, st.st_ctim) && k.name == name && k.folder == folder)
            return k.holds;
    }
    timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    const bool holds = scanHoldsNameInAnyCase(folder, name);
    const auto settled = [&now](const timespec &t) { return t.tv_sec + 1 < now.tv_sec; };
    if (settled(st.st_mtim) && settled(st.st_ctim)) {
        if (kept.size() == Most)
            kept.erase(kept.begin());
        kept.push_back(Kept{folder, name, st.st_dev, st.st_ino, st.st_mtim, st.st_ctim, holds});
    }
    return holds;
}

} // namespace

QString IniFile::exactPath(const QString &fileName)
{
    const bool bare = !fileName.contains(QLatin1Char('/')) && !fileName.contains(QLatin1Char('\\'));
    return bare ? QDir(systemFolder()).filePath(fileName) : QFileInfo(fileName).absoluteFilePath();
}

QString IniFile::resolve(const QString &fileName)
{
    const QString path = exactPath(fileName);
    if (fileName.isEmpty() || QFileInfo::exists(path))
        return path;
    return inOtherCase(path);
}

QString IniFile::inOtherCase(const QString &path)
{
    const QFileInfo info(path);
    const QDir folder = info.dir();
    // Most folders hold no such name (the library's folder may hold thousands of files): a plain scan of
    // the names says so without looking at each file; only a folder that does is listed as a whole.
    if (!holdsNameInAnyCase(folder.path(), info.fileName()))
        return path;
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return folder.filePath(name);
    }
    return path;
}
