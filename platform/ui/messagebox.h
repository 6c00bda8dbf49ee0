#pragma once
// One message box for the whole program, with the Portuguese captions and
// buttons the desk uses. Tests answer boxes through a hook instead of a modal loop.
#include <QString>
#include <functional>

namespace zui {

enum class MsgType { Warning, Information, Confirmation, Error, Plain };

enum MsgButton { MbOk = 1, MbYes = 2, MbNo = 4, MbCancel = 8 };

struct MessageRecord {
    QString caption;
    QString text;
    MsgType type;
    int buttons;
};

// Shows a modal box and returns the button pressed (MbOk, MbYes, MbNo or MbCancel).
int messageDlg(const QString &text, MsgType type, int buttons);

// A plain box: application title as caption, no icon, OK only.
void showMessage(const QString &text);

// The standard error box: stop icon, the error text, the application title.
void showErrorBox(const QString &text);

// The application title: the caption of plain and error boxes. It is kept
// apart from Qt's display name, which the window system would add to every
// window's own title.
void setApplicationTitle(const QString &title);
QString applicationTitle();

// Caption shown for a kind of box ("Aviso", "Informação", ...).
QString captionFor(MsgType type);

// When set, boxes are not shown: the hook records them and says which button
// was pressed. Returns the previous hook.
using MessageHook = std::function<int(const MessageRecord &)>;
MessageHook setMessageHook(MessageHook hook);

} // namespace zui
