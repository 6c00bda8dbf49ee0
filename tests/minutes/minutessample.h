#pragma once
// The doormen and memoranda the minutes suite and its pictures work on.
#include "data/passwords.h"

#include <QString>

// Doormen 2 (VIGIA, marked inactive: the flag plays no part) and 3 (RONDA)
// besides doorman 1 (ZUVEDEDU / 7095) of every new database.
inline QString doormen()
{
    return QStringLiteral("INSERT INTO dbZODAZADE (NOME, LOGIN, SENHA, ATIVO, PERIODO) VALUES"
                          " ('VIGIA', 'VIGIA', '%1', FALSE, 1), ('RONDA', 'RONDA', '%2', TRUE, 1);")
        .arg(passwords::hash(QStringLiteral("noite")), passwords::hash(QStringLiteral("dia")));
}

// Memoranda 1 to 4 by doorman 1: written; contested by VIGIA; contested and
// confirmed; and one whose contest flag was never set although a contest
// moment was (each button follows its own columns).
inline QString memoranda()
{
    return QStringLiteral(
        "INSERT INTO dbATA (ID_ZODAZADE, DATA, ATA, CONSTESTA, ID_ZODAZADE_C, DATA_C, CONSTESTACAO, CONFIRMADO,"
        " DATA_CONF, CONFIRMACAO) VALUES"
        " (1, '2026-01-05 08:00:00', 'Portao lateral aberto', FALSE, 1, NULL, NULL, FALSE, NULL, NULL),"
        " (1, '2026-01-05 09:00:00', 'Lampada queimada', TRUE, 2, '2026-01-05 10:00:00', 'Estava acesa', FALSE,"
        " NULL, NULL),"
        " (1, '2026-01-06 08:00:00', 'Entrega sem nota', TRUE, 3, '2026-01-06 09:00:00', 'Havia nota', TRUE,"
        " '2026-01-06 11:00:00', 'De acordo'),"
        " (1, '2026-01-07 08:00:00', 'Registro antigo', FALSE, 1, '2026-01-07 09:00:00', NULL, FALSE, NULL, NULL);");
}
