#pragma once
// Pieces shared by the preview window's source files only.
#include <QAbstractTableModel>
#include <QString>

namespace qrprev {

// Shared by every preview window: set while a window moves the thumbnail
// selection itself, and while a key or thumbnail changes the page, so that
// the thumbnail grid does not start a second page change.
bool &rowSyncGuard();
bool &pageChangeGuard();

// Sets the page-change guard for its life (or until released).
class PageChangeGuard {
public:
    PageChangeGuard() { pageChangeGuard() = true; }
    ~PageChangeGuard() { release(); }
    void release() { pageChangeGuard() = false; }
};

void setStatusTitleText(const QString &text);
void openWithDesktop(const QString &path);

// What the export file box says until a name is in it.
QString exportPromptText();
// The user's desktop folder, made when it is missing.
QString desktopFolder();

} // namespace qrprev

// One empty cell per thumbnail row; the window draws the cells.
class ThumbModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex &, int) const override { return QVariant(); }
    void setRows(int rows);

private:
    int m_rows = 0;
};
