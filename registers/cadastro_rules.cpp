/*
 * Holds the register window's rules that need no widget: which pages the lock panel covers, the
 * text form of a visitor's destinations, the check on a stored camera number and the navigator
 * hints.
 */
#include "registers/cadastro_rules.h"

#include <QVariant>

namespace cadastro {

bool lockCovers(int page, const QString &adminFlag)
{
    // These two pages return false before the flag is read, so they stay open whatever the flag
    // holds.
    if (page == Visitante || page == Agenda)
        return false;
    return adminFlag != QLatin1String("S");
}

QString destinationsText(const QList<qlonglong> &ids)
{
    QStringList parts;
    for (qlonglong id : ids)
        parts << QString::number(id);
    // The ids [3, 8] give "3, 8".
    return parts.join(QStringLiteral(", "));
}

int registerCamera(const QVariant &stored)
{
    bool ok = false;
    const qlonglong c = stored.toLongLong(&ok);
    // A value that does not convert, or one outside 1 to 4 such as 5, gives 0.
    return ok && c >= 1 && c <= 4 ? int(c) : 0;
}

QStringList navigatorHints()
{
    return {QStringLiteral("Primeiro Registro"),
            QStringLiteral("Anterior Registro"),
            QStringLiteral("Próximo Registro"),
            QStringLiteral("Último Registro"),
            QStringLiteral("Inserir Registro"),
            QStringLiteral("Deletar Registro (Não pode ser desfeito posteriormente)"),
            QStringLiteral("Editar Registro"),
            QStringLiteral("Salvar Registro"),
            QStringLiteral("Cancelar Registro"),
            QStringLiteral("Atualizar Registros")};
}

} // namespace cadastro
