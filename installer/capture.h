#pragma once
// Running command-line tools as hidden children while the windows stay alive.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

namespace morvante {

// Size of the pieces in which a child's output is read.
inline constexpr qint64 kPieceSize = 2400;

struct ChildRun {
    QString program;
    QStringList arguments;
    // Used instead of the installer's own environment when set.
    std::optional<QProcessEnvironment> environment;
    // File given to the child as its standard input; none when empty.
    QString inputFile;
    // Standard error joins standard output (otherwise it goes to ours).
    bool mergeErrors = false;
    // Files the child makes are readable by their owner only.
    bool privateFiles = false;
};

struct ChildResult {
    bool started = false;
    bool crashed = false;
    int exitCode = -1;
    QString output;
    QString error; // why the child did not start
};

// Starts the child, keeps handling window messages until it has ended and
// returns everything it wrote. Nested calls are allowed (a click during a
// run may start another run, which ends first).
ChildResult runChild(const ChildRun &run);

// Runs a command line (program first, arguments split as a shell would,
// quotes honoured) and returns its whole standard output decoded from the
// system's 8-bit encoding; empty when the child does not start.
QString RunAndCaptureOutput(const QString &commandLine);

// The text with every blank (character 32) removed; tabs and line ends stay.
QString RemoveSpaces(const QString &text);

// The command as it is shown in a log: program and arguments, each quoted
// when it holds blanks, and the input file after "<".
QString commandText(const ChildRun &run);

} // namespace morvante
