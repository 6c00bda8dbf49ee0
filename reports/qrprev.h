#pragma once
// The print preview window: one per preview of a report, made by the report
// engine through the hook that install() registers. It shows the pages while
// they are still being made, pages through them, zooms, lists thumbnails and
// search results, prints, saves and loads prepared-report files, and exports
// through its export panel. Every handler runs through the desk's guard.
//
// Print and export always take the pages this window holds: the ones on view,
// those of a loaded file after a load.
#include "reports/qrprevrules.h"
#include "platform/report/exportqr.h"
#include "platform/report/qrpreview.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QFileDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPrinter;
class QPushButton;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QTableView;
class QToolBar;
class QToolButton;

namespace zui {
class ImagePanel;
class SkinButton;
} // namespace zui

class ThumbModel;

// The search box: the text, whether case matters, and which button closed it.
class TSearchDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSearchDlg(QWidget *owner);
    QLineEdit *Edit;
    QCheckBox *MatchCase;
    QPushButton *CancelButton;
    QPushButton *SearchButton;
};

class TQRStandardPreview : public QWidget {
    Q_OBJECT
public:
    // Makes every report preview open in a window of this kind.
    static void install();

    // CreateForPrinter: a window over the pages of `printer` (not owned).
    TQRStandardPreview(QWidget *owner, zrep::TQRPrinter *printer);
    ~TQRStandardPreview() override;

    void ShowAndUpdate();

    // How the window puts a dialog in front of the user (exec by default);
    // true when the user confirmed. Tests answer dialogs through it.
    using DialogRunner = std::function<bool(QDialog &dialog)>;
    static DialogRunner setDialogRunner(DialogRunner runner);
    // How an exported file is opened with the desktop's program for it.
    using FileOpener = std::function<void(const QString &path)>;
    static FileOpener setFileOpener(FileOpener opener);

    // The report title of the newest window, or the newest file loaded.
    static QString statusTitleText();

    zrep::TQRPrinter *qrPrinter() const { return m_printer; }
    bool landscape() const { return m_landscape; }
    bool loadedFile() const { return m_loadedFile; }
    int thumbnailRows() const;
    // How many page pictures the thumbnails have fetched so far.
    int thumbnailPicturesDrawn() const { return m_thumbsDrawn; }
    QLabel *statusPanel(int n) const { return m_panels[n]; }

    // Components.
    QToolBar *ToolBar1;
    QToolButton *ZoomFit, *ZoomToWidth, *Zoom100;
    QToolButton *FirstPage, *PreviousPage, *nextPage, *LastPage;
    QToolButton *GotoPageButton, *FindButton, *PrintSetup, *Print;
    QToolButton *SaveReport, *LoadReport, *SavePDF, *ExitButton;
    QToolButton *Spacer1, *Spacer2, *Spacer3, *Spacer4, *Spacer5;
    QStatusBar *StatusBar;
    QSplitter *Splitter2;
    QTabWidget *Tabs;
    QWidget *TabThumbs, *TabSearchResult;
    QTableView *ThumbGrid;
    QGroupBox *GroupBox1;
    QLabel *SearchTextLabel;
    QListWidget *SearchResultBox;
    zrep::TQRPreview *QRPreview;

    // The export panel.
    QFrame *pnExportar;
    QGroupBox *RadioGroup1;
    QButtonGroup *RadioGroup1Items;
    QLineEdit *Edit5;
    zui::ImagePanel *suiImagePanel1;
    zui::SkinButton *suiButton12, *suiButton10;
    QFileDialog *OpenDialog1; // made on its first use
    zrep::TExportQR *ExportQR1;

    // Handlers.
    void FormKeyDown(int key, Qt::KeyboardModifiers shift);
    void ZoomToFitClick();
    void ZoomToWidthClick();
    void ZoomTo100Click();
    void FirstPageClick();
    void PrevPageClick();
    void NextPageClick();
    void LastPageClick();
    void GotoPageButtonClick();
    void FindButtonClick();
    void SearchResultBoxClick();
    void ThumbGridDrawCell(int col, int row, const QRect &rect, QPainter &painter);
    void ThumbGridSelectCell(int col, int row);
    void QRPreviewPageAvailable(int pageCount);
    void QRPreviewProgressUpdate(int percent);
    void PrintClick();
    void PrintSetupClick();
    void SaveClick();
    void LoadClick();
    void ExitClick();

    void SavePDFClick();
    void Edit5Click();
    void suiImagePanel1Click();
    void suiButton10Click();
    void suiButton12Click();

    // Operations.
    void UpdateStatusBar();
    void MoveToPage(int page);
    void SizeThumbnails();
    bool AskSearchText(bool &matchCase, QString &text);
    int RadioGroup1ItemIndex() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildToolBar();
    void buildSidePanel();
    void buildExportPanel();
    // Shows or hides a tool bar button for good.
    void setToolVisible(QToolButton *button, bool visible);
    void applyReportSettings();
    void setThumbnailRows(int rows);
    bool ownsWidget(QObject *object) const;
    void chooseExportFile();
    static bool runDialog(QDialog &dialog);

    QPointer<zrep::TQRPrinter> m_printer;
    bool m_landscape = false;
    bool m_showThumbs = true;
    bool m_showSearch = true;
    zrep::ZoomState m_initialZoom = zrep::ZoomState::ZoomToFit;
    int m_zoomPercent = 100;
    qrprev::ProgressPanel m_progress;
    int m_lineHeight = 0;
    qrprev::ThumbGeometry m_thumb;
    ThumbModel *m_thumbModel = nullptr;
    int m_thumbsDrawn = 0;
    bool m_loadedFile = false;
    QLabel *m_panels[3] = {};
    const QEvent *m_keyInFlight = nullptr;
    TSearchDlg *m_searchDlg = nullptr;
};
