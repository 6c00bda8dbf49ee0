#pragma once
// The desk the report page suite and its pictures work on.
#include <QString>

// Doormen 1 PORTEIRO and 2 VIGIA; places 1 PORTARIA PRINCIPAL and 2 GARAGEM;
// destinations 1 APTO 101 and 2 SALA DE REUNIÕES; statuses 1 LIBERADO and 2
// BLOQUEADO. Visits 1-4 closed, 5 still open, 6 without a destination.
// Memoranda 1-3 contested or not, 4 without a confirming doorman.
inline QString reportPageFixture()
{
    return QStringLiteral(
        "INSERT INTO dbZODAZADE (NOME, LOGIN, ATIVO, PERIODO) VALUES ('VIGIA', 'VIGIA', TRUE, 1);"
        "INSERT INTO dbLOCAL (DESCRICAO) VALUES ('GARAGEM');"
        "INSERT INTO dbDESTINO (DESCRICAO, RESPONSAVEL) VALUES ('APTO 101', 'SR. SILVA'), ('SALA DE REUNIÕES', 'SRA. COSTA');"
        "INSERT INTO dbSTATUS (STATUS, PERMITIDO) VALUES ('BLOQUEADO', FALSE);"
        "INSERT INTO dbVISITANTE (NOME, RG, CPF, CRACHA, ID_STATUS) VALUES"
        " ('ANA PAULA', '11.111', '111.222.333-44', 7, 1),"
        " ('JOÃO D''ÁVILA', '22_22', '555.666.777-88', 17, 2),"
        " ('MARIANA 100% SILVA', '2222', NULL, 70, 1),"
        " ('PEDRO SEM VISITAS', '33.333', '999.888.777-66', NULL, 1);"
        "INSERT INTO dbVISITA (ID_VISITANTE, ID_LOCAL, ID_DESTINO, ZODAZADEABRIU, ZODAZADEFECHOU, DATA, ENTRADA, SAIDA,"
        " TEMPO_V, ATRASO) VALUES"
        " (1, 1, 1, 1, 1, '2024-03-10 08:00:00', '2024-03-10 08:00:00', '2024-03-10 08:30:00', '1899-12-30 00:30:00', FALSE),"
        " (1, 2, 2, 2, 1, '2024-03-10 23:59:59', '2024-03-10 23:59:59', '2024-03-11 01:00:00', '1899-12-30 01:00:01', TRUE),"
        " (2, 1, 1, 1, 2, '2024-03-11 00:00:00', '2024-03-11 00:00:00', '2024-03-11 01:00:00', '1899-12-30 01:00:00', FALSE),"
        " (2, 1, 2, 2, 2, '2024-03-12 10:00:00', '2024-03-12 10:00:00', '2024-03-12 13:00:00', '1899-12-30 03:00:00', TRUE),"
        " (3, 2, 1, 1, 1, '2024-03-11 12:00:00', '2024-03-11 12:00:00', NULL, NULL, FALSE),"
        " (3, 1, NULL, 1, 1, '2024-03-11 09:00:00', '2024-03-11 09:00:00', '2024-03-11 10:00:00', '1899-12-30 01:00:00', FALSE);"
        "INSERT INTO dbATA (ID_ZODAZADE, DATA, ATA, CONSTESTA, ID_ZODAZADE_C) VALUES"
        " (1, '2024-03-10 08:00:00', 'PORTÃO DA GARAGEM ABERTO', TRUE, 2),"
        " (2, '2024-03-11 00:00:00', 'RONDA SEM OCORRÊNCIAS', FALSE, 1),"
        " (1, '2024-03-11 00:00:01', 'LÂMPADA QUEIMADA NO HALL', TRUE, 1),"
        " (1, '2024-03-12 09:00:00', 'SEM CONFIRMAÇÃO', FALSE, NULL);");
}
