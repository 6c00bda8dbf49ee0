#pragma once
// The export component: writes the pages a page engine holds as one PDF
// file, or as one picture file per page (JPEG, BMP, WMF, EMF). Every file
// appears whole or not at all; a picture export that fails part way takes
// back the pages it had written.
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class QProgressDialog;

namespace zrep {

class Report;
struct ReportPage;
class TQRPrinter;

class TExportQR : public QObject {
    Q_OBJECT
public:
    explicit TExportQR(QObject *parent = nullptr);
    ~TExportQR() override;

    // The pages exported are those the engine holds when an export starts
    // (the prepared pages, or those of a loaded file).
    void setQRPrinter(TQRPrinter *printer) { m_printer = printer; }
    void setReport(Report *report);
    TQRPrinter *qrPrinter() const { return m_printer; }

    QImage::Format pixelFormat = QImage::Format_RGB32;
    double resolution = 150; // dots per inch of the page pictures
    int jpegQuality = 90;
    // A progress window ("Exportando...") while the files are written. It is
    // gone before an error is reported, so the error box is the one on top.
    bool showProgress = true;
    // Called with the error text when writing fails; by default the desk's
    // error box "Error exportando informe" is shown.
    std::function<void(const QString &error)> onError;

    // `fileName` is the name without extension; '\' counts as a folder
    // separator. PDF: fileName + ".PDF", pictureMode 1 for 256-colour Flate
    // pictures, 0 for JPEG pictures. The picture exports write fileName +
    // the page number in five digits + ".JPG", ".BMP", ".WMF" or ".EMF".
    // Each returns whether everything was written.
    bool exportToPDF(const QString &fileName, int pictureMode);
    bool exportToJPG(const QString &fileName);
    bool exportToBMP(const QString &fileName);
    bool exportToWMF(const QString &fileName);
    bool exportToEMF(const QString &fileName);

    QString errorString() const { return m_error; }
    QStringList writtenFiles() const { return m_written; }

    // The picture a page is exported as.
    QImage pagePicture(const ReportPage &page) const;

signals:
    void progress(int page, int pageCount);

private:
    enum class Kind { Jpeg, Bmp, Wmf, Emf };
    bool exportPictures(const QString &fileName, Kind kind);
    bool begin();
    bool fail(const QString &error);
    void openProgressWindow(int pages);
    void progressPage(int n, int count);

    std::unique_ptr<QProgressDialog> m_progressWindow;
    QPointer<TQRPrinter> m_printer;
    QString m_error;
    QStringList m_written;
};

} // namespace zrep
