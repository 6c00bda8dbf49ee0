#pragma once
// Small helpers shared by the report suites: a dataset fed by the test, and
// ways to read what a prepared page holds.
#include "platform/db/dataset.h"
#include "platform/report/pageitems.h"

#include <QFile>
#include <QImage>
#include <QtMath>
#include <QProcess>
#include <QTest>
#include <initializer_list>

namespace reporttest {

// A dataset whose rows are given by the test, so layouts run over real
// zdb fields without a database.
class MemoryDataSet : public zdb::DataSet {
public:
    MemoryDataSet(std::initializer_list<std::pair<QString, zdb::FieldType>> columns, QObject *parent = nullptr)
        : zdb::DataSet(nullptr, parent)
    {
        for (const auto &[name, type] : columns)
            m_columns.push_back({name, type});
    }
    void addRow(const std::vector<QVariant> &values) { m_rows.push_back(values); }
    void clearRows() { m_rows.clear(); }

protected:
    zdb::RowSet fetch() override
    {
        zdb::RowSet rs;
        rs.columns = m_columns;
        for (const zdb::ColumnInfo &c : m_columns)
            rs.stores.emplace_back(c.type);
        for (const auto &row : m_rows) {
            std::vector<QVariant> typed;
            for (std::size_t c = 0; c < row.size(); ++c)
                typed.push_back(zdb::coerce(m_columns[c].type, row[c]));
            rs.appendRow(typed);
        }
        return rs;
    }

private:
    std::vector<zdb::ColumnInfo> m_columns;
    std::vector<std::vector<QVariant>> m_rows;
};

// The texts of a page in drawing order.
inline QStringList texts(const zrep::ReportPage &page)
{
    QStringList out;
    for (const zrep::PageItem &item : page.items)
        if (item.kind == zrep::ItemKind::Text && !item.text.isEmpty())
            out << item.text;
    return out;
}

// The first text item holding exactly `text`, or null.
inline const zrep::PageItem *findText(const zrep::ReportPage &page, const QString &text)
{
    for (const zrep::PageItem &item : page.items)
        if (item.kind == zrep::ItemKind::Text && item.text == text)
            return &item;
    return nullptr;
}

// Pixels darker than mid-grey inside `mm` (millimetres from the paper's
// corner) of a page drawn at `dpi`.
inline int inkIn(const QImage &image, const QRectF &mm, double dpi)
{
    const double perMm = dpi / 25.4;
    int ink = 0;
    for (int y = qFloor(mm.top() * perMm); y < qCeil(mm.bottom() * perMm); ++y)
        for (int x = qFloor(mm.left() * perMm); x < qCeil(mm.right() * perMm); ++x)
            ink += image.valid(x, y) && qGray(image.pixel(x, y)) < 128;
    return ink;
}

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Output of a command-line tool (pdfinfo, pdfimages ...), or "failed: ..." .
inline QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// The value of a "Key: value" line of pdfinfo's output.
inline QString pdfField(const QString &info, const QString &key)
{
    for (const QString &line : info.split(QLatin1Char('\n')))
        if (line.startsWith(key + QLatin1Char(':')))
            return line.mid(key.size() + 1).simplified();
    return QString();
}

} // namespace reporttest
