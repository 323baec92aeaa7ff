/*
 * Converts between JPEG bytes and QImage through libjpeg, and keeps a form's picture together with
 * the file it came from. Decode and Encode do the library work on plain pointers; DecodeJpeg and
 * EncodeJpeg own the images and buffers around them and turn a failure into an empty result. CMYK
 * pictures take a second pass after decoding. TPictureHolder calls OnChange after it has updated
 * its fields.
 */
#include "shared/PictureCodec.h"
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <jerror.h>

namespace tarn {

namespace {

// libjpeg reports fatal errors through error_exit, which must not return: it jumps back to
// the setjmp of the function that started the work. Only C frames of the library and this
// handler lie in between, so no C++ object is skipped.
struct ErrorManager {
    // Must stay the first member: libjpeg knows only this part, and ErrorExit casts its address
    // back to the whole ErrorManager.
    jpeg_error_mgr pub;
    // Valid only while the Decode or Encode that set it is still running.
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    // Makes setjmp return 1, which leads to the cleanup branch of Decode or Encode.
    std::longjmp(err->jump, 1);
}

void SilentOutput(j_common_ptr) {} // nothing is printed

// Warnings are counted, except that a file cut short (which libjpeg would fill with grey)
// counts as damaged.
void EmitMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return; // trace messages
    // msg_code still names the early end of the file, so ErrorExit formats that as the reason.
    if (cinfo->err->msg_code == JWRN_JPEG_EOF)
        ErrorExit(cinfo);
    ++cinfo->err->num_warnings;
}

// Where the decoded lines go; allocated once the header is known.
struct DecodeTarget {
    QImage image;
    bool cmyk = false;
    bool invertedCmyk = false;
    uchar* allocate(int width, int height, int components)
    {
        // Four components go into RGB32 because it also has four bytes per pixel: the CMYK samples
        // fit as they come and CmykToRgb can rewrite them in place.
        const QImage::Format format = components == 1 ? QImage::Format_Grayscale8
                                      : components == 4 ? QImage::Format_RGB32
                                                         : QImage::Format_RGB888;
        image = QImage(width, height, format);
        return image.isNull() ? nullptr : image.bits();
    }
};

// Decodes into target; false with the library's message in err->message on any error.
bool Decode(const unsigned char* data, unsigned long size, DecodeTarget* target, ErrorManager* err)
{
    jpeg_decompress_struct cinfo;
    cinfo.err = jpeg_std_error(&err->pub);
    // Set after jpeg_std_error, which fills the whole structure with the library's defaults.
    err->pub.error_exit = ErrorExit;
    err->pub.output_message = SilentOutput;
    err->pub.emit_message = EmitMessage;
    err->message[0] = '\0';
    // Must come before the first library call that can fail, since ErrorExit jumps here.
    if (setjmp(err->jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    // libjpeg turns YCCK into CMYK but not CMYK into RGB, so such files leave here as CMYK. The
    // three choices give 1, 4 or 3 components, the cases allocate tells apart.
    cinfo.out_color_space = cinfo.jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&cinfo);
    uchar* bits = target->allocate(int(cinfo.output_width), int(cinfo.output_height), cinfo.output_components);
    if (!bits) {
        std::snprintf(err->message, sizeof err->message, "picture too large (%ux%u)", cinfo.output_width,
                      cinfo.output_height);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    target->cmyk = cmyk;
    target->invertedCmyk = cinfo.saw_Adobe_marker;
    // QImage pads its lines to 4 bytes: an RGB888 line of 10 pixels has 30 bytes of samples but a
    // stride of 32.
    const qsizetype stride = target->image.bytesPerLine();
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = bits + stride * qsizetype(cinfo.output_scanline);
        // Advances output_scanline, which ends the loop and places the next row.
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// CMYK samples (Adobe writes them inverted) to RGB32, in place: four bytes per pixel.
void CmykToRgb(QImage& image, bool inverted)
{
    for (int y = 0; y < image.height(); ++y) {
        uchar* p = image.scanLine(y);
        auto* out = reinterpret_cast<QRgb*>(p);
        for (int x = 0; x < image.width(); ++x) {
            // All four samples are read before out[x] overwrites the same bytes.
            int c = p[4 * x], m = p[4 * x + 1], ye = p[4 * x + 2], k = p[4 * x + 3];
            if (!inverted) {
                c = 255 - c;
                m = 255 - m;
                ye = 255 - ye;
                k = 255 - k;
            }
            // Here 255 means no ink, whichever way the file stored it. Samples 255, 128, 0 with k
            // = 255 give RGB 255, 128, 0; with k = 128 they give 128, 64, 0.
            out[x] = qRgb(c * k / 255, m * k / 255, ye * k / 255);
        }
    }
}

bool Encode(const QImage* rgb, int quality, unsigned char** buffer, unsigned long* size, ErrorManager* err)
{
    jpeg_compress_struct cinfo;
    cinfo.err = jpeg_std_error(&err->pub);
    err->pub.error_exit = ErrorExit;
    err->pub.output_message = SilentOutput;
    if (setjmp(err->jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    // The library allocates the output itself, as EncodeJpeg passes a null buffer and size 0; the
    // finished buffer belongs to the caller.
    jpeg_mem_dest(&cinfo, buffer, size);
    cinfo.image_width = JDIMENSION(rgb->width());
    cinfo.image_height = JDIMENSION(rgb->height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Needs in_color_space already set, and must precede jpeg_set_quality, whose tables it would
    // otherwise reset.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<uchar*>(rgb->constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

bool HasJpegSignature(const QByteArray& bytes)
{
    return bytes.size() >= 4 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8 && uchar(bytes[2]) == 0xFF;
}

std::optional<QImage> DecodeJpeg(const QByteArray& bytes, QString* error)
{
    if (!HasJpegSignature(bytes)) {
        if (error)
            *error = QStringLiteral("not a JPEG file");
        return std::nullopt;
    }
    ErrorManager err;
    DecodeTarget target;
    if (!Decode(reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<unsigned long>(bytes.size()),
                &target, &err)) {
        if (error)
            *error = QString::fromLocal8Bit(err.message);
        return std::nullopt;
    }
    if (target.cmyk)
        CmykToRgb(target.image, target.invertedCmyk);
    // The move is written out because a member of a local is not moved implicitly; without it the
    // optional would take a copy.
    return std::move(target.image);
}

QByteArray EncodeJpeg(const QImage& image, int quality)
{
    if (image.isNull())
        return {};
    // Gives the three bytes per pixel that Encode announces to the library.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    ErrorManager err;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool ok = Encode(&rgb, qBound(1, quality, 100), &buffer, &size, &err);
    QByteArray out;
    if (ok && buffer)
        out = QByteArray(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return out;
}

void TPictureHolder::Show(const QImage& image, const QByteArray& jpeg)
{
    // Both are replaced together: with no file given, jpeg_ becomes empty, so Jpeg() cannot return
    // the bytes of an earlier picture.
    image_ = image;
    jpeg_ = jpeg;
    unreadable_ = false;
    Changed();
}

void TPictureHolder::Clear()
{
    image_ = QImage();
    jpeg_.clear();
    unreadable_ = false;
    Changed();
}

void TPictureHolder::MarkUnreadable()
{
    unreadable_ = true;
    Changed();
}

QByteArray TPictureHolder::Jpeg() const
{
    // Handing back the original file avoids the loss of a second JPEG encoding.
    return jpeg_.isEmpty() ? EncodeJpeg(image_) : jpeg_;
}

void TPictureHolder::SetStretch(bool stretch)
{
    if (stretch_ == stretch)
        return;
    stretch_ = stretch;
    Changed();
}

void TPictureHolder::Changed()
{
    if (OnChange)
        OnChange();
}

} // namespace tarn
