#include "minutes/memorandorules.h"

namespace minutes {

Buttons buttonsFor(const MemorandumView &m)
{
    if (!m.onRow)
        return {};
    return {!m.contested, m.contestMoment && !m.confirmed};
}

Verdict contestVerdict(const QString &doormanId, const QString &authorId)
{
    if (doormanId.isEmpty())
        return Verdict::NoSuchDoorman;
    // A contest is a disagreement with somebody else's memorandum.
    return doormanId == authorId ? Verdict::OwnMemorandum : Verdict::Accepted;
}

Verdict confirmVerdict(const QString &doormanId, const QString &authorId)
{
    if (doormanId.isEmpty())
        return Verdict::NoSuchDoorman;
    // Only the author can accept a contest of what he wrote; a memorandum
    // written with nobody logged in has no author who could.
    return doormanId == authorId ? Verdict::Accepted : Verdict::NotTheAuthor;
}

QString refusalText(Verdict v)
{
    switch (v) {
    case Verdict::Accepted:
        return {};
    case Verdict::NoSuchDoorman:
        return QStringLiteral("Digite um usuário ou senha válidos!");
    case Verdict::OwnMemorandum:
        return QStringLiteral("Você não pode contestar seu próprio memorando. Solicitação rejeitada!");
    case Verdict::NotTheAuthor:
        return QStringLiteral("Você não pode confirmar sua própria contestação solicite ao porteiro contestado que "
                              "digite a senha!");
    }
    return {};
}

} // namespace minutes
