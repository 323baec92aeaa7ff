#pragma once

#include <QColor>
#include <QImage>

namespace tarn::test {

// A small picture whose pixels are all set: an unfilled one would encode whatever memory held.
inline QImage FilledPicture()
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    return picture;
}

} // namespace tarn::test
