// The export panel: the file box with its default name, the file dialog, the
// export itself and the offer to open what was written.
#include "reports/qrprev.h"
#include "reports/qrprevparts.h"

#include "platform/db/moment.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QStandardPaths>

namespace {

// The busy pointer over the whole program while it is held, however the work ends.
class BusyPointer {
public:
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};

} // namespace

QString qrprev::exportPromptText()
{
    return QStringLiteral("Selecione o local para exportar!!! >>>=====================================================>");
}

QString qrprev::desktopFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    QDir().mkpath(folder);
    return folder;
}

int TQRStandardPreview::RadioGroup1ItemIndex() const
{
    return RadioGroup1Items->checkedId();
}

void TQRStandardPreview::SavePDFClick()
{
    pnExportar->show();
    Edit5->setText(qrprev::defaultExportName(qrprev::desktopFolder(), zdb::currentDateTime()));
}

void TQRStandardPreview::chooseExportFile()
{
    if (!OpenDialog1) {
        OpenDialog1 = zui::makeFileDialog(this, QString(), qrprev::desktopFolder());
        OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
        OpenDialog1->setFileMode(QFileDialog::AnyFile);
        OpenDialog1->setNameFilters({QStringLiteral("Adobe Acrobat Reader (*.pdf *.PDF)"),
                                     QStringLiteral("Image Compactada JPG (*.jpg *.JPG)"),
                                     QStringLiteral("Image Bitmap (*.bmp *.BMP)"),
                                     QStringLiteral("Windows Media File (*.wmf *.WMF)"),
                                     QStringLiteral("Imagem de impressão EMF (*.emf *.EMF)")});
    }
    OpenDialog1->setDirectory(qrprev::desktopFolder());
    const int index = RadioGroup1ItemIndex();
    // The picture kinds share the filter of their own extension; both PDF items the first.
    OpenDialog1->selectNameFilter(OpenDialog1->nameFilters().value(qMax(0, index - 1)));
    if (!runDialog(*OpenDialog1) || OpenDialog1->selectedFiles().isEmpty())
        return;
    Edit5->setText(qrprev::exportNameFromChoice(OpenDialog1->selectedFiles().constFirst()));
}

void TQRStandardPreview::Edit5Click()
{
    chooseExportFile();
}

void TQRStandardPreview::suiImagePanel1Click()
{
    chooseExportFile();
}

void TQRStandardPreview::suiButton12Click()
{
    pnExportar->hide();
}

void TQRStandardPreview::suiButton10Click()
{
    BusyPointer busy;
    const QString box = Edit5->text();
    if (box.isEmpty() || box == qrprev::exportPromptText()) {
        chooseExportFile();
        return;
    }
    // The file written is the one the box names (a bare name lands on the desktop).
    const QString name = QFileInfo(box).isRelative() ? QDir(qrprev::desktopFolder()).filePath(box) : box;
    ExportQR1->setQRPrinter(m_printer);
    bool written = false;
    switch (RadioGroup1ItemIndex()) {
    case 0: written = ExportQR1->exportToPDF(name, 1); break;
    case 1: written = ExportQR1->exportToPDF(name, 0); break;
    case 2: written = ExportQR1->exportToJPG(name); break;
    case 3: written = ExportQR1->exportToBMP(name); break;
    case 4: written = ExportQR1->exportToWMF(name); break;
    case 5: written = ExportQR1->exportToEMF(name); break;
    default: break;
    }
    // A failure was reported by the export itself; offering to open a file
    // that was never written would tell the user it was.
    // The box holds the name without what the export adds (".PDF", or a page
    // number and the picture's extension), so the offer names the file
    // actually written: the PDF, or the first page of a picture export.
    if (written && !ExportQR1->writtenFiles().isEmpty()) {
        const QString first = ExportQR1->writtenFiles().constFirst();
        const int answer = zui::messageDlg(QStringLiteral("O relatório foi salvo em ") + first + QStringLiteral("!\r")
                                               + QStringLiteral("Deseja ir para a pasta do arquivo?"),
                                           zui::MsgType::Confirmation, zui::MbYes | zui::MbNo);
        if (answer == zui::MbYes)
            qrprev::openWithDesktop(first);
    }
    pnExportar->hide();
}
