/*
 * Runs a child process to its end while a local event loop keeps the windows answering, and
 * collects its output as text. runChild does the work from a ChildRun description.
 * RunAndCaptureOutput builds one from a command line, and commandText renders one for a log.
 * Output is read in kPieceSize pieces through one decoder each time data arrives, and once more
 * after the child ends.
 */
#include "installer/capture.h"

#include <QEventLoop>
#include <QProcess>
#include <QStringDecoder>

#include <sys/stat.h>

namespace morvante {

ChildResult runChild(const ChildRun &run)
{
    ChildResult result;
    QProcess proc;
    proc.setProgram(run.program);
    proc.setArguments(run.arguments);
    if (run.environment)
        proc.setProcessEnvironment(*run.environment);
    proc.setProcessChannelMode(run.mergeErrors ? QProcess::MergedChannels : QProcess::ForwardedErrorChannel);
    // With no input file the child reads the null device, so it never waits on our standard input.
    proc.setStandardInputFile(run.inputFile.isEmpty() ? QProcess::nullDevice() : run.inputFile);
    if (run.privateFiles)
        proc.setChildProcessModifier([] { ::umask(077); });

    // One decoder for the whole run: a character split between two pieces
    // must arrive whole.
    QStringDecoder decoder(QStringDecoder::System);
    auto drain = [&] {
        for (;;) {
            const QByteArray piece = proc.read(kPieceSize);
            // An empty read means the buffered output is used up, which ends this round of
            // draining.
            if (piece.isEmpty())
                break;
            result.output += decoder.decode(piece);
        }
    };

    QEventLoop loop;
    QObject::connect(&proc, &QProcess::readyReadStandardOutput, &loop, drain);
    QObject::connect(&proc, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&proc, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        // Only a failed start or a crash ends the loop here; other errors leave it waiting for
        // finished.
        if (e == QProcess::FailedToStart || e == QProcess::Crashed)
            loop.quit();
    });

    proc.start();
    // Waits without a time limit; a child that cannot start returns with the reason and with
    // started still false.
    if (!proc.waitForStarted(-1)) {
        result.error = proc.errorString();
        return result;
    }
    result.started = true;
    // The loop runs only while the child does: a child that has already ended sends no further
    // finished signal to stop it.
    if (proc.state() != QProcess::NotRunning)
        loop.exec();
    // The loop may have quit on an error while the child still runs, so it is waited out here.
    if (proc.state() != QProcess::NotRunning)
        proc.waitForFinished(-1);
    // A last drain takes whatever arrived after the final readyRead.
    drain();
    result.output += decoder.decode(QByteArray());
    result.crashed = proc.exitStatus() == QProcess::CrashExit;
    // A crash reports -1 instead of whatever exitCode holds.
    result.exitCode = result.crashed ? -1 : proc.exitCode();
    return result;
}

QString RunAndCaptureOutput(const QString &commandLine)
{
    QStringList args = QProcess::splitCommand(commandLine);
    if (args.isEmpty())
        return {};
    ChildRun run;
    run.program = args.takeFirst();
    run.arguments = args;
    const ChildResult r = runChild(run);
    // A child that started and then failed still gives what it wrote; only a failed start gives
    // empty text.
    return r.started ? r.output : QString();
}

QString RemoveSpaces(const QString &text)
{
    QString out = text;
    out.remove(QLatin1Char(' '));
    return out;
}

namespace {
QString shown(const QString &arg)
{
    // An empty argument is quoted as "" so that it stays visible; a b becomes "a b", and say"x
    // becomes "say\"x".
    if (!arg.isEmpty() && !arg.contains(QLatin1Char(' ')) && !arg.contains(QLatin1Char('"')))
        return arg;
    QString a = arg;
    a.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + a + QLatin1Char('"');
}
} // namespace

QString commandText(const ChildRun &run)
{
    QStringList parts{shown(run.program)};
    for (const QString &a : run.arguments)
        parts << shown(a);
    if (!run.inputFile.isEmpty())
        parts << QStringLiteral("<") << shown(run.inputFile);
    return parts.join(QLatin1Char(' '));
}

} // namespace morvante
