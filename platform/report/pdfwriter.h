#pragma once
// A PDF 1.4 document whose pages are pictures: each page one image, centred
// on a US Letter sheet and kept in proportion. Written as it goes to a device
// (a QSaveFile, so the file appears whole or not at all).
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

class QIODevice;

namespace zrep {

enum class PdfPicture {
    Jpeg,    // DCT-compressed colour picture
    Indexed, // 256 colours at most, Flate-compressed
};

class PdfPictureWriter {
public:
    PdfPictureWriter(QIODevice *device, PdfPicture kind, int jpegQuality = 90);

    // Adds a page: 612 x 792 points, or 792 x 612 when landscape.
    bool addPage(const QImage &picture, bool landscape);
    // Writes the page tree, cross-reference table and trailer.
    bool finish(const QString &title = QString());

    QString errorString() const { return m_error; }

private:
    int reserveObject();
    bool beginObject(int number);
    bool write(const QByteArray &bytes);
    bool writeStream(int number, const QByteArray &dictionary, const QByteArray &data);

    QIODevice *m_device;
    PdfPicture m_kind;
    int m_quality;
    QList<qint64> m_offsets; // by object number - 1
    QList<int> m_pages;
    QString m_error;
};

} // namespace zrep
