// Text search over the pages and its result list.
#include "reports/qrprev.h"
#include "reports/qrprevparts.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace zrep;

// Cancel rejects and Search accepts the dialog; Search is the default button, so Enter in the text
// box searches.
TSearchDlg::TSearchDlg(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("SearchDlg"));
    setWindowTitle(QStringLiteral("Procurar por texto"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Procurar texto"), this));
    Edit = new QLineEdit(this);
    layout->addWidget(Edit);
    MatchCase = new QCheckBox(QStringLiteral("Verificar maiúscula/minúscula"), this);
    layout->addWidget(MatchCase);
    auto *buttons = new QHBoxLayout;
    CancelButton = new QPushButton(QStringLiteral("Cancelar"), this);
    SearchButton = new QPushButton(QStringLiteral("Procurar"), this);
    SearchButton->setDefault(true);
    buttons->addWidget(CancelButton);
    buttons->addStretch(1);
    buttons->addWidget(SearchButton);
    layout->addLayout(buttons);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(SearchButton, &QPushButton::clicked, this, &QDialog::accept);
    setMinimumWidth(300);
}

bool TQRStandardPreview::AskSearchText(bool &matchCase, QString &text)
{
    // Made on first use and kept as the window's child, so the next search opens with the last
    // text and case choice.
    if (!m_searchDlg)
        m_searchDlg = new TSearchDlg(this);
    // On cancel, false is returned and matchCase and text are left as they were.
    if (!runDialog(*m_searchDlg))
        return false;
    matchCase = m_searchDlg->MatchCase->isChecked();
    text = m_searchDlg->Edit->text();
    return true;
}

void TQRStandardPreview::FindButtonClick()
{
    // Nothing is searched while pages are still being made.
    if (!m_printer || m_printer->isGenerating())
        return;
    bool matchCase = false;
    QString text;
    if (!AskSearchText(matchCase, text))
        return;
    SearchResultBox->setEnabled(true);
    SearchTextLabel->setText(text);
    SearchResultBox->clear();
    // Each page from 1 to the count is tested in turn; a hit's item carries its page number in
    // Qt::UserRole for SearchResultBoxClick.
    for (int n = 1; n <= m_printer->pageCount(); ++n) {
        const auto page = m_printer->pagePicture(n);
        if (page && zrep::pageContainsText(*page, text, matchCase)) {
            auto *item = new QListWidgetItem(QStringLiteral("Página %1").arg(n), SearchResultBox);
            item->setData(Qt::UserRole, n);
        }
    }
    // With no hits a lone item without page data is added and the box disabled.
    if (SearchResultBox->count() == 0) {
        SearchResultBox->addItem(QStringLiteral("Nenhum texto encontrado"));
        SearchResultBox->setEnabled(false);
    }
}

void TQRStandardPreview::SearchResultBoxClick()
{
    const QListWidgetItem *item = SearchResultBox->currentItem();
    // An item without page data reads as 0, and that or a page no longer in range falls back to
    // page 1.
    int n = item ? item->data(Qt::UserRole).toInt() : 1;
    const int count = m_printer ? m_printer->pageCount() : 0;
    if (n < 1 || n > count)
        n = 1;
    MoveToPage(n);
}
