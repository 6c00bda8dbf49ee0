#pragma once
// The "Senha" boxes of the doormen and administrator pages. A stored password
// is an Argon2id hash, so the box never shows the stored value: it starts
// empty on every row, and a password typed into it is hashed into the field
// just before the row is saved. A password typed changes the row as any
// typed field does, so leaving the row saves it. A row saved with the box
// left empty keeps the hash it has.
#include "platform/db/datasource.h"

#include <QLineEdit>
#include <QPointer>

class PasswordBox : public QLineEdit {
    Q_OBJECT
public:
    explicit PasswordBox(QWidget *parent = nullptr);
    void bind(zdb::DataSource *source, const QString &hashField);

private:
    void forget();
    QPointer<zdb::DataSource> m_source;
    QString m_field;
};
