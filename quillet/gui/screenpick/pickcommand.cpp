#include "gui/screenpick/pickcommand.h"

#include "app/historystore.h"
#include "app/pickhistory.h"
#include "app/settings.h"

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace quillet {

PickCommand::PickCommand(PickOptions options, Outputs outputs, std::function<ScreenPick::Shots()> capturer,
                         std::function<PortalColor()> desktop)
    : _options(withWindowChoices(std::move(options)))
    , _outputs(std::move(outputs))
    , _capturer(std::move(capturer))
    , _desktop(std::move(desktop))
{
}

PickOptions PickCommand::withWindowChoices(PickOptions options)
{
    if (!options.decimals)
        options.decimals = std::clamp(Settings::decimals(CodeModel::FewestDecimals), CodeModel::FewestDecimals,
                                      CodeModel::MostDecimals);
    if (!options.sampleSize)
        options.sampleSize = Settings::sampleSize();
    return options;
}

void PickCommand::_take(const QColor &color, bool more)
{
    const QString text = formatRepresentation(_options.form, color, *_options.decimals);
    _outputs.out(more || _options.newline ? text + QLatin1Char('\n') : text);
    _texts << text;
    if (_options.copy) {
        _copied = _texts.join(QLatin1Char('\n'));
        QGuiApplication::clipboard()->setText(*_copied);
    }
}

int PickCommand::run(const std::function<void(ScreenPick &)> &started)
{
    PickHistory history;
    HistoryStore store(history, HistoryStore::defaultPath());
    store.load();
    const auto take = [&](const QColor &color, bool more) {
        _take(color, more);
        // At once: an open window shows the pick as soon as it is written.
        history.add(color);
        store.flush();
    };

    ScreenPick pick(_capturer);
    pick.setSampleSize(*_options.sampleSize);
    QEventLoop loop;
    QObject::connect(&pick, &ScreenPick::picked, &loop, take);
    QObject::connect(&pick, &ScreenPick::finished, &loop, &QEventLoop::quit);
    if (!pick.start()) {
        const QString why = pick.error();
        _outputs.err(QStringLiteral("quillet: no picture of the screen (%1); picking with the desktop's own colour "
                                    "picker instead: no loupe, no average\n")
                         .arg(why));
        const PortalColor desktop = _desktop();
        if (desktop.color) {
            take(*desktop.color, false);
            return PickedStatus;
        }
        if (desktop.cancelled)
            return PickCancelledStatus;
        _outputs.err(QStringLiteral("quillet: cannot pick from the screen: %1; %2\n").arg(why, desktop.error));
        return PickFailedStatus;
    }
    if (started)
        started(pick);
    if (pick.running())
        loop.exec();
    return _texts.isEmpty() ? PickCancelledStatus : PickedStatus;
}

namespace {

void writeTo(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fflush(stream);
}

// Out of the caller's way for as long as the clipboard is ours: no hold
// on its terminal or on the pipes it reads to their end.
void detach()
{
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null >= 0) {
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::close(null);
    }
    ::setsid();
}

void report(int descriptor, int status)
{
    const unsigned char byte = static_cast<unsigned char>(status);
    while (::write(descriptor, &byte, 1) < 0 && errno == EINTR) {
    }
    ::close(descriptor);
}

// Qt ends a program it cannot start (no display, no platform plugin) with
// an abort; a pick ends with its error status and the reason instead.
void endOnFatal(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    writeTo(stderr, qFormatLogMessage(type, context, message) + QLatin1Char('\n'));
    if (type == QtFatalMsg) {
        writeTo(stderr, QStringLiteral("quillet: cannot pick from the screen: no display to show it on\n"));
        std::_Exit(PickFailedStatus);
    }
}

// The pick in this process; with `reportTo`, the status is written there
// and the process stays, owning the clipboard, until something else is
// copied.
int pickHere(int &argc, char **argv, int reportTo)
{
    qInstallMessageHandler(endOnFatal);
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt has taken its own options now: anything else unknown is refused.
    const CommandLine line = readCommandLine(QApplication::arguments(), true);
    if (line.action != CommandLine::Action::Pick) {
        writeTo(stderr, QStringLiteral("quillet: %1\n").arg(line.text));
        return PickFailedStatus;
    }
    PickCommand command(line.pick, {[](const QString &text) { writeTo(stdout, text); },
                                    [](const QString &text) { writeTo(stderr, text); }});
    const int status = command.run();
    if (reportTo < 0)
        return status;
    QClipboard *clipboard = QGuiApplication::clipboard();
    const bool owner = command.copied() && clipboard->ownsClipboard();
    if (!owner) {
        report(reportTo, status);
        return status;
    }
    detach();
    report(reportTo, status);
    QObject::connect(clipboard, &QClipboard::changed, &application, [clipboard](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard())
            QCoreApplication::quit();
    });
    QApplication::exec();
    return status;
}

} // namespace

int runPickCommand(int &argc, char **argv, const PickOptions &options)
{
    if (!options.copy)
        return pickHere(argc, argv, -1);
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0)
        return pickHere(argc, argv, -1);
    std::fflush(nullptr);
    // Forked before any window-system connection or thread exists: the
    // child is a whole program of its own.
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return pickHere(argc, argv, -1);
    }
    if (child == 0) {
        ::close(channel[0]);
        return pickHere(argc, argv, channel[1]);
    }
    ::close(channel[1]);
    unsigned char status = 0;
    ssize_t got = 0;
    do
        got = ::read(channel[0], &status, 1);
    while (got < 0 && errno == EINTR);
    ::close(channel[0]);
    if (got == 1)
        return status;
    // Ended without a word: a refusal or a crash; its own status tells.
    int ended = 0;
    while (::waitpid(child, &ended, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(ended) ? WEXITSTATUS(ended) : PickFailedStatus;
}

} // namespace quillet
