// Printing, printer set-up, and saving and loading prepared-report files.
#include "reports/qrprev.h"
#include "reports/qrprevparts.h"

#include "platform/report/reporterror.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/messagebox.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QTableView>
#include <QToolButton>
#include <memory>

using namespace zrep;

void TQRStandardPreview::PrintClick()
{
    // The pages on view are the ones printed, whether made here or loaded:
    // a new run of the report could print other data than the user looked at.
    if (!m_printer)
        return;
    try {
        m_printer->print();
    } catch (const ReportError &refused) {
        // No printer, or one that would not take the pages: the user must
        // know that nothing came out of it.
        zui::messageDlg(QStringLiteral("O relatório não foi impresso!\n") + refused.text(), zui::MsgType::Warning,
                        zui::MbOk);
    }
}

void TQRStandardPreview::PrintSetupClick()
{
    if (!m_printer)
        return;
    PrinterSettings &s = m_printer->printerSettings();
    QPrinter printer(QPrinter::HighResolution);
    if (!s.printerName.isEmpty())
        printer.setPrinterName(s.printerName);
    if (!s.outputFileName.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(s.outputFileName);
    }
    printer.setCopyCount(qMax(1, s.copies));
    printer.setCollateCopies(s.collate);
    printer.setDuplex(s.duplex);
    printer.setColorMode(s.colorMode);
    printer.setPageOrientation(m_printer->orientation());
    const int count = m_printer->pageCount();
    QPrintDialog dialog(&printer, this);
    // Its file-name box completes from a folder list of its own.
    zui::keepFilesClosed(&dialog);
    if (m_printer->status() == PrinterState::Finished && count > 0) {
        dialog.setMinMax(1, count);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        if (s.firstPage > 0 && s.lastPage >= s.firstPage) {
            printer.setFromTo(s.firstPage, s.lastPage);
            dialog.setPrintRange(QAbstractPrintDialog::PageRange);
        }
    }
    // A cancelled dialog leaves the settings last confirmed.
    if (!runDialog(dialog))
        return;
    s.printerName = printer.outputFormat() == QPrinter::NativeFormat ? printer.printerName() : QString();
    s.outputFileName = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    s.copies = printer.copyCount();
    s.collate = printer.collateCopies();
    s.duplex = printer.duplex();
    s.colorMode = printer.colorMode();
    s.paperBin = printer.paperSource();
    s.useCustomBin = false;
    if (dialog.printRange() == QAbstractPrintDialog::PageRange) {
        s.firstPage = printer.fromPage();
        s.lastPage = printer.toPage();
    } else {
        s.firstPage = s.lastPage = 0;
    }
}

void TQRStandardPreview::SaveClick()
{
    // Pages still being made are not a report yet: nothing to save.
    if (!m_printer || m_printer->status() != PrinterState::Finished)
        return;
    const std::unique_ptr<QFileDialog> dialog(zui::makeFileDialog(this, QStringLiteral("Salvar relatório"), QString()));
    dialog->setObjectName(QStringLiteral("SaveDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilter(QStringLiteral("QuickReport file(*.QRP *.qrp)"));
    dialog->setDefaultSuffix(QStringLiteral("QRP"));
    if (!runDialog(*dialog) || dialog->selectedFiles().isEmpty())
        return;
    try {
        m_printer->save(dialog->selectedFiles().constFirst());
    } catch (const ReportError &refused) {
        // The disk kept nothing of it (a file of that name stays as it was);
        // the pages on view stay, to be saved once the fault is mended.
        zui::messageDlg(refused.text(), zui::MsgType::Warning, zui::MbOk);
    }
}

void TQRStandardPreview::LoadClick()
{
    if (!m_printer)
        return;
    const std::unique_ptr<QFileDialog> dialog(zui::makeFileDialog(this, QStringLiteral("Abrir relatório"), QString()));
    dialog->setObjectName(QStringLiteral("LoadDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QStringLiteral("QuickReport file (*.QRP *.qrp)"));
    if (!runDialog(*dialog) || dialog->selectedFiles().isEmpty())
        return;
    const QString path = dialog->selectedFiles().constFirst();
    if (!QFileInfo::exists(path)) {
        zui::showMessage(QStringLiteral("File does not exist"));
        return;
    }
    try {
        m_printer->load(path);
    } catch (const ReportError &refused) {
        // A file the desk did not write is refused whole; the pages on view stay.
        zui::messageDlg(refused.text(), zui::MsgType::Warning, zui::MbOk);
        return;
    }
    qrprev::setStatusTitleText(QFileInfo(path).absoluteFilePath());
    QRPreview->setPageNumber(1);
    m_landscape = m_printer->orientation() == QPageLayout::Landscape;
    SizeThumbnails();
    QRPreview->updateZoom();
    QRPreviewPageAvailable(m_printer->pageCount());
    ThumbGrid->setCurrentIndex(ThumbGrid->model()->index(0, 0));
    m_loadedFile = true;
    Print->setEnabled(true);
    SavePDF->setEnabled(true);
    SaveReport->setEnabled(false);
    setToolVisible(SaveReport, false);
}
