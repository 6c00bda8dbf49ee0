/*
 * guard runs a handler and hands any exception it throws to handleApplicationError, which chooses
 * one outcome: an unreadable-value database error not yet shown becomes a warning box; otherwise,
 * while errors are dropped, only the dropped hook runs; otherwise the error's text goes to the
 * standard error box.
 */
#include "platform/ui/guard.h"
#include "platform/db/dberror.h"
#include "platform/ui/messagebox.h"

#include <QString>
#include <stdexcept>

namespace zui {

namespace {
bool g_drop = false;
std::function<void()> &droppedHook()
{
    static std::function<void()> h;
    return h;
}
} // namespace

void setDropErrors(bool drop) { g_drop = drop; }
bool dropErrors() { return g_drop; }
void setErrorDroppedHook(std::function<void()> hook) { droppedHook() = std::move(hook); }

void handleApplicationError(std::exception_ptr error)
{
    // A row refused for a typed text the user can correct is explained, not
    // dropped, unless the window has explained it already.
    try {
        // This first rethrow only picks out the database error; anything else falls through to the
        // checks below.
        std::rethrow_exception(error);
    } catch (const zdb::DbError &e) {
        if (e.kind() == zdb::DbError::Kind::Unreadable && !e.shown()) {
            messageDlg(e.message(), MsgType::Warning, MbOk);
            return;
        }
    } catch (...) {
    }
    if (g_drop) {
        if (droppedHook())
            droppedHook()();
        return;
    }
    QString text;
    try {
        // Rethrown again to read its text: what() is taken as UTF-8, and an exception of no
        // standard type gets a fixed text.
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = QStringLiteral("Erro desconhecido.");
    }
    showErrorBox(text);
}

void guard(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (...) {
        handleApplicationError(std::current_exception());
    }
}

} // namespace zui
