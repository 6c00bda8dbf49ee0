#pragma once
// A JPEG made by libjpeg-turbo straight from a picture's 32-bit BGRX pixels
// into memory, with libjpeg's default 2x2 chroma subsampling: the plain
// encoder the benchmarks set against Qt's writer.
#include <QImage>
#include <cstdio>
#include <jpeglib.h>

// The bytes are libjpeg's: the caller frees `data` with free().
struct BgrxJpeg {
    unsigned char *data = nullptr;
    unsigned long size = 0;
};

inline BgrxJpeg encodeBgrxJpeg(const QImage &picture, int quality)
{
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    BgrxJpeg out;
    jpeg_mem_dest(&c, &out.data, &out.size);
    c.image_width = JDIMENSION(picture.width());
    c.image_height = JDIMENSION(picture.height());
    c.input_components = 4;
    c.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<uchar *>(picture.constScanLine(int(c.next_scanline)));
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return out;
}
