#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace zui {

namespace {
MessageHook &hook()
{
    static MessageHook h;
    return h;
}

// The desk's texts break their lines with a lone carriage return, which Qt
// draws as a blank: every ending ("\r\n", "\r" or "\n") is one break here.
QString displayedText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

int show(const MessageRecord &rec)
{
    if (hook())
        return hook()(rec);

    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(rec.caption);
    // Plain text always: a database's own text may hold a "<" that Qt would
    // otherwise take for markup, and markup ignores the line breaks.
    box.setTextFormat(Qt::PlainText);
    box.setText(displayedText(rec.text));
    switch (rec.type) {
    case MsgType::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgType::Information: box.setIcon(QMessageBox::Information); break;
    case MsgType::Confirmation: box.setIcon(QMessageBox::Question); break;
    case MsgType::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgType::Plain: box.setIcon(QMessageBox::NoIcon); break;
    }
    QPushButton *yes = nullptr, *no = nullptr, *ok = nullptr, *cancel = nullptr;
    if (rec.buttons & MbYes)
        yes = box.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
    if (rec.buttons & MbNo)
        no = box.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
    if (rec.buttons & MbOk || (!yes && !no))
        ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    if (rec.buttons & MbCancel)
        cancel = box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    if (no)
        box.setEscapeButton(no);
    else if (cancel)
        box.setEscapeButton(cancel);
    box.exec();
    QAbstractButton *clicked = box.clickedButton();
    if (cancel && (!clicked || clicked == cancel))
        return MbCancel;
    if (clicked && clicked == yes)
        return MbYes;
    if (clicked && clicked == no)
        return MbNo;
    if (!clicked && no)
        return MbNo;
    return ok ? MbOk : MbNo;
}
} // namespace

QString captionFor(MsgType type)
{
    switch (type) {
    case MsgType::Warning: return QStringLiteral("Aviso");
    case MsgType::Information: return QStringLiteral("Informação");
    case MsgType::Confirmation: return QStringLiteral("Confirmação");
    case MsgType::Error: return QStringLiteral("Erro");
    case MsgType::Plain: break;
    }
    return applicationTitle();
}

void setApplicationTitle(const QString &title)
{
    QCoreApplication::setApplicationName(title);
}

QString applicationTitle()
{
    return QCoreApplication::applicationName();
}

int messageDlg(const QString &text, MsgType type, int buttons)
{
    return show({captionFor(type), text, type, buttons});
}

void showMessage(const QString &text)
{
    show({captionFor(MsgType::Plain), text, MsgType::Plain, MbOk});
}

void showErrorBox(const QString &text)
{
    // The standard error box carries the application title, not "Erro".
    show({captionFor(MsgType::Plain), text, MsgType::Error, MbOk});
}

MessageHook setMessageHook(MessageHook h)
{
    MessageHook old = std::move(hook());
    hook() = std::move(h);
    return old;
}

} // namespace zui
