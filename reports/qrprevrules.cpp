/*
 * Free functions and one small class hold the preview's rules: reading a go-to-page answer,
 * spacing progress text, sizing thumbnails and naming export files. Each works only on its
 * arguments, except ProgressPanel, which remembers the last percent it showed.
 */
#include "reports/qrprevrules.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace qrprev {

// With 10 pages: " +7x" gives 7, "-3" gives 1, "" gives 1, and "15" stops at 15, past 10, and
// gives 1.
int pageFromAnswer(const QString &answer, int pageCount)
{
    int i = 0;
    while (i < answer.size() && answer.at(i).isSpace())
        ++i;
    int sign = 1;
    if (i < answer.size() && (answer.at(i) == QLatin1Char('-') || answer.at(i) == QLatin1Char('+'))) {
        sign = answer.at(i) == QLatin1Char('-') ? -1 : 1;
        ++i;
    }
    qint64 value = 0;
    for (; i < answer.size() && answer.at(i) >= QLatin1Char('0') && answer.at(i) <= QLatin1Char('9'); ++i) {
        value = value * 10 + (answer.at(i).unicode() - '0');
        if (value > pageCount) // already no page; stop before it can overflow
            break;
    }
    value *= sign;
    return value < 1 || value > pageCount ? 1 : int(value);
}

QString ProgressPanel::update(int percent, const QString &shown)
{
    QString text = shown;
    // From 0: 3 keeps the shown text, 5 shows "5%", 7 keeps it, 10 shows "10%"; 0 and 100 always
    // clear it.
    if (percent >= m_last + 5) {
        text = QString::number(percent) + QLatin1Char('%');
        m_last = percent;
    }
    if (percent == 0 || percent == 100)
        text.clear();
    return text;
}

ThumbGeometry thumbGeometry(int gridWidth, int lineHeight, double paperWidth, double paperLength, bool landscape)
{
    ThumbGeometry g;
    double w = paperWidth, l = paperLength;
    if (landscape)
        std::swap(w, l);
    g.columnWidth = gridWidth - 4;
    g.width = g.columnWidth - 20;
    g.height = w > 0 ? int(std::lround(g.width * l / w - lineHeight)) : 0;
    g.leftOffset = int(std::lround((g.columnWidth - g.width) / 2.0));
    return g;
}

QString defaultExportName(const QString &folder, const QDateTime &now)
{
    return QDir(folder).filePath(QStringLiteral("REL") + now.toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral("--")
                                 + now.toString(QStringLiteral("HH-mm-ss")));
}

QString exportNameFromChoice(const QString &chosen)
{
    const QFileInfo info(chosen);
    static const QStringList kinds{QStringLiteral("pdf"), QStringLiteral("jpg"), QStringLiteral("bmp"),
                                   QStringLiteral("wmf"), QStringLiteral("emf")};
    // "out/rel.PDF" gives "out/rel"; "out/rel.txt" is kept whole.
    if (kinds.contains(info.suffix(), Qt::CaseInsensitive))
        return chosen.left(chosen.size() - info.suffix().size() - 1);
    return chosen;
}

} // namespace qrprev
