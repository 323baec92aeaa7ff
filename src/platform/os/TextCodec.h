// Conversions at the edges where the system works on bytes of the Chinese code page.
#pragma once
#include <QByteArray>
#include <QString>

namespace tarn::os {

QByteArray toGbk(const QString& text);        // GB18030 superset of GBK; unmappable -> '?'
QString fromGbk(const QByteArray& bytes);
// Text of a file that came from an older installation: UTF-8 when valid, else GBK.
QString decodeLegacyText(const QByteArray& bytes);

} // namespace tarn::os
