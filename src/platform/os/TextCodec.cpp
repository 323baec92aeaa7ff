#include "platform/os/TextCodec.h"

#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace tarn::os {
namespace {

// One conversion through glibc's iconv. A sequence the converter rejects is replaced by
// `bad` and skipped (`skip` gives its length), so broken input never stops the conversion.
template <class SkipFn>
QByteArray Convert(const char* to, const char* from, const QByteArray& in, const QByteArray& bad,
                   SkipFn skip)
{
    QByteArray out;
    if (in.isEmpty())
        return out;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return out;

    out.reserve(in.size() * 2 + 16);
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = static_cast<size_t>(in.size());
    char buffer[4096];
    while (srcLeft > 0) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<qsizetype>(dst - buffer));
        if (rc != static_cast<size_t>(-1) || errno == E2BIG)
            continue;
        // EILSEQ: an invalid sequence; EINVAL: a sequence cut off at the end of the input.
        out.append(bad);
        const size_t n = errno == EINVAL ? srcLeft : std::min(srcLeft, skip(src, srcLeft));
        src += n;
        srcLeft -= n;
        iconv(cd, nullptr, nullptr, nullptr, nullptr); // back to the initial shift state
    }
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer, static_cast<qsizetype>(dst - buffer));
    iconv_close(cd);
    return out;
}

// Length of the UTF-8 sequence starting at p (at least 1).
size_t Utf8Length(const char* p, size_t left)
{
    const auto c = static_cast<unsigned char>(*p);
    size_t n = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    return std::min(n, left);
}

} // namespace

QByteArray toGbk(const QString& text)
{
    return Convert("GB18030", "UTF-8", text.toUtf8(), QByteArrayLiteral("?"), Utf8Length);
}

QString fromGbk(const QByteArray& bytes)
{
    // A bad byte becomes U+FFFD; resynchronise on the next byte.
    const QByteArray utf8 = Convert("UTF-8", "GB18030", bytes, QByteArrayLiteral("\xEF\xBF\xBD"),
                                    [](const char*, size_t) -> size_t { return 1; });
    return QString::fromUtf8(utf8);
}

QString decodeLegacyText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8); // drops a leading byte order mark
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return fromGbk(bytes);
}

} // namespace tarn::os
