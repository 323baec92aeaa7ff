// JPEG pictures as the image services keep them: the bytes of a JPEG file in a blob, decoded
// and encoded with libjpeg-turbo. Damaged data never throws: decoding answers nothing.
#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>
#include <functional>
#include <optional>

namespace tarn {

// The file starts like a JPEG file (start-of-image marker followed by another marker).
bool HasJpegSignature(const QByteArray& bytes);

// The picture of a JPEG file; nothing (with the decoder's reason in *error) when the bytes
// are not a complete, readable JPEG picture.
std::optional<QImage> DecodeJpeg(const QByteArray& bytes, QString* error = nullptr);

// A JPEG file of the picture (quality 1 to 100); empty for a null picture.
QByteArray EncodeJpeg(const QImage& image, int quality = 90);

// The picture control of a form as the image services see it: the picture shown (null when
// the control is empty), the JPEG file it came from, and whether it is stretched to the
// control. The form sets OnChange to repaint its widget; no widget is involved here. A stored
// picture that could not be read marks the control unreadable until the next Show or Clear, so
// that the form says so in place of the picture.
class TPictureHolder {
public:
    void Show(const QImage& image, const QByteArray& jpeg = {});
    void Clear();
    void MarkUnreadable();
    bool IsEmpty() const { return image_.isNull(); }
    bool Unreadable() const { return unreadable_; }
    const QImage& Image() const { return image_; }
    // The JPEG bytes of the picture: the file it was shown from, else the picture encoded.
    QByteArray Jpeg() const;
    bool Stretch() const { return stretch_; }
    void SetStretch(bool stretch);

    std::function<void()> OnChange;

private:
    void Changed();
    QImage image_;
    QByteArray jpeg_;
    bool stretch_ = false;
    bool unreadable_ = false;
};

} // namespace tarn
