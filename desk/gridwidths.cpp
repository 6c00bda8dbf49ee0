#include "desk/gridwidths.h"

#include "platform/db/displayformat.h"
#include "platform/db/field.h"

#include <QDateTime>

namespace desk {

namespace {

const QString kHoursMinutes = QStringLiteral(" HH:nn");
// The largest key or badge either engine holds (PostgreSQL's INTEGER): a
// column narrower than it would show a long number cut, as another number.
const QString kWholeNumber = QStringLiteral("2147483647");
const QString kStatus = QStringLiteral("BLOQUEADO");

} // namespace

QString widestMoment()
{
    return zdb::valueText(zdb::FieldType::DateTime, QDateTime(QDate(2028, 12, 28), QTime(20, 58, 58)));
}

QString widestKey() { return kWholeNumber; }

QHash<QString, QString> visitWidest()
{
    // A stay of some weeks still shows its whole hours.
    const QString length = zdb::formatLength(kHoursMinutes, QDateTime(QDate(1899, 12, 30).addDays(41), QTime(15, 58)));
    return {{QStringLiteral("ID_VISITA"), kWholeNumber},
            {QStringLiteral("ENTRADA"), widestMoment()},
            {QStringLiteral("SAIDA"), widestMoment()},
            {QStringLiteral("SAIDA_P"), widestMoment()},
            {QStringLiteral("TEMPO_V"), length},
            {QStringLiteral("STATUS"), kStatus}};
}

QHash<QString, QString> visitorWidest()
{
    const QString time = zdb::formatDateTime(kHoursMinutes, QDateTime(QDate(1899, 12, 30), QTime(20, 58)));
    return {{QStringLiteral("ID_VISITANTE"), kWholeNumber},
            {QStringLiteral("CRACHA"), kWholeNumber},
            {QStringLiteral("RG"), QStringLiteral("99.999.999-9")},
            {QStringLiteral("CPF"), QStringLiteral("999.999.999-99")},
            {QStringLiteral("ENTRADA"), time},
            {QStringLiteral("SAIDA"), time},
            {QStringLiteral("PERIODO"), time},
            {QStringLiteral("STATUS"), kStatus}};
}

QHash<QString, QString> phoneListWidest(const QString &keyField)
{
    const QString phone = QStringLiteral("(99)9999-9999");
    return {{keyField, kWholeNumber}, {QStringLiteral("FONE1"), phone}, {QStringLiteral("FONE2"), phone}};
}

} // namespace desk
