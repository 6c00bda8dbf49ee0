#pragma once
#include <QString>
#include <stdexcept>

namespace zrep {

// What the report layer throws when a file cannot be written or read, or a
// prepared-report file is not one of ours. The text is meant for people.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};

} // namespace zrep
